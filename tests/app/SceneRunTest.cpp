// Scripted runs through the scenes: the loader's splash, the main menu, the battle and back.
#include "ScriptRunFixture.h"
#include "app/SceneSession.h"
#include "game/match/Replay.h"
#include "game/meta/MatchHistory.h"
#include "game/meta/SaveData.h"
#include "game/meta/SaveSystem.h"
#include "tools/SaveCommands.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// The match plays itself (demonstration mode).
class SceneRunTest : public AppTests::ScriptRunFixture {
protected:
    int Run(const std::string& script, std::string& errors) {
        App::GameOptions o = Options();
        o.Autoplay = 1;
        return ScriptRunFixture::Run(script, errors, o);
    }
};

// Play at the foot of the battle page, the pause menu's Menu button (logical layout, y up).
constexpr const char* PlayTap = "[540, 320]";
constexpr const char* PauseMenuTap = "[540, 710]";

TEST_F(SceneRunTest, LoaderToTheBattleThroughPauseAndBackToTheMenu) {
    const std::string script = std::string(R"([
        {"shot": "splash"}, {"dump": "splash"},
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3},
        {"shot": "menu"}, {"dump": "menu"},
        {"tap": )") + PlayTap + R"(},
        {"until": "scene:GameScene", "timeout": 10}, {"until": "state:MainState", "timeout": 10},
        {"wait": 8}, {"shot": "battle"}, {"dump": "battle"},
        {"key": "Escape"}, {"until": "state:PauseState", "timeout": 5}, {"dump": "paused"},
        {"key": "Escape"}, {"wait": 1}, {"dump": "resumed"},
        {"key": "Escape"}, {"until": "state:PauseState", "timeout": 5}, {"wait": 1},
        {"tap": )" + PauseMenuTap +
                               R"(},
        {"until": "scene:MainMenu", "timeout": 10}, {"until": "canvas:MainMenuCanvas", "timeout": 10},
        {"wait": 1}, {"shot": "back"}, {"dump": "back"}
    ])";
    std::string errors;
    ASSERT_EQ(Run(script, errors), 0) << errors;

    EXPECT_EQ(Dump("splash")["scene"], "_Loader");
    EXPECT_EQ(Dump("menu")["state"], "BattleState");
    const auto battle = Dump("battle");
    EXPECT_EQ(battle["canvas"], "GameCanvas");
    // Eight seconds in, the auto-player has pressed fight.
    EXPECT_NE(battle["phase"], "Shop");
    EXPECT_EQ(Dump("paused")["scene"], "GameScene");
    EXPECT_NE(Dump("resumed")["state"], "PauseState");
    EXPECT_EQ(Dump("back")["scene"], "MainMenu");
    for (const char* shot : {"splash", "menu", "battle", "back"})
        EXPECT_GT(Deviation(shot), 10.0) << shot << " looks blank";
}

TEST_F(SceneRunTest, TheMatchPlaysItselfToItsResultAndContinueLeadsToTheMenu) {
    const std::string script = std::string(R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3}, {"tap": )") +
                               PlayTap + R"(},
        {"until": "phase:GameOver", "timeout": 1500}, {"wait": 3}, {"shot": "result"}, {"dump": "result"},
        {"tap": [540, 335]}, {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"dump": "back"}
    ])";
    std::string errors;
    ASSERT_EQ(Run(script, errors), 0) << errors;
    const std::string state = Dump("result")["state"];
    EXPECT_TRUE(state == "WinState" || state == "LoseState") << state;
    EXPECT_EQ(Dump("back")["scene"], "MainMenu");
    EXPECT_GT(Deviation("result"), 10.0);

    // The paid result is in the match history with the replay of the match, which plays it again.
    Engine::Logger quiet;
    const Game::MatchHistory history(Options().Data, quiet);
    EXPECT_TRUE(history.Error().empty()) << history.Error();
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].Won, state == "WinState");
    const auto replay = Game::LoadReplay(history.ReplayPath(history.Entries()[0]));
    ASSERT_TRUE(replay.Value) << replay.Error;
    std::ifstream last(Options().Data / Game::LastReplayFileName);
    EXPECT_EQ(Game::ReplayToJson(*replay.Value), nlohmann::json::parse(last));
}

