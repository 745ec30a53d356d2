/*
 * Turns a message and its kind into one tagged line and sends it to the logger method that fits
 * the kind's severity. StyleOf is the single table behind both steps: Format takes the colours and
 * name from it, Push the level.
 */
#include "game/core/Log.h"

#include "engine/scene/GameObject.h"

namespace Game::CustomLog {

namespace {
struct Style {
    const char* Tag;
    const char* Message;
    const char* Name;
    Engine::LogLevel Level;
};

// A value outside the enum falls through to the last return, whose empty name makes Format print
// the number: 7 gives [7] in white.
Style StyleOf(CustomLogMessageType type) {
    switch (type) {
    case CustomLogMessageType::System:
        return {Log::SystemColor, Log::GRAY_COLOR, "System", Engine::LogLevel::Warning};
    case CustomLogMessageType::Debug:
        return {Log::DebugColor, Log::GRAY_COLOR, "Debug", Engine::LogLevel::Info};
    case CustomLogMessageType::Game:
        return {Log::GameColor, Log::GRAY_COLOR, "Game", Engine::LogLevel::Info};
    case CustomLogMessageType::Error:
        return {Log::ErrorColor, Log::GRAY_COLOR, "Error", Engine::LogLevel::Error};
    }
    return {Log::WHITE_COLOR, Log::WHITE_COLOR, "", Engine::LogLevel::Info};
}
} // namespace

std::string Log::Format(std::string_view text, CustomLogMessageType type) {
    const Style s = StyleOf(type);
    std::string name = s.Name;
    if (name.empty())
        name = std::to_string(static_cast<int>(type));
    return std::string("<color=") + s.Tag + ">[" + name + "]</color> <color=" + s.Message + ">" +
           std::string(text) + "</color>";
}

void Log::Push(std::string_view text, CustomLogMessageType type, const Engine::GameObject* context) const {
    if (text.empty())
        return;
    std::string line = Format(text, type);
    // The object's name is added after Format has closed its colour tags, so it stays outside the
    // coloured text.
    if (context)
        line += " (" + context->Name + ")";
    switch (StyleOf(type).Level) {
    case Engine::LogLevel::Warning:
        _logger.Warning(line);
        break;
    case Engine::LogLevel::Error:
        _logger.Error(line);
        break;
    default:
        _logger.Info(line);
        break;
    }
}

} // namespace Game::CustomLog
