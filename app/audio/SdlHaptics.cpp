/*
 * Turns haptic presets into rumble on one haptic device and on the game controllers found at
 * construction. Play starts the first pulse at once and stores the second with its due time; Tick
 * must be called regularly for that one to start. Devices connected later are not picked up.
 */
#include "app/audio/SdlHaptics.h"

#include <SDL.h>
#include <algorithm>
#include <string>

namespace App {

SdlHaptics::SdlHaptics(const Engine::Logger& log) : _log(log) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
        _log.Debug(std::string("haptics: not available (") + SDL_GetError() + ")");
        return;
    }
    _started = true;
    for (int i = 0; i < SDL_NumHaptics() && !_haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        // Each device that opens but cannot rumble is closed again, and the search ends at the
        // first that can.
        if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
            _haptic = h;
        else if (h)
            SDL_HapticClose(h);
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i))
            continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE)
            _controllers.push_back(c);
        else if (c)
            SDL_GameControllerClose(c);
    }
    _log.Debug("haptics: " + std::to_string(_haptic ? 1 : 0) + " haptic device, " +
               std::to_string(_controllers.size()) + " controller(s) with rumble");
}

SdlHaptics::~SdlHaptics() {
    for (SDL_GameController* c : _controllers)
        SDL_GameControllerClose(c);
    if (_haptic)
        SDL_HapticClose(_haptic);
    // Devices are closed before their subsystems, which are released only if the constructor
    // started them.
    if (_started)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::Rumble(float strength, int milliseconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    const auto ms = static_cast<Uint32>(std::max(milliseconds, 0));
    if (_haptic)
        SDL_HapticRumblePlay(_haptic, strength, ms);
    // Controllers take a 16-bit level, so 0.5 becomes 32767 on both motors.
    const auto level = static_cast<Uint16>(strength * 0xFFFF);
    for (SDL_GameController* c : _controllers)
        SDL_GameControllerRumble(c, level, level, ms);
}

void SdlHaptics::Play(Game::Audio::HapticPreset preset) {
    if (!HasDevice())
        return;
    const Game::Audio::HapticPulse pulse = Game::Audio::PulseOf(preset);
    if (pulse.Milliseconds <= 0)
        return;
    Rumble(pulse.Strength, pulse.Milliseconds);
    // A new preset drops the second pulse still waiting from the one before.
    _pending.reset();
    // The gap counts from the end of the first pulse: 40 ms with a gap of 60 puts the second 100
    // ms from now.
    if (pulse.SecondMilliseconds > 0)
        _pending = Pending{SDL_GetTicks64() + static_cast<Uint64>(pulse.Milliseconds + pulse.GapMilliseconds),
                           pulse.SecondStrength, pulse.SecondMilliseconds};
}

void SdlHaptics::Tick() {
    if (_pending && SDL_GetTicks64() >= _pending->At) {
        Rumble(_pending->Strength, _pending->Milliseconds);
        _pending.reset();
    }
}

} // namespace App
