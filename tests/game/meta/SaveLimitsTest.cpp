// The size bounds of a saved state: a state at every bound is written and read back, one past a bound
// is refused by the reader with the field named, and the save system never writes one over a file
// that loads.
#include "game/meta/SaveLimits.h"

#include "format/SaveSamples.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveSystem.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Game::SaveLimits;

// Drives states of chosen sizes through the limit check, the binary writer and reader, and the
// save system. A table pairs each bounded list with its maximum and a function that grows it, and
// the tests apply that function to a state whose large lists were emptied. The writer lays out an
// oversized state without complaint, so the refusal comes from the check before a save and from
// the reader on loading, and both must name the same field in the same words.
struct Bound {
    const char* Field;
    std::size_t Max;
    std::function<void(Game::SaveData&, std::size_t)> Grow;
};

// Grow takes the size to reach, not the number to add, so calling it with Max and then Max + 1 on
// one state adds a single entry the second time.
std::vector<Bound> Bounds() {
    auto users = [](std::vector<std::shared_ptr<Game::UserData>>& list, std::size_t n) {
        for (std::size_t i = list.size(); i < n; ++i)
            list.push_back(Samples::User(static_cast<int>(i), "user" + std::to_string(i)));
    };
    auto cards = [](Game::CardMap& map, std::size_t n) {
        // The loop runs on the map's size, not on the index, because a generated key that already
        // exists adds no entry.
        for (std::size_t i = map.size(); map.size() < n; ++i)
            map["card" + std::to_string(i)] = Game::CardSaveData(1, 2);
    };
    // The helpers are captured by value, since the returned functions outlive this call and
    // references to the local lambdas would dangle.
    return {
        {"UsersData", SaveLimits::MaxUsers, [=](Game::SaveData& s, std::size_t n) { users(s.UsersData, n); }},
        {"LeagueSaveData.Users", SaveLimits::MaxLeagueUsers,
         [=](Game::SaveData& s, std::size_t n) { users(s.LeagueSaveData->Users, n); }},
        {"TowersCards", SaveLimits::MaxCards,
         [=](Game::SaveData& s, std::size_t n) { cards(s.TowersCards, n); }},
        {"BotTowerCards", SaveLimits::MaxCards,
         [=](Game::SaveData& s, std::size_t n) { cards(s.BotTowerCards, n); }},
        {"TutorialsCompleted", SaveLimits::MaxTutorials,
         [](Game::SaveData& s, std::size_t n) { s.TutorialsCompleted.resize(n, "tutorial"); }},
        {"CompletedLevels", SaveLimits::MaxCompletedLevels,
         [](Game::SaveData& s, std::size_t n) { s.CompletedLevels.resize(n, 3); }},
    };
}

// A state that the writer lays out like the game does, with every other field set.
Game::SaveData Base() {
    Game::SaveData s = Samples::Rich();
    s.UsersData.clear();
    // Clearing the list does not free a record that BotUser shares with it. Left set, that record
    // would still belong to the state and count as a user record.
    s.BotUser.reset();
    s.LeagueSaveData->Users.clear();
    s.TowersCards.clear();
    s.BotTowerCards.clear();
    return s;
}

// Each bound is tested alone on a new base state, so a refusal can only come from the list that
// was grown.
TEST(SaveLimitsTest, AStateAtABoundLoadsAndOnePastItIsRefusedWithItsField) {
    const Game::SaveBinarySerializer serializer;
    for (const Bound& b : Bounds()) {
        SCOPED_TRACE(b.Field);
        Game::SaveData s = Base();
        b.Grow(s, b.Max);
        // An empty result means that the state is within every bound; a set one holds the field
        // and the problem.
        EXPECT_FALSE(Game::CheckSaveLimits(s));
        std::string bytes = serializer.Write(s);
        const auto atBound = serializer.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        EXPECT_TRUE(atBound.Data) << atBound.Error;

        b.Grow(s, b.Max + 1);
        const auto problem = Game::CheckSaveLimits(s);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->Field, b.Field);
        EXPECT_EQ(problem->Problem, std::to_string(b.Max + 1) + " entries, at most " + std::to_string(b.Max));
        // Write does not apply the bounds, which is what lets the test hand the reader a file that
        // is one entry too long.
        bytes = serializer.Write(s);
        const auto past = serializer.Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        EXPECT_FALSE(past.Data);
        EXPECT_EQ(past.Error, "SaveData." + problem->Field + ": " + problem->Problem);
    }
}

// Users each with a nested record count twice; the bound on all user records names the one past it.
TEST(SaveLimitsTest, UserRecordsCountWithTheRecordsNestedInThem) {
    Game::SaveData s = Base();
    // The bound is 25000 records and each user brings two, so 12500 users fill it exactly. The
    // user added on top, at index 12500, is the one the message must name.
    const std::size_t users = SaveLimits::MaxUserRecords / 2 + 1;
    // With more users than the list's own maximum, that bound could be reported in place of the
    // one on all records.
    ASSERT_LE(users, SaveLimits::MaxUsers);
    for (std::size_t i = 0; i < users; ++i) {
        auto p = std::make_shared<Game::PlayerData>();
        p->Nickname = "p" + std::to_string(i);
        p->Info = Samples::User(1, "info");
        s.UsersData.push_back(p);
    }
    // The shared BotUser counts once.
    s.BotUser = s.UsersData.front();
    // The player's own record is removed so that the list alone makes up the count and the
    // expected index holds.
    s.PlayerData.reset();
    const auto problem = Game::CheckSaveLimits(s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->Field, "UsersData[" + std::to_string(SaveLimits::MaxUserRecords / 2) + "]");
    EXPECT_EQ(problem->Problem, "more than 25000 user records in all");
    // This leaves 12500 pairs, exactly 25000 records, which is still allowed. BotUser still points
    // at the first user and adds nothing.
    s.UsersData.pop_back();
    EXPECT_FALSE(Game::CheckSaveLimits(s));
}

// First puts a loadable file on disk, then tries to save a state one tutorial too long. The second
// save must fail before it touches the file.
TEST(SaveLimitsTest, TheSaveSystemKeepsTheFileRatherThanWriteAStateBeyondABound) {
    const auto dir = std::filesystem::path(CROWNLINE_BINARY_DIR) / "test-data" / "save-limits";
    std::filesystem::remove_all(dir);
    Engine::Logger log;
    std::vector<std::string> errors;
    log.SetSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error)
            errors.emplace_back(line);
    });
    Game::SaveSystemSettings settings;
    settings.PathToFiles = dir;
    Game::SaveSystem system(log, settings);
    system.Data().WinStreak = 4;
    ASSERT_TRUE(system.SaveData());
    system.Data().TutorialsCompleted.resize(SaveLimits::MaxTutorials + 1);
    EXPECT_FALSE(system.SaveData());
    EXPECT_EQ(errors, std::vector<std::string>{
                          "Save failed: SaveData.TutorialsCompleted: 10001 entries, at most 10000"});
    EXPECT_EQ(system.Notice(), Game::SaveSystem::WriteFailedNotice);
    // A second save system on the same folder reads the file again, which proves that the refused
    // save left the first one in place.
    EXPECT_EQ(Game::SaveSystem(log, settings).Data().WinStreak, 4);
}

} // namespace
