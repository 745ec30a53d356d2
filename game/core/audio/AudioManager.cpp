/*
 * Plays named sounds, clips and music, and keeps the mixer and the music emitter in step with the
 * saved settings. SingletonAwake must come first: it fetches the device and creates the sound pool
 * and the music emitter that the rest relies on. Named sounds pass from Play to PlaySingleShot,
 * which takes a pooled emitter; music passes through ChangeMusic to StartMusic on one emitter.
 * Update polls the saved settings and the scene name and acts when they differ from the values
 * last applied.
 */
#include "game/core/audio/AudioManager.h"

#include "engine/Math.h"
#include "game/battle/Battle.h"
#include "game/core/App.h"
#include "game/core/SceneSystem.h"
#include "game/core/audio/SoundCues.h"
#include "game/meta/PlayerXpManager.h"

#include <algorithm>

namespace Game::Audio {

AudioManager::AudioManager() {
    SceneMusic[Core::SceneSystem::MAIN_MENU_SCENE] = std::string(SoundIds::MusicMenu);
    SceneMusic[Core::SceneSystem::GAME_SCENE] = std::string(SoundIds::MusicBattle);
}

AudioManager::~AudioManager() = default;

void AudioManager::SingletonAwake() {
    Core::App& app = Core::App::Of(*this);
    _device = app.AudioDevice();
    // This level is what SetSoundsEnabled(true) restores, so it is read before Start can write the
    // off level over it.
    if (!_device->GetFloat(MasterVolumeRefName, _defaultMasterVolume))
        _defaultMasterVolume = 0.0f;
    // The factory captures the shared device pointer and the tween runner rather than this, so
    // making an emitter does not go through the manager.
    auto device = _device;
    Engine::TweenRunner* tweens = &app.Tweens;
    _soundTemplate = std::make_unique<Engine::PoolTemplate>(
        "Sound", [device, tweens] { return std::make_unique<Sound>(device, *tweens); });
    app.Pools.CreateSoundPool({_soundTemplate.get(), SoundPoolSize, true, 4});
    _music = std::make_unique<Sound>(_device, app.Tweens);
    _music->Loop = true;
    _subscriptions.Add(app.VibroBtn.OnSoundClick.Subscribe(
        [this](const SoundAudioClip& clip) { PlaySingleShot(clip, 1.0f); }));
    _subscriptions.Add(app.OnBattleCreated.Subscribe([this](Battle& battle) { OnBattleCreated(battle); }));
    _subscriptions.Add(app.Events.OnGameOver.Subscribe([this](const Core::GameOverEvent& e) {
        Play(e.GameOverType == GameOverType::Win ? SoundIds::Win : SoundIds::Lose);
    }));
}

void AudioManager::Start() {
    // The saved settings, in this order: music level, sound level, on or off.
    SetMusicLevel(MusicLevel());
    SetSoundLevel(SoundLevel());
    SetSoundsEnabled(SoundsEnabled());
    // Until here FollowSavedSettings does nothing, so the first settings are applied by Start in
    // its own order.
    _started = true;
}

void AudioManager::Update() {
    FollowSavedSettings();
    FollowScene();
}

void AudioManager::OnDestroy() {
    // The cues hold references to this manager and to the battle, so they go before anything they
    // could play on is taken down.
    _battleCues.reset();
    _subscriptions.Clear();
    if (_music)
        _music->Stop();
    // The template is the pool's key, so the pool is destroyed while the template still exists.
    if (_soundTemplate)
        Core::App::Of(*this).Pools.DestroyPool(*_soundTemplate);
}

float AudioManager::Now() const {
    return static_cast<float>(GetWorld().GetScheduler().GetTime().RealTime());
}

// Settings

bool AudioManager::SoundsEnabled() const {
    return Core::App::Of(*this).Save().Data().SoundsEnabled;
}

// Writes the save, the mixer and the applied copy together; without the copy FollowSavedSettings
// would see a difference on the next frame and apply it again.
void AudioManager::SetSoundsEnabled(bool enabled) {
    Core::App::Of(*this).Save().Data().SoundsEnabled = enabled;
    _device->SetFloat(MasterVolumeRefName, enabled ? _defaultMasterVolume : OffVolumeLevel);
    _appliedEnabled = enabled;
}

float AudioManager::SoundLevel() const {
    return Engine::Clamp01(Core::App::Of(*this).Save().Data().SoundLevelNormalized);
}

// Needs no applied copy: the level is read afresh whenever a one-shot starts. A sound already
// playing keeps the level it was given.
void AudioManager::SetSoundLevel(float level) {
    Core::App::Of(*this).Save().Data().SoundLevelNormalized = Engine::Clamp01(level);
}

float AudioManager::MusicLevel() const {
    return Engine::Clamp01(Core::App::Of(*this).Save().Data().MusicLevelNormalized);
}

void AudioManager::SetMusicLevel(float level) {
    const float clamped = Engine::Clamp01(level);
    Core::App::Of(*this).Save().Data().MusicLevelNormalized = clamped;
    _appliedMusicLevel = clamped;
    if (_music)
        _music->SetLevel(clamped);
}

void AudioManager::FollowSavedSettings() {
    if (!_started)
        return;
    const SaveData& save = Core::App::Of(*this).Save().Data();
    if (save.SoundsEnabled != _appliedEnabled)
        SetSoundsEnabled(save.SoundsEnabled);
    // Compares clamped values: a saved 1.5 counts as 1.0, so with 1.0 already applied nothing
    // happens.
    if (Engine::Clamp01(save.MusicLevelNormalized) != _appliedMusicLevel)
        SetMusicLevel(save.MusicLevelNormalized);
}

void AudioManager::FollowScene() {
    const std::string& scene = GetWorld().ActiveScene().Name();
    if (scene == _scene)
        return;
    _scene = scene;
    // The cues refer to the battle, so they are dropped as soon as another scene is seen to be
    // active.
    if (scene != Core::SceneSystem::GAME_SCENE)
        _battleCues.reset();
    if (auto it = SceneMusic.find(scene); it != SceneMusic.end())
        PlayMusic(it->second);
}

void AudioManager::OnBattleCreated(Battle& battle) {
    // The new cues are built before the old ones are destroyed by the assignment.
    _battleCues = std::make_unique<BattleSoundCues>(*this, battle);
}

// One-shots

Sound* AudioManager::TakeEmitter() {
    // Checked before the pool is asked, so a silent game uses up no emitters. On null the callers
    // return at once, and their onPlayed callback is not called.
    if (!SoundsEnabled() || SoundLevel() == 0.0f)
        return nullptr;
    return Core::App::Of(*this).Pools.ReuseSound<Sound>();
}

void AudioManager::PlaySingleShot(const SoundAudioClip& clip, float pitch) {
    PlaySingleShot(clip, std::function<void()>{}, pitch);
}

void AudioManager::PlaySingleShot(const SoundAudioClip& clip, std::function<void()> onPlayed, float pitch) {
    Sound* sound = TakeEmitter();
    if (!sound)
        return;
    sound->Init(clip, pitch);
    sound->SetLevel(SoundLevel());
    sound->AppendNonPersistantSoundEndCallback(std::move(onPlayed));
    sound->PlayAndDestroy();
}

void AudioManager::PlaySingleShotAt(const SoundAudioClip& clip, Engine::Vec3 point, float pitch) {
    PlaySingleShotAt(clip, point, std::function<void()>{}, pitch);
}

void AudioManager::PlaySingleShotAt(const SoundAudioClip& clip, Engine::Vec3 point,
                                    std::function<void()> onPlayed, float pitch) {
    Sound* sound = TakeEmitter();
    if (!sound)
        return;
    sound->Init(clip, pitch);
    sound->SetPosition(point);
    sound->SetLevel(SoundLevel());
    sound->AppendNonPersistantSoundEndCallback(std::move(onPlayed));
    sound->PlayAndDestroy();
}

// Plays on an emitter the caller already holds: clip and pitch stay as the caller set them, and
// just the level is updated.
void AudioManager::PlaySingleShot(Sound& sound) {
    if (!SoundsEnabled() || SoundLevel() == 0.0f)
        return;
    sound.SetLevel(SoundLevel());
    sound.Play();
}

void AudioManager::PlaySingleShot(Sound& sound, float fadeInDuration) {
    if (!SoundsEnabled() || SoundLevel() == 0.0f)
        return;
    sound.SetLevel(SoundLevel());
    sound.Play(fadeInDuration);
}

void AudioManager::Play(std::string_view soundId) {
    const GameSound* sound = FindGameSound(soundId);
    if (!sound) {
        // insert reports true for a new name only, which limits the error to one per name.
        if (_unknown.insert(std::string(soundId)).second)
            Core::App::Of(*this).Logger().Error("AudioManager: no sound named \"" + std::string(soundId) +
                                                "\"");
        return;
    }
    const float now = Now();
    // With an interval of 0.07, a sound started at 10.00 s blocks one at 10.05 and lets one at
    // 10.08 through. A blocked request does not move the stored time, so steady requests cannot
    // silence the sound for good.
    if (sound->MinInterval > 0.0f) {
        auto it = _lastPlayed.find(soundId);
        if (it != _lastPlayed.end() && now - it->second < sound->MinInterval)
            return;
        _lastPlayed[std::string(soundId)] = now;
    }
    // A RandomPitch of 0.08 draws from 0.92 to 1.08.
    const float pitch = sound->RandomPitch > 0.0f
                            ? _pitchRandom.Range(1.0f - sound->RandomPitch, 1.0f + sound->RandomPitch)
                            : 1.0f;
    PlaySingleShot(ClipOf(*sound), pitch);
}

Engine::Subscription AudioManager::VoicePlayerLevelUps(PlayerXpManager& xp) {
    return xp.OnLevelUp.Subscribe(
        [this](int, const std::optional<LevelReward>&) { Play(SoundIds::LevelUp); });
}

// Music

void AudioManager::PlayMusic(std::string_view musicId, float fadeInOutDuration) {
    // ChangeMusic records the new track before the old one has faded out, so asking again for the
    // same track during the fade does not start a second change.
    if (_musicTrack == musicId && IsMusicPlaying())
        return;
    const GameSound* sound = FindGameSound(musicId);
    SoundAudioClip clip;
    if (sound)
        clip = ClipOf(*sound);
    else
        clip.AudioClip = std::string(musicId);
    ChangeMusic(clip, fadeInOutDuration);
}

void AudioManager::ChangeMusic(const SoundAudioClip& toMusic, float fadeInOutDuration,
                               std::function<void()> onPlayed) {
    // Zero is kept as a real duration; only a negative one takes the default. The value serves for
    // each fade, so 1.0 means one second out and then one second in.
    const float d = fadeInOutDuration < 0.0f ? MainMusicFadeInOutDuration : fadeInOutDuration;
    _musicTrack = toMusic.AudioClip;
    if (!_music->IsPlaying()) {
        StartMusic(toMusic, d, std::move(onPlayed));
        return;
    }
    // The new track starts from the callback, after this method has returned, so the clip is
    // captured by value; the lambda is mutable so that onPlayed can be moved on.
    _music->Stop(
        d,
        [this, toMusic, d, onPlayed = std::move(onPlayed)]() mutable {
            StartMusic(toMusic, d, std::move(onPlayed));
        },
        false);
}

// The level is read here and not when the change was asked for, so a setting changed during the
// fade-out counts for the new track.
void AudioManager::StartMusic(const SoundAudioClip& toMusic, float duration, std::function<void()> onPlayed) {
    _music->Init(toMusic, 1.0f);
    _music->SetLevel(MusicLevel());
    _music->AppendNonPersistantSoundEndCallback(std::move(onPlayed));
    _music->Play(duration);
}

} // namespace Game::Audio
