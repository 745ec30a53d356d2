// The season simulator: a new player's days of matches, rewards, upgrades and league, from one seed.
#include "tools/season/Season.h"

#include "game/match/ReplayRun.h"
#include "game/meta/CardCollection.h"
#include "game/shop/CashManager.h"
#include "tools/Cli.h"
#include "tools/ContentCommands.h"
#include "tools/SaveCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Tools;
namespace fs = std::filesystem;

// The vector is this function's own copy, so the writable pointers in argv stay valid for the
// whole call.
int RunArgs(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    return RunCli(static_cast<int>(argv.size()), argv.data());
}

// What the command prints on stdout, and its exit code.
std::pair<int, std::string> RunCapturingStdout(std::vector<std::string> args) {
    // Flushed first so that text already waiting in the buffer goes to the real stdout and not
    // into the capture.
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    // The swap is made on the file descriptor, so whatever the command writes to stdout lands in
    // the temporary file. The duplicate kept here is the only way back to the real stdout.
    const int saved = dup(fileno(stdout));
    dup2(fileno(capture), fileno(stdout));
    const int code = RunArgs(std::move(args));
    // Must come before the descriptor is put back, or the last buffered part of the command's
    // output would go to the real stdout and be missing from the capture.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    // Both descriptors share one file position, which now stands at the end of what was written,
    // so reading has to start over from the beginning.
    std::rewind(capture);
    std::string text;
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture))
        text += static_cast<char>(c);
    std::fclose(capture);
    return {code, text};
}

// A copy of the shipped content with some files changed.
struct EditedContent {
    Game::ScratchFolder Folder{"crownline-season-test-"};

    // The whole content folder is copied before anything is edited, so a test changes only its
    // scratch copy and the shipped files stay as they are.
    EditedContent() { fs::copy(DefaultContentDirectory(), Folder.Path(), fs::copy_options::recursive); }

    // Reads one file, lets the caller change the parsed JSON, and writes it back. The file is
    // parsed in full before it is opened for writing, because that opening empties it. Edits count
    // only if they are made before Load.
    void Edit(const std::string& file, const std::function<void(nlohmann::ordered_json&)>& change) {
        const fs::path path = Folder.Path() / file;
        std::ifstream in(path);
        auto json = nlohmann::ordered_json::parse(in);
        change(json);
        std::ofstream(path) << json.dump(2);
    }

    // An ASSERT cannot be used in a function that returns a value, so a failed load is reported
    // here and comes back as null. Callers must check the pointer before using it.
    std::unique_ptr<const Game::MatchContent> Load() const {
        auto loaded = Game::LoadMatchContent(Folder.Path());
        EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
        return std::move(loaded.Content);
    }
};

// Loaded on first use and then shared by the tests in this program, which is why it is handed out
// as const. A test that needs other content uses EditedContent.
const Game::MatchContent& Shipped() {
    static const auto loaded = Game::LoadMatchContent(DefaultContentDirectory());
    EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
    return *loaded.Content;
}

TEST(SeasonSim, TheSameSeedGivesTheSameDaysAndAnotherSeedOthers) {
    SeasonOptions options;
    options.Days = 2;
    options.MatchesPerDay = 2;
    options.Seed = 4;
    const std::string first = FormatSeasonJson(RunSeason(Shipped(), options), options);
    EXPECT_EQ(first, FormatSeasonJson(RunSeason(Shipped(), options), options));
    options.Seed = 5;
    EXPECT_NE(first, FormatSeasonJson(RunSeason(Shipped(), options), options));
}

// The card tables' prices, to check what the upgrades cost.
float PriceOfLeaving(const Game::MatchContent& content, const std::string& key, int shownLevel) {
    // Shown levels start at 1 and the price table at 0, so leaving level 3 costs what entry 2
    // says. An unknown key fails the test and counts as 0, which lets the caller finish its sum.
    for (const Game::Card* card : content.Config->AllCards.Cards)
        if (card->CardKey() == key)
            return card->MetaLevelsData[static_cast<std::size_t>(shownLevel - 1)].Cost.Value;
    ADD_FAILURE() << "no card " << key;
    return 0.0f;
}

