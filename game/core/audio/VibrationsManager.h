#pragma once
// VibrationsManager: the game's haptics. It plays short presets on the application's haptic device,
// at most one every 0.2 s of real time, and only while the player's haptics setting (the saved
// HapticEnabled, read at each request so a settings screen that writes it is followed at once) is on.
// It listens to the buttons' click feedback. A plain object of the application context, made by the
// start sequence (Create) or when first reached.
#include "engine/Event.h"
#include "game/core/Cooldown.h"
#include "game/core/audio/HapticDevice.h"
#include "game/core/audio/VibroBtn.h"

#include <memory>

namespace Game {
struct SaveData;
namespace Core {
class App;
}
} // namespace Game

namespace Game::Audio {

class VibrationsManager {
public:
    static constexpr float HapticCooldownSeconds = 0.2f;
    // The application's one instance, made when missing (haptics setting from the saved state).
    static VibrationsManager& Create(Core::App& app);

    VibrationsManager(SaveData& save, const Engine::Time& clock, std::shared_ptr<IHapticDevice> device,
                      VibroBtnEvents& buttons);

    bool HapticEnabled() const;
    void SetHapticEnabled(bool enabled);
    // Plays the preset when haptics are on and the cooldown has run out; None plays nothing.
    void DoVibro(HapticPreset preset);

private:
    SaveData& _save;
    std::shared_ptr<IHapticDevice> _device;
    Core::CooldownUnscaled _hapticCooldown;
    Engine::Subscription _buttons;
};

} // namespace Game::Audio
