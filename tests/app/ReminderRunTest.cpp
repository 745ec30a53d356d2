#include "ScriptRunFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class ReminderRunTest : public AppTests::ScriptRunFixture {
protected:
    // The dump lists the drawn words in drawing order.
    bool Shows(const nlohmann::json& dump, const std::string& text) const {
        std::string words;
        for (const auto& t : dump["texts"])
            words += t.value("text", "") + " ";
        return words.find(text + " ") != std::string::npos;
    }
};

// The window's game keeps its reminders in the data folder: one that came due while it was closed is
// shown when the menu opens, and is moved on to its next week in the file once it has been seen.
TEST_F(ReminderRunTest, ADueReminderInTheDataFolderIsShownInTheMenuAndMovedOn) {
    fs::create_directories(_dir / "data");
    fs::copy_file(fs::path(CROWNLINE_SOURCE_DIR) / "scripts" / "shots" / "reminder.data" / "reminders.json",
                  _dir / "data" / "reminders.json");
    std::string errors;
    const int code = Run(R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 20}, {"wait": 1}, {"dump": "shown"},
        {"tap": [540, 720]}, {"wait": 1}, {"dump": "closed"}])",
                         errors);
    ASSERT_EQ(code, 0) << errors;
    EXPECT_TRUE(Shows(Dump("shown"), "Your towers are waiting"));
    EXPECT_FALSE(Shows(Dump("closed"), "Your towers are waiting"));
    std::ifstream in(_dir / "data" / "reminders.json");
    const auto kept = nlohmann::json::parse(in);
    ASSERT_EQ(kept["Notifications"].size(), 1u);
    // Due on 30 December at 12:30, seen on 1 January 2026 (a scripted run's clock): next on the 6th.
    EXPECT_EQ(kept["Notifications"][0]["FireTime"], "2026-01-06T12:30:00");
}

} // namespace
