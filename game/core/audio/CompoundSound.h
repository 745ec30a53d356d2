#pragma once
// CompoundSound and RepeatSound2D: sounds made of several clips. A compound sound plays its entries in
// order, each after its own delay (game or real time) and at a random pitch around 1, either on
// emitters it keeps (taken from the sound pool once, at Init) or as one-shots. A repeat sound plays
// a compound sound again and again after a delay with a random part, a number of times or for ever.
// Both belong to an owner that calls Init once with the audio manager and the scheduler to wait on;
// what they have pending ends with them (or with Stop).
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "game/core/audio/Sound.h"

#include <memory>
#include <vector>

namespace Game::Audio {

class AudioManager;

struct CompoundSoundData {
    SoundAudioClip Clip;
    // The pitch is drawn from [1 - RandomPitch, 1 + RandomPitch]; 0: pitch 1.
    float RandomPitch = 0.0f;
    float PlayDelay = 0.0f;
    bool PlayDelayUnscaled = false;
};

class CompoundSound {
public:
    bool KeepSoundObjectsReference = false;
    bool StopPreviousPlayCallOnPlay = false;
    std::vector<CompoundSoundData> Sounds;

    void Init(AudioManager& audio, Engine::Scheduler& scheduler, Engine::Random& random);
    void Play();
    // Cancels the entries still waiting for their delay; those playing go on.
    void Stop();
    void PlaySound(int index);

private:
    AudioManager* _audio = nullptr;
    Engine::Scheduler* _scheduler = nullptr;
    Engine::Random* _random = nullptr;
    std::vector<Sound*> _reuseSounds;
    std::vector<std::unique_ptr<Engine::Lifetime>> _pending;
};

class RepeatSound2D {
public:
    CompoundSound Compound;
    float RepeatDelay = 1.0f;
    float RepeatDelayRandom = 0.0f;
    // -1: for ever; n: n + 1 plays in all.
    int RepeatTimes = -1;
    bool RepeatDelayUnscaled = false;

    void Init(AudioManager& audio, Engine::Scheduler& scheduler, Engine::Random& random);
    void Play();
    void Repeat();
    void Stop();

private:
    Engine::Scheduler* _scheduler = nullptr;
    Engine::Random* _random = nullptr;
    Engine::Lifetime _repeat;
    int _repeatCounter = -1;
};

} // namespace Game::Audio
