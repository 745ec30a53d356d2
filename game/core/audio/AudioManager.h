#pragma once
// AudioManager: the game's sound service, kept alive across scene loads (a system of the loader's
// holder, reached through the application context). It plays one-shot sounds on emitters of the
// sound pool, plays the music on its one music emitter and changes the track with a fade out and in,
// and keeps the player's settings in the saved state: sounds on or off (the mixer's "MasterVolume"
// at its default or at -80 dB), the sound level (one-shots at 0 do not play; above 0 it scales their
// volume) and the music level (scales the music). The settings are read back from the saved state
// every frame, so a screen that writes the saved fields directly is heard at once.
//
// It also voices the game: the interface buttons' click sounds, each scene's music (the menu's and
// the battle's), and the sounds of the battle's events (SoundCues) while a battle is loaded.
// What it plays goes to the application's audio device; without one nothing sounds and nothing
// else changes.
#include "engine/Event.h"
#include "engine/Random.h"
#include "engine/pool/Poolable.h"
#include "engine/scene/Singleton.h"
#include "game/core/audio/AudioDevice.h"
#include "game/core/audio/GameSounds.h"
#include "game/core/audio/Sound.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Game {
class Battle;
class PlayerXpManager;
} // namespace Game

namespace Game::Audio {

class BattleSoundCues;

class AudioManager : public Engine::KeptSingleton<AudioManager> {
public:
    static constexpr const char* TypeName = "AudioManager";
    static constexpr const char* MasterVolumeRefName = "MasterVolume";
    static constexpr float OffVolumeLevel = -80.0f;
    // Emitters made up front and how many more a busy pool grows by.
    static constexpr int SoundPoolSize = 16;

    AudioManager();
    ~AudioManager() override;

    static bool IsCreated(Engine::World& world) { return world.CachedInstance<AudioManager>() != nullptr; }

    bool SoundsEnabled() const;
    void SetSoundsEnabled(bool enabled);
    float SoundLevel() const;
    void SetSoundLevel(float level);
    float MusicLevel() const;
    void SetMusicLevel(float level);
    bool IsMusicPlaying() const { return _music && _music->IsPlaying(); }
    float DefaultMasterVolume() const { return _defaultMasterVolume; }

    void PlaySingleShot(const SoundAudioClip& clip, float pitch = 1.0f);
    void PlaySingleShot(const SoundAudioClip& clip, std::function<void()> onPlayed, float pitch = 1.0f);
    void PlaySingleShotAt(const SoundAudioClip& clip, Engine::Vec3 point, float pitch = 1.0f);
    void PlaySingleShotAt(const SoundAudioClip& clip, Engine::Vec3 point, std::function<void()> onPlayed,
                          float pitch = 1.0f);
    void PlaySingleShot(Sound& sound);
    void PlaySingleShot(Sound& sound, float fadeInDuration);
    // A negative duration: MainMusicFadeInOutDuration.
    void ChangeMusic(const SoundAudioClip& toMusic, float fadeInOutDuration = -1.0f,
                     std::function<void()> onPlayed = {});

    // One of the game's sounds by name (GameSounds), with its volume, its random pitch and its
    // minimum interval; a name that is not one is logged once.
    void Play(std::string_view soundId);
    // The game's music by name; nothing when that track already plays.
    void PlayMusic(std::string_view musicId, float fadeInOutDuration = -1.0f);
    // Voices the player's level-ups of that manager for as long as the answer is kept (whoever owns
    // the manager holds it).
    [[nodiscard]] Engine::Subscription VoicePlayerLevelUps(PlayerXpManager& xp);
    // The music each scene plays; a scene without one keeps the music that plays.
    std::map<std::string, std::string> SceneMusic;

    float MainMusicFadeInOutDuration = 1.0f;
    // The sound pool's template (its key in the pool manager).
    const Engine::PoolTemplate* SoundTemplate() const { return _soundTemplate.get(); }
    Sound& MusicEmitter() { return *_music; }
    const std::string& MusicTrack() const { return _musicTrack; }

protected:
    void SingletonAwake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartMusic(const SoundAudioClip& toMusic, float duration, std::function<void()> onPlayed);
    Sound* TakeEmitter();
    void FollowSavedSettings();
    void FollowScene();
    void OnBattleCreated(Battle& battle);
    float Now() const;

    std::shared_ptr<IAudioDevice> _device;
    std::unique_ptr<Engine::PoolTemplate> _soundTemplate;
    std::unique_ptr<Sound> _music;
    std::string _musicTrack;
    float _defaultMasterVolume = 0.0f;
    bool _started = false;
    bool _appliedEnabled = true;
    float _appliedMusicLevel = 1.0f;
    std::string _scene;
    std::map<std::string, double, std::less<>> _lastPlayed;
    std::set<std::string, std::less<>> _unknown;
    Engine::Random _pitchRandom{0x5eed};
    std::unique_ptr<BattleSoundCues> _battleCues;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::Audio
