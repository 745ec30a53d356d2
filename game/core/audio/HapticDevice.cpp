/*
 * Maps each preset to the strength and length of its rumble, as one pulse or as two with a gap
 * between.
 */
#include "game/core/audio/HapticDevice.h"

namespace Game::Audio {

HapticPulse PulseOf(HapticPreset preset) {
    switch (preset) {
    case HapticPreset::None:
        return {};
    case HapticPreset::LightImpact:
        return {0.35f, 20};
    case HapticPreset::MediumImpact:
        return {0.6f, 30};
    case HapticPreset::HeavyImpact:
        return {1.0f, 45};
    case HapticPreset::Selection:
        return {0.25f, 12};
    case HapticPreset::Success:
        // Five values make a double pulse: 35 ms at 0.5, 60 ms of silence, then 50 ms at 0.8.
        return {0.5f, 35, 60, 0.8f, 50};
    case HapticPreset::Warning:
        return {0.8f, 50, 80, 0.5f, 40};
    case HapticPreset::Failure:
        return {0.9f, 60, 60, 0.9f, 90};
    case HapticPreset::RigidImpact:
        return {0.9f, 15};
    case HapticPreset::SoftImpact:
        return {0.3f, 40};
    }
    return {};
}

} // namespace Game::Audio