TEST_F(SceneRunTest, ConditionsAreTheScenesNotTheBattle) {
    std::string errors;
    // The menu shows no battle canvas, so waiting for one times out with the step named.
    EXPECT_EQ(Run(R"([{"until": "canvas:MainMenuCanvas", "timeout": 10},
                      {"until": "state:MainState", "timeout": 1}])",
                  errors),
              2);
    EXPECT_NE(errors.find("/1: timed out after 1 s waiting for state:MainState"), std::string::npos)
        << errors;
}

// Texts of a dump, in their order.
std::vector<std::string> Texts(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const auto& t : dump["texts"])
        out.push_back(t.value("text", ""));
    return out;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Watch in the match history plays the kept replay in the running game, on a state of its own: the
// match ends as recorded, the game comes back to the history (by itself after the result, or at once
// with Back), and the person's saved progress is what the played match left, not the replay's.
TEST_F(SceneRunTest, WatchPlaysTheKeptReplayAndComesBackToTheHistory) {
    // A played match, paid, in the history; then the league popup and the collection's announcement.
    const std::string play = std::string(R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3}, {"tap": )") +
                             PlayTap + R"(},
        {"until": "phase:GameOver", "timeout": 1500}, {"wait": 3}, {"tap": [540, 335]},
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 4},
        {"tap": [540, 376]}, {"wait": 2}, {"tap": [540, 630]}, {"wait": 3}
    ])";
    std::string errors;
    ASSERT_EQ(Run(play, errors), 0) << errors;
    const auto saved = [&] {
        return Tools::ReadSaveFile(Options().Data / Game::SaveSystem::FileName, stderr);
    };
    const auto before = saved();
    ASSERT_TRUE(before);

    // History at the bar's right end; the first row's Watch; the watch's Back at the foot.
    const std::string watch = R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3},
        {"tap": [980, 90]}, {"wait": 1}, {"dump": "history"},
        {"tap": [920, 1445]}, {"until": "scene:GameScene", "timeout": 20}, {"wait": 2}, {"dump": "watching"},
        {"key": "Space"}, {"tap": [540, 500]}, {"wait": 1}, {"dump": "untouched"},
        {"until": "replay:done", "timeout": 1500}, {"dump": "watched"},
        {"until": "state:MatchHistoryCanvas", "timeout": 30}, {"dump": "back"}, {"wait": 1},
        {"tap": [920, 1445]}, {"until": "scene:GameScene", "timeout": 20}, {"wait": 2},
        {"tap": [900, 65]}, {"until": "state:MatchHistoryCanvas", "timeout": 30}, {"dump": "left"}
    ])";
    App::GameOptions o = Options();
    o.Autoplay = 0;
    ASSERT_EQ(ScriptRunFixture::Run(watch, errors, o), 0) << errors;

    const auto history = Texts(Dump("history"));
    EXPECT_TRUE(Has(history, "Watch")) << "no Watch button on the kept match";
    const auto watching = Dump("watching");
    EXPECT_EQ(watching["scene"], "GameScene");
    EXPECT_TRUE(watching["watching"].get<bool>());
    // The recording's shop waited while its player thought: a watch hurries through it, nothing else.
    EXPECT_EQ(watching["pace"], watching["phase"] == "Shop" ? App::SceneSession::WatchShopPace : 1)
        << watching["phase"];
    EXPECT_EQ(Dump("watched")["pace"], 1);
    EXPECT_EQ(Dump("back")["pace"], 1);
    // Live keys and taps do nothing to the replayed match.
    const auto untouched = Dump("untouched");
    EXPECT_EQ(untouched["phase"], watching["phase"]);
    EXPECT_TRUE(Has(Texts(untouched), "Back"));

    Engine::Logger quiet;
    const Game::MatchHistory kept(Options().Data, quiet);
    ASSERT_EQ(kept.Entries().size(), 1u) << "a watched match is not a new match";
    std::ifstream replay(kept.ReplayPath(kept.Entries()[0]));
    EXPECT_EQ(Dump("watched")["match"], nlohmann::json::parse(replay)["end"]);
    for (const char* name : {"back", "left"}) {
        const auto back = Dump(name);
        EXPECT_EQ(back["scene"], "MainMenu") << name;
        EXPECT_FALSE(back["watching"].get<bool>()) << name;
    }

    const auto after = saved();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->Currencies, before->Currencies);
    EXPECT_EQ(after->AnalyticsData->GamesPlayedCount, before->AnalyticsData->GamesPlayedCount);
    EXPECT_EQ(after->CompletedLevels, before->CompletedLevels);
    EXPECT_EQ(after->WinStreak + after->LoseStreak, before->WinStreak + before->LoseStreak);
    EXPECT_EQ(after->TowersCards.size(), before->TowersCards.size());
}

