/*
 * Adds the local zone's current offset to the system clock's time.
 */
#include "engine/SystemClock.h"

#include <chrono>
#include <ctime>

namespace Engine {

std::int64_t LocalUnixMicroseconds() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    // tm_gmtoff counts seconds east of UTC: two hours ahead adds 7,200,000,000 microseconds.
    return us + static_cast<std::int64_t>(local.tm_gmtoff) * 1'000'000;
}

} // namespace Engine
