#pragma once
// The bot's diagnostic lines: each starts with the game time in seconds with one decimal.
#include "engine/Log.h"
#include "engine/Time.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace Game::BotLog {

inline std::string TimeText(const Engine::Time& time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", time.GameTime());
    return buffer;
}

// A float as a plain decimal number without trailing zeros (3, 3.5).
inline std::string Decimal(float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

// Writes time + ": Бот: " + text to the debug channel; the text is built only when it is on.
template <class Build> void Line(const Engine::Logger& log, const Engine::Time& time, Build&& build) {
    if (!log.IsDebugEnabled())
        return;
    log.Debug(TimeText(time) + ": Бот: " + std::string(build()));
}

} // namespace Game::BotLog