// A whole evening of a new player, taps at layout positions on a fixed clock: the menu, the search,
// a match the auto-player plays, its results paid, the league popup, the collection's announcement,
// a card upgraded in the collection, and a second battle whose shop offers that card at its new level.
TEST_F(SceneRunTest, MenuSearchBattleResultsUpgradeAndASecondBattle) {
    const std::string script = R"([
        {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 3}, {"tap": [540, 320]},
        {"until": "state:MainState", "timeout": 20}, {"dump": "battle1"},
        {"until": "phase:GameOver", "timeout": 1500}, {"wait": 4}, {"dump": "result"},
        {"tap": [540, 335]}, {"until": "canvas:MainMenuCanvas", "timeout": 10}, {"wait": 4}, {"dump": "league"},
        {"tap": [540, 376]}, {"wait": 2}, {"dump": "announce"}, {"tap": [540, 630]}, {"wait": 3},
        {"tap": [290, 90]}, {"wait": 2}, {"dump": "cards"},
        {"tap": [560, 1330]}, {"wait": 1}, {"dump": "popup"}, {"tap": [540, 464]}, {"wait": 1},
        {"dump": "upgraded"},
        {"tap": [930, 1516]}, {"wait": 1}, {"tap": [596, 90]}, {"wait": 1}, {"tap": [540, 320]},
        {"until": "state:MainState", "timeout": 20}, {"wait": 2}, {"dump": "battle2"}
    ])";
    std::string errors;
    ASSERT_EQ(Run(script, errors), 0) << errors;

    // The search chose a face before the battle loaded.
    EXPECT_TRUE(Has(Texts(Dump("battle1")), "RustyRook"));
    const std::string state = Dump("result")["state"];
    ASSERT_EQ(state, "WinState") << "this clock's match is won by the auto-player";
    const auto league = Texts(Dump("league"));
    EXPECT_TRUE(Has(league, "climbed")) << "the after-match league popup comes first";
    const auto announce = Texts(Dump("announce"));
    EXPECT_TRUE(Has(announce, "Great!")) << "then the collection's announcement";
    EXPECT_FALSE(Has(announce, "climbed"));
    EXPECT_EQ(Dump("cards")["state"], "CollectionUI");
    // The Guardian's parts from the result make it ready: 4 of 2, then level 2 with 2 of 4 left.
    auto cards = Texts(Dump("cards"));
    auto at = std::find(cards.begin(), cards.end(), "Guardian");
    ASSERT_NE(at, cards.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 6),
              (std::vector<std::string>{"Guardian", "lvl.", "1", "4", "/", "2"}));
    EXPECT_TRUE(Has(Texts(Dump("popup")), "Upgrade"));
    cards = Texts(Dump("upgraded"));
    at = std::find(cards.begin(), cards.end(), "Guardian");
    ASSERT_NE(at, cards.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 6),
              (std::vector<std::string>{"Guardian", "lvl.", "2", "2", "/", "4"}));
    // The second battle's shop offers the Guardian at its new card level: 15 health, not 14.
    const auto battle2 = Texts(Dump("battle2"));
    EXPECT_EQ(Dump("battle2")["scene"], "GameScene");
    const auto guardian = std::find(battle2.begin(), battle2.end(), "GUARDIAN");
    ASSERT_NE(guardian, battle2.end());
    EXPECT_EQ(*(guardian + 1), "15 | 3");

    // The saved file holds the paid result and the upgrade (it was written at each).
    const auto saved = Tools::ReadSaveFile(Options().Data / "savedata.kvx", stderr);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->CollectionUnlocked);
    ASSERT_TRUE(saved->TowersCards.contains("guardian"));
    EXPECT_EQ(saved->TowersCards.at("guardian").Level, 1);
    EXPECT_EQ(saved->TowersCards.at("guardian").PartsAmount, 2);
    EXPECT_GT(saved->Currencies.at(Game::Core::Currencies::Exp), 0.0f);
    EXPECT_GT(saved->Currencies.at(Game::Core::Currencies::Trophy), 0.0f);
    ASSERT_NE(saved->BotUser, nullptr);
    EXPECT_EQ(saved->BotUser->Nickname, std::optional<std::string>("RustyRook"));
    // 100 soft from the win, 20 paid for the upgrade.
    EXPECT_FLOAT_EQ(saved->Currencies.at(Game::Core::Currencies::SoftCurrency), 80.0f);
}

} // namespace
