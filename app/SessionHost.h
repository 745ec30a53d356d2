#pragma once
// SessionHost: what the session's run needs of the window around it. The host turns its events into
// the session's touches, keys, focus and quit, and draws the session's frame; the session decides
// when frames step and when pictures are drawn, shown or saved.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace App {

class SessionHost {
public:
    virtual ~SessionHost() = default;
    // Hands the host's pending events to the session; false once the window was closed.
    virtual bool PumpEvents() = 0;
    // Draws the session's frame into the output (and, for a picture, waits until it is drawn).
    virtual void Draw() = 0;
    // Puts the drawn frame on the screen; nothing off screen.
    virtual void Present() = 0;
    virtual bool HasWindow() const = 0;
    // The last drawn frame as a PNG; false with the reason in `error`.
    virtual bool SavePicture(const std::filesystem::path& file, std::string& error) = 0;
    // The texts the last frame drew, each with its box on the layout.
    virtual nlohmann::json DrawnTexts() const = 0;
    // The output's size in pixels, "WIDTHxHEIGHT".
    virtual std::string OutputSizeText() const = 0;
};

} // namespace App