// Coins and hard currency are separate purses: 80 hard currency is not cheaper than 3,000 coins.
// Taken by the raw number, Hydra's 80 went first and left too little for the two 60s that the coin
// upgrades of Monk and Chameleon reach: three upgrades where four can be paid.
TEST(SeasonSim, UpgradesComparePricesWithinOneCurrencyAndSpendCoinsFirst) {
    const Game::MatchContent& content = Shipped();
    Game::SaveData save;
    // Monk and Chameleon leave lvl. 5 for 3,000 coins and lvl. 6 for 60 hard currency; Hydra leaves
    // lvl. 6 for 80 hard currency.
    save.TowersCards["monk"] = Game::CardSaveData(4, 60);
    // Saved levels are one below the shown ones: 4 here is the lvl. 5 of the comment above, and
    // Hydra's 5 is lvl. 6.
    save.TowersCards["chameleon"] = Game::CardSaveData(4, 60);
    save.TowersCards["hydra"] = Game::CardSaveData(5, 20);
    const Engine::Logger quiet;
    Game::Core::CashManager cash(save, content.Config->CurrenciesSettings, quiet);
    // The purses are filled to fit the expected purchases exactly: 6000 coins pay two upgrades at
    // 3000, and 120 hard currency pays two at 60. Buying Hydra for 80 would leave 40, too little
    // for either of the others.
    cash.SetCurrencyValue(Game::Core::Currencies::SoftCurrency, 6000.0f, true);
    cash.SetCurrencyValue(Game::Core::Currencies::HardCurrency, 120.0f, true);
    const Game::UpgradeCardEvent onUpgrade;
    // The collection raises the levels in this save, which is why they are read from it after the
    // purchases.
    Game::CardCollection collection(save, cash, content.Config->StartCards, content.Config->AllCards,
                                    onUpgrade, quiet);

    const std::vector<BoughtUpgrade> bought = BuyCardUpgrades(collection, content.Config->AllCards);
    std::vector<std::pair<std::string, Game::Core::Cost>> got;
    for (const BoughtUpgrade& b : bought)
        got.emplace_back(b.Card->CardKey(), b.Price);
    using Game::Core::Currencies;
    // The order matters as well as the set: both coin upgrades come before any hard currency is
    // spent, and at equal prices Monk goes before Chameleon.
    const std::vector<std::pair<std::string, Game::Core::Cost>> want = {
        {"monk", {Currencies::SoftCurrency, 3000.0f}},
        {"chameleon", {Currencies::SoftCurrency, 3000.0f}},
        {"monk", {Currencies::HardCurrency, 60.0f}},
        {"chameleon", {Currencies::HardCurrency, 60.0f}},
    };
    // Checked first because the loop reads both lists by the same index.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("upgrade " + std::to_string(i));
        EXPECT_EQ(got[i].first, want[i].first);
        EXPECT_EQ(got[i].second.Type, want[i].second.Type);
        EXPECT_FLOAT_EQ(got[i].second.Value, want[i].second.Value);
    }
    // Two upgrades each take Monk and Chameleon from 4 to 6, while Hydra stays at 5 because its
    // price was never within reach after them.
    EXPECT_EQ(save.TowersCards["monk"].Level, 6);
    EXPECT_EQ(save.TowersCards["chameleon"].Level, 6);
    EXPECT_EQ(save.TowersCards["hydra"].Level, 5);
    EXPECT_FLOAT_EQ(cash.GetAmount(Currencies::SoftCurrency), 0.0f);
    EXPECT_FLOAT_EQ(cash.GetAmount(Currencies::HardCurrency), 0.0f);
    // Nothing left to pay: a second round buys nothing.
    EXPECT_TRUE(BuyCardUpgrades(collection, content.Config->AllCards).empty());
}

