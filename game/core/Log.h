#pragma once
// Log: the colour-tagged log facade. Each line gets a tag in its kind's colour and the text in a grey
// colour, and goes out with the kind's severity through the application's logger. Its plain lines
// use the info severity, so they are written even when the application's diagnostic channel is off.
// The application context owns the one facade.
#include "engine/Log.h"

#include <string>
#include <string_view>

namespace Engine {
class GameObject;
}

namespace Game::CustomLog {

enum class CustomLogMessageType { System = 0, Debug = 1, Game = 2, Error = 3 };

class Log {
public:
    static constexpr const char* WHITE_COLOR = "#ffffff";
    static constexpr const char* GRAY_COLOR = "#dedede";
    static constexpr const char* SystemColor = "#73b2ff";
    static constexpr const char* DebugColor = "#ffe51f";
    static constexpr const char* GameColor = "#75ff78";
    static constexpr const char* ErrorColor = "#ff0f37";

    explicit Log(const Engine::Logger& logger) : _logger(logger) {}

    // An empty text writes nothing. The context is the object the message concerns (may be none).
    void Push(std::string_view text, CustomLogMessageType type,
              const Engine::GameObject* context = nullptr) const;
    void Push(std::string_view text, const Engine::GameObject* context = nullptr) const {
        Push(text, CustomLogMessageType::Debug, context);
    }
    // The formatted line, without writing it.
    static std::string Format(std::string_view text, CustomLogMessageType type);
    const Engine::Logger& Logger() const { return _logger; }

private:
    const Engine::Logger& _logger;
};

} // namespace Game::CustomLog
