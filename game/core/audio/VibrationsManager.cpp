/*
 * Passes haptic requests, from button clicks or direct calls, through one gate in DoVibro before
 * they reach the device.
 */
#include "game/core/audio/VibrationsManager.h"

#include "game/core/App.h"
#include "game/meta/SaveData.h"

namespace Game::Audio {

VibrationsManager::VibrationsManager(SaveData& save, const Engine::Time& clock,
                                     std::shared_ptr<IHapticDevice> device, VibroBtnEvents& buttons)
    : _save(save), _device(device ? std::move(device) : std::make_shared<NoHaptics>()),
      _hapticCooldown(clock, HapticCooldownSeconds) {
    _buttons = buttons.OnClick.Subscribe([this](HapticPreset preset) {
        if (preset != HapticPreset::None)
            DoVibro(preset);
    });
}

VibrationsManager& VibrationsManager::Create(Core::App& app) {
    return app.Vibrations();
}

bool VibrationsManager::HapticEnabled() const {
    return _save.HapticEnabled;
}

void VibrationsManager::SetHapticEnabled(bool enabled) {
    _save.HapticEnabled = enabled;
}

void VibrationsManager::DoVibro(HapticPreset preset) {
    if (preset == HapticPreset::None || !HapticEnabled() || !_hapticCooldown.IsElapsed())
        return;
    _device->Play(preset);
    // Restarted only after a real play, so refused requests do not prolong the wait: after a play
    // at 0 s, one at 0.1 s is dropped and one at 0.25 s plays.
    _hapticCooldown.Reset();
}

} // namespace Game::Audio