TEST(SeasonSim, DaysMoveAsTheRulesSayAndEveryUpgradeIsPaid) {
    SeasonOptions options;
    options.Days = 3;
    options.MatchesPerDay = 3;
    options.Seed = 2;
    const SeasonRun run = RunSeason(Shipped(), options);
    ASSERT_EQ(run.Days.size(), 3u);
    EXPECT_EQ(run.Matches, 9);
    // The test keeps its own record of card levels, starting the start cards at 1, so that it can
    // work out from the day reports which upgrades must have been bought and what they cost.
    std::map<std::string, int> levels;
    for (const auto& card : Shipped().Config->StartCards.Cards)
        levels[card->CardKey()] = 1;
    // A default day stands in for the day before the first, so the first comparison is made
    // against starting values.
    SeasonDay before;
    int wins = 0, upgrades = 0;
    for (const SeasonDay& day : run.Days) {
        SCOPED_TRACE("day " + std::to_string(day.Day));
        EXPECT_EQ(day.Matches, 3);
        wins += day.Wins;
        EXPECT_GE(day.PlayerLevel, before.PlayerLevel);
        EXPECT_GE(day.Exp, before.Exp);
        // A week's season does not end in three days: the trophies only grow.
        EXPECT_GE(day.Trophies, before.Trophies);
        EXPECT_GE(day.Soft, 0.0f);
        EXPECT_GE(day.Place, 1);
        EXPECT_LE(day.Place, 30);
        // Levels only go up, by the upgrades bought, each paid its level's price.
        int raised = 0;
        float price = 0.0f;
        for (const SeasonCard& card : day.CardList) {
            // A card seen for the first time counts as level 1, so upgrades made on the day it was
            // found are included.
            const int old = levels.contains(card.Key) ? levels[card.Key] : 1;
            EXPECT_GE(card.Level, old) << card.Key;
            // Adds one price per level left: a card that went from 2 to 4 adds the price of
            // leaving 2 and the price of leaving 3.
            for (int l = old; l < card.Level; ++l)
                price += PriceOfLeaving(Shipped(), card.Key, l);
            raised += card.Level - old;
            levels[card.Key] = card.Level;
        }
        EXPECT_EQ(raised, day.UpgradesBought);
        // The sum takes the price values without looking at their currency, so it equals the coins
        // spent only while the upgrades bought in these three days are paid in coins. A longer run
        // that reaches hard currency prices would need two sums.
        EXPECT_FLOAT_EQ(price, day.SoftSpent);
        upgrades += day.UpgradesBought;
        before = day;
    }
    EXPECT_EQ(wins, run.Wins);
    EXPECT_GT(run.Days.back().Exp, 0.0f);
    // There must be more cards than the player started with, so the matches and rewards have to
    // have brought in new ones.
    EXPECT_GT(run.Days.back().Cards.Cards, static_cast<int>(Shipped().Config->StartCards.Cards.size()));
    EXPECT_GT(upgrades, 0);
    // Each level opens once, in order, the first one before any match.
    ASSERT_FALSE(run.Unlocks.empty());
    for (std::size_t i = 0; i < run.Unlocks.size(); ++i)
        EXPECT_EQ(run.Unlocks[i].Level, static_cast<int>(i) + 1);
    EXPECT_EQ(run.Unlocks.front().MatchesPlayed, 0);
}

