/*
 * Plays a list of clips as one sound, and repeats such a sound on a timer. Sounds has to be filled
 * before Init, which builds one pending wait, and if asked one kept emitter, for each entry under
 * the same index. Play sends immediate and delayed entries alike to PlaySound, which hands them to
 * the audio manager. RepeatSound2D calls Play on its compound and schedules its own next round.
 */
#include "game/core/audio/CompoundSound.h"

#include "game/core/App.h"
#include "game/core/audio/AudioManager.h"

namespace Game::Audio {

void CompoundSound::Init(AudioManager& audio, Engine::Scheduler& scheduler, Engine::Random& random) {
    _audio = &audio;
    _scheduler = &scheduler;
    _random = &random;
    _reuseSounds.clear();
    if (KeepSoundObjectsReference) {
        Engine::PoolManager& pools = Core::App::Of(audio).Pools;
        for (const CompoundSoundData& entry : Sounds) {
            Sound* sound = pools.ReuseSound<Sound>();
            if (sound)
                sound->Init(entry.Clip, 1.0f);
            // A null is stored as well, so that the indices still match those of Sounds.
            _reuseSounds.push_back(sound);
        }
    }
    _pending.clear();
    for (std::size_t i = 0; i < Sounds.size(); ++i)
        _pending.push_back(std::make_unique<Engine::Lifetime>());
}

void CompoundSound::Play() {
    if (!_audio)
        return;
    if (StopPreviousPlayCallOnPlay)
        Stop();
    // All delays count from this call, not from the entry before: delays of 0, 0.5 and 1.2 sound
    // at those very times. The waiting callbacks hold this, so the object must not move meanwhile.
    for (std::size_t i = 0; i < Sounds.size(); ++i) {
        const CompoundSoundData& entry = Sounds[i];
        const int index = static_cast<int>(i);
        if (entry.PlayDelay > 0.0f)
            _scheduler->Delay(*_pending[i], entry.PlayDelay,
                              entry.PlayDelayUnscaled ? Engine::Clock::Real : Engine::Clock::Game,
                              [this, index] { PlaySound(index); });
        else
            PlaySound(index);
    }
}

void CompoundSound::Stop() {
    for (auto& pending : _pending)
        pending->End();
}

void CompoundSound::PlaySound(int index) {
    if (!_audio || index < 0 || index >= static_cast<int>(Sounds.size()))
        return;
    const CompoundSoundData& entry = Sounds[static_cast<std::size_t>(index)];
    const float pitch =
        entry.RandomPitch > 0.0f ? _random->Range(1.0f - entry.RandomPitch, 1.0f + entry.RandomPitch) : 1.0f;
    if (KeepSoundObjectsReference) {
        Sound* sound = _reuseSounds[static_cast<std::size_t>(index)];
        if (!sound)
            return;
        // A RandomPitch above 1 can draw zero or less, as 1.5 gives -0.5 to 2.5; the emitter then
        // keeps its former pitch.
        if (pitch > 0.0f)
            sound->Pitch = pitch;
        _audio->PlaySingleShot(*sound);
        return;
    }
    _audio->PlaySingleShot(entry.Clip, pitch);
}

void RepeatSound2D::Init(AudioManager& audio, Engine::Scheduler& scheduler, Engine::Random& random) {
    _scheduler = &scheduler;
    _random = &random;
    Compound.Init(audio, scheduler, random);
}

void RepeatSound2D::Play() {
    // Starting at -1 allows one play more than RepeatTimes: with 2, the counter goes to 0, 1 and 2
    // with a play each, and the fourth call returns.
    _repeatCounter = -1;
    Repeat();
}

void RepeatSound2D::Repeat() {
    if (!_scheduler)
        return;
    if (RepeatTimes != -1) {
        if (_repeatCounter >= RepeatTimes)
            return;
        ++_repeatCounter;
    }
    Compound.Play();
    // The wait runs from the start of this round, not its end. A delay of 1.0 with a random part
    // of 0.5 gives 1.0 to 1.5 seconds.
    float delay = RepeatDelay;
    if (RepeatDelayRandom > 0.0f)
        delay += _random->Range(0.0f, RepeatDelayRandom);
    _scheduler->Delay(_repeat, delay, RepeatDelayUnscaled ? Engine::Clock::Real : Engine::Clock::Game,
                      [this] { Repeat(); });
}

void RepeatSound2D::Stop() {
    _repeat.End();
    Compound.Stop();
}

} // namespace Game::Audio
