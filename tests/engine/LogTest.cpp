/*
 * Checks that a Logger hands errors to its sink from the start but drops debug lines until
 * SetDebugEnabled(true).
 */
#include "engine/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(Logger, DebugChannelIsOffUntilEnabled) {
    std::vector<std::string> lines;
    Engine::Logger log([&](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); });
    log.Debug("hidden");
    log.Error("shown");
    log.SetDebugEnabled(true);
    log.Debug("now shown");
    EXPECT_EQ(lines, (std::vector<std::string>{"shown", "now shown"}));
}