TEST(SeasonSim, EveryMatchWonPaysTheWholeBiomeRewardAndOpensTheNextLevel) {
    EditedContent content;
    // With 1 health and 0 attack the enemies cannot hurt a tower and fall to any hit, which makes
    // the four wins certain. Both level lists are changed, so it does not matter which one a match
    // takes its level from.
    content.Edit("levels.json", [](nlohmann::ordered_json& levels) {
        for (auto* list : {&levels["Levels"], &levels["LoopedLevels"]})
            for (auto& level : *list)
                for (auto& wave : level["Waves"])
                    for (auto& enemy : wave["Enemies"]) {
                        enemy["Health"] = 1;
                        enemy["Attack"] = 0;
                    }
    });
    const auto loaded = content.Load();
    ASSERT_TRUE(loaded);
    SeasonOptions options;
    options.Days = 2;
    options.MatchesPerDay = 2;
    const SeasonRun run = RunSeason(*loaded, options);
    EXPECT_EQ(run.Wins, 4);
    // One unlock comes before any match and one after each of the four wins.
    ASSERT_EQ(run.Unlocks.size(), 5u);
    float exp = 0.0f, trophies = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // The index is shifted by one because the first unlock belongs to no match: unlock 1
        // follows match 1, and unlock 4 follows match 4.
        EXPECT_EQ(run.Unlocks[static_cast<std::size_t>(i) + 1].MatchesPlayed, i + 1);
        // Each win opens the next level, so match i is played on level i of the list and its
        // reward is taken from there.
        const auto& biome = loaded->Config->LevelsSettings.Levels[static_cast<std::size_t>(i)].BiomeData;
        exp += static_cast<float>(biome.Experience);
        for (const auto& cost : biome.Reward)
            if (cost.Type == Game::Core::Currencies::Trophy)
                trophies += cost.Value;
    }
    // The last day's experience and trophies are running totals, so they are compared with the sum
    // over all four matches and not with that day's two.
    EXPECT_FLOAT_EQ(run.Days.back().Exp, exp);
    EXPECT_FLOAT_EQ(run.Days.back().Trophies, trophies);
    // Two wins a day move the player two levels on, so the last level played is the second on day
    // one and the fourth on day two.
    EXPECT_EQ(run.Days[0].LevelPlayed, 2);
    EXPECT_EQ(run.Days[1].LevelPlayed, 4);
}

TEST(SeasonSim, ASeasonShorterThanADayEndsAtEachDaysFirstVisitAndMovesTheLeagueByOneAtMost) {
    EditedContent content;
    // An hour is less than the time between two days, so a season begun on one day is over by the
    // next.
    content.Edit("leagues.json", [](nlohmann::ordered_json& leagues) {
        for (auto& league : leagues["LeaguesData"])
            league["DurationSeconds"] = 3600;
    });
    const auto loaded = content.Load();
    ASSERT_TRUE(loaded);
    SeasonOptions options;
    options.Days = 4;
    options.MatchesPerDay = 2;
    options.Seed = 3;
    const SeasonRun run = RunSeason(*loaded, options);
    ASSERT_EQ(run.Days.size(), 4u);
    // The largest trophy reward of any level in either list. Two matches a day can bring at most
    // twice this, so a higher count would mean that trophies from the season before were kept.
    float mostPerMatch = 0.0f;
    for (const auto* levels :
         {&loaded->Config->LevelsSettings.Levels, &loaded->Config->LevelsSettings.LoopedLevels})
        for (const auto& level : *levels)
            for (const auto& cost : level.BiomeData.Reward)
                if (cost.Type == Game::Core::Currencies::Trophy)
                    mostPerMatch = std::max(mostPerMatch, cost.Value);
    // The player starts in the league at index 0, so the first day is held to the same limit of
    // one step as the later ones.
    int league = 0;
    for (const SeasonDay& day : run.Days) {
        SCOPED_TRACE("day " + std::to_string(day.Day));
        // Only the start of the event text is compared, so what follows "season ended" may change
        // freely.
        const bool ended = std::any_of(day.Events.begin(), day.Events.end(),
                                       [](const std::string& e) { return e.rfind("season ended", 0) == 0; });
        // The first day's season starts that day; every later day finds the last one over.
        EXPECT_EQ(ended, day.Day > 1);
        // Only this day's two matches count, the trophies of the season before were reset.
        EXPECT_LE(day.Trophies, 2 * mostPerMatch);
        EXPECT_LE(std::abs(day.LeagueIndex - league), 1);
        EXPECT_GE(day.LeagueIndex, 0);
        EXPECT_LT(day.LeagueIndex, static_cast<int>(loaded->Leagues->LeaguesData.size()));
        league = day.LeagueIndex;
    }
}

