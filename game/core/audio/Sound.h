#pragma once
// Sound: one sound emitter, a pooled copy of the sound pool (or the music's own emitter). It plays
// one clip at a time on the audio device, fades its volume in and out on real time, calls the end
// callbacks once the clip has had time to finish, and a one-shot hands itself back to the pool once
// its clip is over (on game time, like every pooled copy). SoundAudioClip is the configuration of one
// sound: which clip, how loud, and the 3D settings the mixer would use for a placed sound.
//
// Owned by its pool (or by the audio manager for the music); the device is shared with it, the tween
// runner and scheduler are the application's and outlive it.
#include "engine/Math.h"
#include "engine/Scheduler.h"
#include "engine/pool/PoolObject.h"
#include "engine/pool/Poolable.h"
#include "engine/tween/Tween.h"
#include "game/core/audio/AudioDevice.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game::Audio {

enum class VolumeRolloff { Logarithmic, Linear, Custom };

struct SoundAudioClip {
    std::string AudioClip;
    std::string MixerGroup = "Master";
    float Volume = 1.0f;
    bool Is2D = true;
    float DopplerLevel = 1.0f;
    float Spread = 0.0f;
    VolumeRolloff Rolloff = VolumeRolloff::Logarithmic;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
};

class Sound : public Engine::IPoolable, public Engine::PoolObject {
public:
    static constexpr float CLIPPING_AVOID_ADD_DELAY = 0.05f;

    Sound(std::shared_ptr<IAudioDevice> device, Engine::TweenRunner& tweens);
    ~Sound() override;

    // IPoolable: a copy switched off stops sounding.
    void SetActive(bool active) override;
    bool IsActive() const override { return _active; }
    void Place(Engine::Vec3 position, Engine::Quat) override { _position = position; }
    Engine::PoolObject* GetPoolObject() override { return this; }

    void Init(const SoundAudioClip& clip, float pitch);
    void SetPosition(Engine::Vec3 position) { _position = position; }
    Engine::Vec3 Position() const { return _position; }

    void Play();
    void Play(float fadeInDurationSeconds);
    // Plays, then hands the emitter back once the clip is over.
    void PlayAndDestroy();
    void Stop();
    void Stop(float fadeOutDurationSeconds, std::function<void()> callback, bool stopSourceOnFadeEnd);

    void AppendNonPersistantSoundEndCallback(std::function<void()> callback);
    void ClearAllSoundEndCallbacks() { _onSoundPlaybackEnd.clear(); }
    void ExecuteSoundEndCallbacks();

    bool IsPlaying() const;
    bool Loop = false;
    float Volume() const { return _volume; }
    // Clamped to 0..1.
    void SetVolume(float volume);
    float Pitch = 1.0f;
    bool Is2D() const { return _spatialBlend < 0.01f; }
    void SetIs2D(bool is2D) { _spatialBlend = is2D ? 0.0f : 1.0f; }
    // The player's level for this kind of sound, applied on top of the volume.
    void SetLevel(float level);
    const SoundAudioClip& Clip() const { return _clip; }
    // Seconds the clip lasts at the current pitch.
    float PlaybackLength() const;

protected:
    // Handed out again: tweens and playback stop, looping goes off.
    void OnObjectReuse() override;

private:
    void StartPlayback(float startVolume);
    void ScheduleEndCallbacks();
    void ApplyVolume();
    void StopVoice();

    std::shared_ptr<IAudioDevice> _device;
    Engine::TweenRunner& _tweens;
    SoundAudioClip _clip;
    Engine::Vec3 _position{};
    float _spatialBlend = 0.0f;
    float _volume = 1.0f;
    float _soundInitVolume = 1.0f;
    float _level = 1.0f;
    bool _active = true;
    VoiceId _voice = NoVoice;
    Engine::Lifetime _volumeChangeTween;
    Engine::Lifetime _playbackEndCheckTween;
    std::vector<std::function<void()>> _onSoundPlaybackEnd;
};

} // namespace Game::Audio
