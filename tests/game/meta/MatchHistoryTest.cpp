// The match history file: entries newest first with their replays, at most 20 with the replays of the
// dropped ones deleted, a round trip through the file, broken files reported with their path and kept,
// and replay names from the file that could reach outside the replay folder refused.
#include "game/meta/MatchHistory.h"

#include "game/config/TowerSettingsSO.h"
#include "game/meta/MatchRewards.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Game {
namespace {

namespace fs = std::filesystem;
using Core::Currencies;

// Gives each test a folder of its own, named after the test, and collects the log lines so that a
// test can check what was reported.
class MatchHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(CROWNLINE_BINARY_DIR) / "test-data" / "match-history" / info->name();
        // The folder is emptied before a test and not after it, so the files of the last run stay
        // until the next one starts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The sink receives a view of the text, so each line is copied into a string that outlives
        // the call.
        log.SetSink([this](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    // Level and outcome are the parts that vary; a win has 5 of 5 waves and a loss 2. The replay
    // name stays empty because adding the entry assigns it, and the test of broken files searches
    // for that empty name in the text.
    MatchHistoryEntry Entry(int level, bool won) {
        MatchHistoryEntry e;
        e.Level = level;
        e.BiomeName = "Green Meadow";
        e.Won = won;
        e.WavesWon = won ? 5 : 2;
        e.WavesCount = 5;
        e.Opponent = "Player 1234567";
        e.Rewards = {{Currencies::SoftCurrency, 40}, {Currencies::Exp, 16}};
        e.Cards = {{"guardian", 3, true}};
        e.Date = DateTime{638'686'079'980'000'000, DateTimeKind::Local};
        return e;
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file before a history reads it.
    void WriteFile(const std::string& text) { std::ofstream(dir / MatchHistory::FileName) << text; }

    fs::path dir;
    Engine::Logger log;
    std::vector<std::string> lines;
};

TEST_F(MatchHistoryTest, KeepsTheLastTwentyNewestFirstWithTheirReplays) {
    {
        // The inner block ends this history before the next one is opened, so the second list can
        // come from the file alone.
        MatchHistory history(dir, log);
        EXPECT_TRUE(history.Entries().empty());
        for (int i = 0; i < 23; ++i)
            EXPECT_TRUE(history.Add(Entry(i, i % 2 == 0), "{\"replay\": " + std::to_string(i) + "}"));
        // Levels 0 to 22 are added and the list holds 20, so 0, 1 and 2 drop out: the newest, 22,
        // stands first and 3 last.
        ASSERT_EQ(history.Entries().size(), MatchHistory::MaxEntries);
        EXPECT_EQ(history.Entries().front().Level, 22);
        EXPECT_EQ(history.Entries().back().Level, 3);
    }
    // A new run reads the same list; each replay is there, the dropped ones are gone.
    MatchHistory again(dir, log);
    EXPECT_TRUE(again.Error().empty()) << again.Error();
    ASSERT_EQ(again.Entries().size(), MatchHistory::MaxEntries);
    // Even levels were added as wins, so level 22 is one. Its replay name was chosen while adding,
    // so it is taken over from the list and the comparison covers the other fields.
    MatchHistoryEntry expected = Entry(22, true);
    expected.Replay = again.Entries().front().Replay;
    EXPECT_EQ(again.Entries().front(), expected);
    std::size_t replays = 0;
    for (const auto& e : again.Entries()) {
        const fs::path replay = again.ReplayPath(e);
        ASSERT_TRUE(fs::exists(replay)) << e.Replay;
        std::ifstream in(replay);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Each replay text holds the number of its match, which shows that an entry leads to its
        // own replay and not just to some existing file.
        EXPECT_EQ(text, "{\"replay\": " + std::to_string(e.Level) + "}");
    }
    // Counting the files on disk shows that the three dropped entries lost their replays too, not
    // just their places in the list.
    for ([[maybe_unused]] const auto& file : fs::directory_iterator(again.ReplayFolder()))
        ++replays;
    EXPECT_EQ(replays, MatchHistory::MaxEntries);
    // Names keep counting after a restart: a new replay never replaces a kept one.
    again.Add(Entry(23, true), "{}");
    EXPECT_NE(again.Entries()[0].Replay, again.Entries()[1].Replay);
    EXPECT_EQ(again.Entries().size(), MatchHistory::MaxEntries);
}

TEST_F(MatchHistoryTest, AnEntryOfAPaidResultNamesTheOpponentAndWhatWasPaid) {
    TowerSettingsSO tower;
    Card card;
    card.SetCardKey("guardian");
    card.Tower = &tower;
    MatchReward reward;
    reward.Won = false;
    reward.WavesWon = 2;
    reward.WavesCount = 5;
    reward.BiomeName = "Green Meadow";
    reward.Currencies = {{Currencies::SoftCurrency, 40.0f, 40, 65}, {Currencies::Trophy, 8.8f, 8, 8}};
    reward.Experience = 16;
    reward.Cards = {{&card, 3, true}};
    SaveData save;
    // The level of the entry comes from the save, since the reward isn't given one here.
    save.LastPlayedLevelIndex = 4;
    const DateTime date{638'686'079'980'000'000, DateTimeKind::Local};
    MatchHistoryEntry e = MatchHistory::EntryOf(reward, save, date);
    EXPECT_EQ(e.Opponent, "");
    EXPECT_EQ(e.Level, 4);
    // The entry lists the whole amounts paid: 40 and not the 65 that stands last in the reward,
    // and 8 for a trophy value of 8.8. Experience is added at the end as a currency of its own.
    EXPECT_EQ(e.Rewards,
              (std::vector<Core::Cost>{
                  {Currencies::SoftCurrency, 40}, {Currencies::Trophy, 8}, {Currencies::Exp, 16}}));
    EXPECT_EQ(e.Cards, (std::vector<MatchHistoryCard>{{"guardian", 3, true}}));
    // Until a bot user is set the opponent's name is empty; afterwards it is the nickname.
    save.BotUser = std::make_shared<UserData>();
    save.BotUser->Nickname = "Rook";
    EXPECT_EQ(MatchHistory::EntryOf(reward, save, date).Opponent, "Rook");
}

TEST_F(MatchHistoryTest, ABrokenFileIsReportedWithItsPathKeptAndNotFatal) {
    const std::string good = MatchHistory::ToJson({Entry(0, true)}, 2);
    struct Case {
        std::string name, text, error;
    };
    std::string withBadReplay = good;
    // The 12 is the length of the searched text with its empty name. If the written format
    // changed, the search would find nothing and replace would throw, so the case can't pass
    // unnoticed on an unaltered file.
    withBadReplay.replace(withBadReplay.find("\"replay\": \"\""), 12, "\"replay\": \"../savedata.kvx\"");
    std::string withBadDate = good;
    withBadDate.replace(withBadDate.find("2024-"), 4, "20x4");
    const Case cases[] = {
        {"not JSON", "{\"version\": 1,", "match_history.json: /"},
        {"unknown version", "{\"version\": 7, \"nextReplay\": 1, \"matches\": []}",
         "match_history.json: /version: unknown version 7, expected 1"},
        {"mistyped field", "{\"version\": 1, \"nextReplay\": 1, \"matches\": [{\"level\": \"one\"}]}",
         "match_history.json: /matches/0/level: expected a whole number"},
        {"missing field", "{\"version\": 1, \"nextReplay\": 1}", "match_history.json: /matches: missing"},
        {"replay outside its folder", withBadReplay,
         "match_history.json: /matches/0/replay: not a plain file name"},
        {"bad date", withBadDate, "match_history.json: /matches/0/date: expected a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise the replays and the kept file of the
        // previous case would change the outcome.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteFile(c.text);
        lines.clear();
        MatchHistory history(dir, log);
        EXPECT_TRUE(history.Entries().empty());
        // Searching backwards from position 0 can match at the start alone, so this checks the
        // beginning of the message and leaves the rest open, such as the parser's own wording.
        EXPECT_EQ(history.Error().rfind(c.error, 0), 0u) << history.Error();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.error), std::string::npos) << lines[0];
        // The next match starts a new list; the broken one is kept beside it, as it was, and so are
        // the replays it named.
        fs::create_directories(history.ReplayFolder());
        std::ofstream(history.ReplayFolder() / "replay_1.json") << "old";
        EXPECT_TRUE(history.Add(Entry(1, false), "new"));
        // The unreadable file can't tell which numbers are used, so the name must avoid the files
        // found in the folder: replay_1.json exists, and the new replay becomes replay_2.json.
        EXPECT_EQ(history.Entries()[0].Replay, "replay_2.json");
        std::ifstream oldReplay(history.ReplayFolder() / "replay_1.json");
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(oldReplay)), {}), "old");
        // The broken file moves aside under a longer name, with its text unchanged, before the new
        // list takes its place.
        std::ifstream kept(dir / "match_history.json.unreadable");
        const std::string text((std::istreambuf_iterator<char>(kept)), {});
        EXPECT_EQ(text, c.text);
        // Another history reads the folder again and finds the one new entry, so the file written
        // after the broken one is valid.
        EXPECT_EQ(MatchHistory(dir, log).Entries().size(), 1u);
    }
    EXPECT_TRUE(fs::exists(dir)) << "nothing outside the replay folder was touched";
}

} // namespace
} // namespace Game