TEST(SeasonSimCommand, PrintsTheDaysAsJsonAndWritesTheUnlockSavesThatSimStartsFrom) {
    const Game::ScratchFolder folder("crownline-season-saves-");
    // With an empty path the saves folder below would be relative and would end up in the working
    // directory.
    ASSERT_FALSE(folder.Path().empty());
    const fs::path saves = folder.Path() / "unlocks";
    const auto [code, text] =
        RunCapturingStdout({"crownline", "season", "sim", "--days", "2", "--matches-per-day", "2", "--seed",
                            "7", "--json", "--unlock-saves", saves.string()});
    ASSERT_EQ(code, 0);
    // Parsing throws if anything but the JSON was printed, so this also shows that --json keeps
    // stdout free of other text.
    const auto json = nlohmann::json::parse(text);
    ASSERT_EQ(json["perDay"].size(), 2u);
    EXPECT_EQ(json["seed"], 7);
    for (const auto& day : json["perDay"]) {
        for (const char* key : {"playerLevel", "cardLevels", "cards", "currencies", "league", "globalPlace"})
            EXPECT_TRUE(day.contains(key)) << key;
        EXPECT_TRUE(day["league"].contains("place"));
    }
    ASSERT_GE(json["unlocks"].size(), 2u);
    for (const auto& unlock : json["unlocks"]) {
        // The file is named by the level that was opened: the unlock of level 3 is saved as
        // level_3.kvx.
        const fs::path file = saves / ("level_" + std::to_string(unlock["level"].get<int>()) + ".kvx");
        const auto save = ReadSaveFile(file, stderr);
        ASSERT_TRUE(save) << file;
        // The save counts levels from 0 and the report from 1, so a save with 2 as its last opened
        // level belongs to the unlock of level 3.
        EXPECT_EQ(save->GetLastOpenedLevel() + 1, unlock["level"].get<int>());
        EXPECT_EQ(static_cast<int>(save->TowersCards.size()), unlock["cardLevels"]["cards"].get<int>());
        // Plays a match from the file through the command line, which shows that the save works as
        // a starting point for sim and not only that it can be read.
        EXPECT_EQ(RunArgs({"crownline", "--log", "quiet", "sim", "--matches", "1", "--save", file.string(),
                           "--json"}),
                  0);
    }
}

TEST(SeasonSimCommand, BadArgumentsExitWithTwo) {
    const Game::ScratchFolder folder("crownline-season-args-");
    const fs::path file = folder.Path() / "a-file";
    // An ordinary file, so that the path "below" it in the cases cannot be created as a folder for
    // the saves.
    std::ofstream(file) << "x";
    // Each case breaks one thing: a required option left out, a count of zero, a word for a
    // number, an unknown player, a negative seed, or a folder that cannot be used. The rest of its
    // arguments are valid, so the exit code comes from that one fault.
    const std::vector<std::vector<std::string>> cases = {
        {"--matches-per-day", "1"},
        {"--days", "1"},
        {"--days", "0", "--matches-per-day", "1"},
        {"--days", "1", "--matches-per-day", "0"},
        {"--days", "one", "--matches-per-day", "1"},
        {"--days", "1", "--matches-per-day", "1", "--player", "lucky"},
        {"--days", "1", "--matches-per-day", "1", "--seed", "-1"},
        {"--days", "1", "--matches-per-day", "1", "--unlock-saves", (file / "below").string()},
        {"--days", "1", "--matches-per-day", "1", "--content", "/nonexistent/content"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"crownline", "season", "sim"};
        args.insert(args.end(), c.begin(), c.end());
        std::ostringstream err;
        // Error text is sent to a local buffer to keep the test output readable. The old buffer
        // must be put back before err is destroyed, or std::cerr would go on using a buffer that
        // no longer exists; the check in between is an EXPECT, which does not return early.
        std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
        EXPECT_EQ(RunArgs(args), 2) << c.back();
        std::cerr.rdbuf(saved);
    }
    // The command group without its "sim" part is a usage error too.
    EXPECT_EQ(RunArgs({"crownline", "season"}), 2);
}

} // namespace
