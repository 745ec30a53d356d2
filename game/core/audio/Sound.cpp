/*
 * Drives one device voice at a time, with two timers beside it: one fades the volume, the other
 * waits for the clip to run out. Both forms of Play go through StartPlayback, which silences
 * whatever came before, and the stops end both timers before touching the voice. Volume and level
 * are kept apart and multiplied only on the way to the device. End callbacks must be appended
 * before Play, because an empty list schedules no check.
 */
#include "game/core/audio/Sound.h"

#include "engine/Math.h"

#include <algorithm>

namespace Game::Audio {

Sound::Sound(std::shared_ptr<IAudioDevice> device, Engine::TweenRunner& tweens)
    : _device(std::move(device)), _tweens(tweens) {}

Sound::~Sound() {
    StopVoice();
}

void Sound::SetActive(bool active) {
    _active = active;
    if (!active) {
        _volumeChangeTween.End();
        _playbackEndCheckTween.End();
        StopVoice();
    }
}

void Sound::Init(const SoundAudioClip& clip, float pitch) {
    _clip = clip;
    _soundInitVolume = clip.Volume;
    SetIs2D(clip.Is2D);
    SetVolume(clip.Volume);
    Pitch = pitch;
}

// A 3 s clip at pitch 1.5 lasts 2 s. A pitch of zero or less gives the plain length, so nothing
// divides by zero.
float Sound::PlaybackLength() const {
    const float length = _device->ClipLength(_clip.AudioClip);
    return Pitch > 0.0f ? length / Pitch : length;
}

void Sound::StartPlayback(float startVolume) {
    // A fade left from the previous play would go on writing its own volume over the new one.
    _volumeChangeTween.End();
    StopVoice();
    _volume = std::clamp(startVolume, 0.0f, 1.0f);
    _voice = _device->Play(_clip.AudioClip, _volume * _level, Pitch, Loop);
    ScheduleEndCallbacks();
}

void Sound::ScheduleEndCallbacks() {
    _playbackEndCheckTween.End();
    // A looping clip has no end to wait for.
    if (_onSoundPlaybackEnd.empty() || Loop)
        return;
    _tweens.DelayedCall(_playbackEndCheckTween, PlaybackLength(), Engine::Clock::Real,
                        [this] { ExecuteSoundEndCallbacks(); });
}

void Sound::Play() {
    StartPlayback(_soundInitVolume);
}

void Sound::Play(float fadeInDurationSeconds) {
    StartPlayback(0.0f);
    // The fade starts from the silent volume StartPlayback has just set and climbs to the clip's
    // configured one, not to a value set since through SetVolume.
    _tweens.To(
        _volumeChangeTween, [this] { return _volume; }, [this](float v) { SetVolume(v); }, _soundInitVolume,
        fadeInDurationSeconds, Engine::Clock::Real);
}

void Sound::PlayAndDestroy() {
    Play();
    Destroy(PlaybackLength() + CLIPPING_AVOID_ADD_DELAY);
}

void Sound::Stop() {
    _volumeChangeTween.End();
    _playbackEndCheckTween.End();
    if (IsPlaying())
        StopVoice();
}

void Sound::Stop(float fadeOutDurationSeconds, std::function<void()> callback, bool stopSourceOnFadeEnd) {
    _volumeChangeTween.End();
    _playbackEndCheckTween.End();
    // With nothing left to fade, the callback runs at once, inside this call.
    if (!IsPlaying()) {
        if (callback)
            callback();
        return;
    }
    _tweens
        .To(
            _volumeChangeTween, [this] { return _volume; }, [this](float v) { SetVolume(v); }, 0.0f,
            fadeOutDurationSeconds, Engine::Clock::Real)
        .OnComplete([this, callback = std::move(callback), stopSourceOnFadeEnd] {
            // When the source is not stopped here, the voice stays open at volume zero.
            if (stopSourceOnFadeEnd)
                StopVoice();
            if (callback)
                callback();
        });
}

void Sound::AppendNonPersistantSoundEndCallback(std::function<void()> callback) {
    if (callback)
        _onSoundPlaybackEnd.push_back(std::move(callback));
}

void Sound::ExecuteSoundEndCallbacks() {
    // Taken first: a callback may append the next one.
    auto callbacks = std::move(_onSoundPlaybackEnd);
    _onSoundPlaybackEnd.clear();
    for (auto& c : callbacks)
        c();
}

bool Sound::IsPlaying() const {
    return _voice != NoVoice && _device->IsPlaying(_voice);
}

void Sound::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void Sound::SetLevel(float level) {
    _level = std::clamp(level, 0.0f, 1.0f);
    ApplyVolume();
}

void Sound::ApplyVolume() {
    // A volume of 0.8 at level 0.5 reaches the device as 0.4. Without a voice both values are just
    // kept, and the next StartPlayback reads the level.
    if (_voice != NoVoice)
        _device->SetVolume(_voice, _volume * _level);
}

void Sound::StopVoice() {
    if (_voice != NoVoice)
        _device->Stop(_voice);
    _voice = NoVoice;
}

void Sound::OnObjectReuse() {
    _volumeChangeTween.End();
    _playbackEndCheckTween.End();
    StopVoice();
    Loop = false;
}

} // namespace Game::Audio
