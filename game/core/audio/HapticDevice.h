#pragma once
// HapticPreset and IHapticDevice: the short vibration patterns the game asks for, and what plays them
// on the platform (a phone's motor, a game controller's rumble). The window provides one over SDL's
// haptic and game-controller rumble; where no device has either it plays nothing. Headless runs use
// NoHaptics.
#include "engine/EnumTable.h"

#include <cstdint>

namespace Game::Audio {

// None is the "no vibration" value a button may carry.
#define CROWNLINE_HAPTIC_PRESETS(X)                                                                          \
    X(None, -1)                                                                                              \
    X(LightImpact, 0)                                                                                        \
    X(MediumImpact, 1)                                                                                       \
    X(HeavyImpact, 2)                                                                                        \
    X(Selection, 3)                                                                                          \
    X(Success, 4)                                                                                            \
    X(Warning, 5)                                                                                            \
    X(Failure, 6)                                                                                            \
    X(RigidImpact, 7)                                                                                        \
    X(SoftImpact, 8)
ENGINE_ENUM(HapticPreset, std::int32_t, CROWNLINE_HAPTIC_PRESETS);

// One rumble: strength 0..1 for a number of milliseconds, and an optional second pulse after a gap.
struct HapticPulse {
    float Strength = 0.0f;
    int Milliseconds = 0;
    int GapMilliseconds = 0;
    float SecondStrength = 0.0f;
    int SecondMilliseconds = 0;
};

// The pattern each preset stands for; None is silent.
HapticPulse PulseOf(HapticPreset preset);

class IHapticDevice {
public:
    virtual ~IHapticDevice() = default;
    virtual void Play(HapticPreset preset) = 0;
};

class NoHaptics : public IHapticDevice {
public:
    void Play(HapticPreset) override {}
};

} // namespace Game::Audio
