#pragma once
// SdlHaptics: the haptic presets on SDL's devices: the first haptic device that can rumble, and every
// game controller that has rumble. A preset is one or two pulses of a strength for some
// milliseconds (Game::Audio::PulseOf); a second pulse is started after the gap on the caller's next
// Play or Tick. Where SDL finds no such device nothing is played and nothing is said.
#include "engine/Log.h"
#include "game/core/audio/HapticDevice.h"

#include <cstdint>
#include <optional>
#include <vector>

struct _SDL_Haptic;
struct _SDL_GameController;

namespace App {

class SdlHaptics : public Game::Audio::IHapticDevice {
public:
    explicit SdlHaptics(const Engine::Logger& log);
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Play(Game::Audio::HapticPreset preset) override;
    // Starts a pending second pulse once its gap has passed (the window calls it every frame).
    void Tick();
    bool HasDevice() const { return _haptic || !_controllers.empty(); }

private:
    void Rumble(float strength, int milliseconds);

    const Engine::Logger& _log;
    bool _started = false;
    _SDL_Haptic* _haptic = nullptr;
    std::vector<_SDL_GameController*> _controllers;
    struct Pending {
        std::uint64_t At;
        float Strength;
        int Milliseconds;
    };
    std::optional<Pending> _pending;
};

} // namespace App
