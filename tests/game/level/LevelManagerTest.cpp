/*
 * Runs a level manager over a real fight system and checks which events it raises, in which order,
 * and what it leaves in the save. A test first sets the save and the settings, then calls Make,
 * which builds the manager, listens to its events and starts it. Raising HeroHide opens the
 * current wave, and KillWave wins it or LoseWave loses it. The listeners write to Log and Lifes,
 * so comparing whole lists reveals a missing, extra or misplaced event. The wave index must be set
 * after Make, because starting the level puts it back to 0.
 */
#include "game/battle/level/LevelManager.h"

#include "../fight/FightTestSupport.h"
#include "game/config/BattleSettings.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/LevelSettingsSO.h"
#include "game/core/GlobalEventsManager.h"
#include "game/shop/CashManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Game {
namespace {

using Testing::TestCharacter;

// A level manager over a real fight system: 5 main levels and 3 looped ones, each of 4 waves of one
// enemy, 3 lives, Tokens starting at 10.
class LevelTest : public ::testing::Test, protected Testing::FightBench {
protected:
    // The global game-over event is joined here and the manager's own events in Make, but both
    // write to the same Log, which is how tests see that "game over" comes before "finished". The
    // number of lives is not set, so tests that expect 3 rest on the default of
    // GlobalGameSettingsSO.
    LevelTest() {
        for (int i = 0; i < 5; ++i)
            Levels.Levels.push_back(MakeLevel("L" + std::to_string(i), 4));
        for (int i = 0; i < 3; ++i)
            Levels.LoopedLevels.push_back(MakeLevel("Loop" + std::to_string(i), 4));
        Currencies.CurrenciesData[Core::Currencies::Tokens].StartValue = 10.0f;
        Currencies.CurrenciesData[Core::Currencies::SoftCurrency].StartValue = 0.0f;
        Currencies.CurrenciesData[Core::Currencies::HardCurrency].StartValue = 0.0f;
        _gameOver = Global.OnGameOver.Subscribe([this](const Core::GameOverEvent& e) {
            Log.push_back(std::string("game over ") + std::string(GameOverTypeTable.Name(e.GameOverType)));
        });
    }

    // Wave w holds one enemy with 10 + w health and 1 attack, so the health tells which wave was
    // spawned: 12 means wave 2.
    LevelSettingsSO MakeLevel(const std::string& name, int waves) {
        LevelSettingsSO level;
        level.BiomeData.Name = name;
        for (int w = 0; w < waves; ++w)
            level.Waves.push_back(Wave(Plain, {{10 + w, 1}}));
        return level;
    }

    // Listeners are added before Start because Start itself raises the lives, prepared and
    // wave-number events, which later listeners would miss. Whatever Start works from, such as the
    // saved level index and the life count, must be set before this call.
    LevelManager& Make() {
        Level = std::make_unique<LevelManager>(LevelManagerLinks{
            Levels, Game, Fight, Battle.Save, Cash, Global, LevelManagerScreenEvents{HeroHide}, Battle.Log});
        _subs.Add(Level->OnLevelPrepared.Subscribe([this] { Log.push_back("prepared"); }));
        _subs.Add(Level->OnInitLifes.Subscribe(
            [this](const std::vector<bool>& l) { Log.push_back("lifes " + std::to_string(l.size())); }));
        _subs.Add(Level->OnUpdateWaveNumber.Subscribe(
            [this](int w, int n) { Log.push_back("wave " + std::to_string(w) + "/" + std::to_string(n)); }));
        _subs.Add(Level->OnStartWave.Subscribe([this] { Log.push_back("start"); }));
        _subs.Add(
            Level->OnFinishWave.Subscribe([this](bool s) { Log.push_back(s ? "won wave" : "lost wave"); }));
        _subs.Add(Level->OnLevelFinished.Subscribe([this](GameOverType t) {
            Log.push_back(std::string("finished ") + std::string(GameOverTypeTable.Name(t)));
        }));
        _subs.Add(Level->OnUpdateLifes.Subscribe([this](const std::vector<bool>& l) { Lifes.push_back(l); }));
        Level->Start();
        return *Level;
    }

    // Every living enemy of the wave dies to a blow from no tower, as a skill would deal it.
    void KillWave() {
        TestCharacter skill({.Base = 1, .Attack = 1000});
        for (bool bot : {false, true}) {
            // auto makes list a copy of its own, so enemies leaving the fight as they die do not
            // disturb the loop.
            auto list = bot ? Fight.BotEnemies() : Fight.PlayerEnemies();
            for (Enemy* e : list)
                e->Fight(skill);
        }
    }

    // The Royal tower falls to the front enemy of one path; the wave fails 0.5 s later.
    void LoseWave(bool byPlayerEnemy) {
        const auto& list = byPlayerEnemy ? Fight.PlayerEnemies() : Fight.BotEnemies();
        // An assertion that fails here returns from this helper only, and the calling test goes
        // on. It fails when no wave was started, as there is then no front enemy to pass on.
        ASSERT_FALSE(list.empty());
        OnRoyalTowerDeath.Raise(list[0]);
        // Steps past the delay, so the failure is handled and its events are logged when the
        // helper returns. KillWave needs no steps, as the last kill finishes the wave at once.
        Step(61);
    }

    GlobalLevelsSettingsSO Levels;
    GlobalGameSettingsSO Game;
    Core::CurrenciesSettingsSO Currencies;
    Core::CashManager Cash{Battle.Save, Currencies, Battle.Log};
    Core::GlobalEventsManager Global;
    Engine::Event<> HeroHide;
    std::unique_ptr<LevelManager> Level;
    std::vector<std::string> Log;
    std::vector<std::vector<bool>> Lifes;

private:
    // The subscriptions are declared last, so they are destroyed first, while the Log, Lifes and
    // Level they refer to still exist.
    Engine::Subscription _gameOver;
    Engine::SubscriptionSet _subs;
};

// A saved level index with the level and background it must lead to. Past the 5 main levels the
// looped list is entered at index - 5 and wraps after 3, while the background wraps after 5. Index
// 9 gives (9 - 5) % 3 = 1, so Loop1, and background 9 % 5 = 4; index 13 gives 8 % 3 = 2 and 13 % 5
// = 3.
struct ChoiceCase {
    int LastPlayed;
    std::string Level;
    int Background;
    friend std::ostream& operator<<(std::ostream& os, const ChoiceCase& c) {
        return os << "index " << c.LastPlayed;
    }
};

class LevelChoiceTest : public LevelTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LevelChoiceTest, LoopedLevelsCycleAndReuseTheMainBackgrounds) {
    const ChoiceCase& c = GetParam();
    Battle.Save.LastPlayedLevelIndex = c.LastPlayed;
    LevelManager& level = Make();
    ASSERT_NE(level.CurrentLevel(), nullptr);
    EXPECT_EQ(level.CurrentLevel()->BiomeData.Name, c.Level);
    EXPECT_EQ(level.ShownBackgroundIndex(), c.Background);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(level.IsBackgroundShown(i), i == c.Background);
    EXPECT_EQ(level.LevelIndex(), c.LastPlayed);
    EXPECT_EQ(Battle.Save.AnalyticsData->LevelNumber, c.LastPlayed + 1);
    EXPECT_EQ(Battle.Save.AnalyticsData->LevelName, c.Level);
}

INSTANTIATE_TEST_SUITE_P(Indices, LevelChoiceTest,
                         ::testing::Values(ChoiceCase{0, "L0", 0}, ChoiceCase{4, "L4", 4},
                                           ChoiceCase{5, "Loop0", 0}, ChoiceCase{7, "Loop2", 2},
                                           ChoiceCase{9, "Loop1", 4}, ChoiceCase{13, "Loop2", 3}));

TEST_F(LevelTest, SetUpStartsTheLevelOverWithFreshLivesAndPurse) {
    // Leftovers of an earlier run, which Start must replace: the wave index goes from 3 to 0, the
    // games played from 2 to 3, and the 37 tokens added below must not survive next to the
    // starting 10.
    Battle.Save.WaveIndex = 3;
    Battle.Save.AnalyticsData->GamesPlayedCount = 2;
    Battle.Save.AnalyticsData->LevelWasFailed = true;
    Battle.Save.AnalyticsData->IsLevelStarted = false;
    Cash.AddAndSaveInGame(37.0f, Core::Currencies::Tokens);

    LevelManager& level = Make();

    EXPECT_EQ(Log, (std::vector<std::string>{"lifes 3", "prepared", "wave 0/4"}));
    EXPECT_EQ(level.GetLifes(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Battle.Save.WaveIndex, 0);
    EXPECT_EQ(Battle.Save.AnalyticsData->GamesPlayedCount, 3);
    EXPECT_FALSE(Battle.Save.AnalyticsData->LevelWasFailed);
    EXPECT_TRUE(Battle.Save.AnalyticsData->IsLevelStarted);
    EXPECT_FLOAT_EQ(Cash.GetAmountInGame(Core::Currencies::Tokens), 10.0f);
    EXPECT_FALSE(Fight.IsFightActive());
}

TEST_F(LevelTest, HeroScreenHideStartsTheCurrentWave) {
    Make();
    Log.clear();
    // Set after Make, as Start resets it. The manager looks at the index when the hero screen
    // hides, so the enemy with 10 + 2 = 12 health appears.
    Battle.Save.WaveIndex = 2;
    HeroHide.Raise();
    EXPECT_TRUE(Fight.IsFightActive());
    ASSERT_EQ(Fight.PlayerEnemies().size(), 1u);
    EXPECT_EQ(Fight.PlayerEnemies()[0]->Health(), 12);
    EXPECT_EQ(Log, (std::vector<std::string>{"wave 2/4", "start"}));
}

// A series of lost waves, the path each was lost on, and the lives left after each. In
// PlayerThenBot the player path takes the first life still held, giving {false, true, true}, the
// bot path then takes the last, giving {false, true, false}, and the third loss takes the middle
// one.
struct LivesCase {
    const char* Name;
    std::vector<bool> ByPlayer;
    std::vector<std::vector<bool>> After;
    friend std::ostream& operator<<(std::ostream& os, const LivesCase& c) { return os << c.Name; }
};

class LivesTest : public LevelTest, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(LivesTest, PlayerPathTakesFromTheFrontBotPathFromTheBack) {
    const LivesCase& c = GetParam();
    LevelManager& level = Make();
    for (std::size_t i = 0; i < c.ByPlayer.size(); ++i) {
        HeroHide.Raise();
        LoseWave(c.ByPlayer[i]);
        ASSERT_EQ(Lifes.size(), i + 1);
        EXPECT_EQ(Lifes[i], c.After[i]) << "failure " << i;
        EXPECT_EQ(Battle.Save.WaveIndex, 0); // the lost wave is fought again
    }
    EXPECT_TRUE(level.IsGameOver());
    // Three waves are lost but only two report it: the third takes the last life and ends the
    // level with "finished Lose" instead.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "lost wave"), 2);
    EXPECT_EQ(Log.back(), "finished Lose");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, LivesTest,
    ::testing::Values(LivesCase{"PlayerThenBot",
                                {true, false, true},
                                {{false, true, true}, {false, true, false}, {false, false, false}}},
                      LivesCase{"BotOnly",
                                {false, false, false},
                                {{true, true, false}, {true, false, false}, {false, false, false}}},
                      LivesCase{"PlayerOnly",
                                {true, true, true},
                                {{false, true, true}, {false, false, true}, {false, false, false}}}),
    [](const auto& p) { return std::string(p.param.Name); });

TEST_F(LevelTest, LosingALifeWhenNoneIsLeftChangesNothingButStillTellsListeners) {
    // Must precede Make, where the lives are created. The first call below takes the only life and
    // the second finds none, yet both raise OnUpdateLifes.
    Game.LifesCount = 1;
    LevelManager& level = Make();
    level.DecreaseLifes(true);
    level.DecreaseLifes(false);
    ASSERT_EQ(Lifes.size(), 2u);
    EXPECT_EQ(Lifes[1], std::vector<bool>{false});
    EXPECT_TRUE(level.HasNoLifes());
}

TEST_F(LevelTest, WinningTheLastWaveWinsTheLevelWithItsBookkeeping) {
    Battle.Save.WinStreak = 2;
    Battle.Save.LoseStreak = 3;
    Battle.Save.LastPlayedLevelIndex = 2;
    Battle.Save.CompletedLevels = {0, 1};
    Battle.Save.AnalyticsData->Attempts = 4;
    LevelManager& level = Make();
    Log.clear();

    for (int wave = 0; wave < 4; ++wave) {
        HeroHide.Raise();
        KillWave();
    }

    // The last wave logs no "won wave": winning it ends the level, and the global event comes
    // before the manager's own.
    EXPECT_EQ(Log, (std::vector<std::string>{"wave 0/4", "start", "won wave", "wave 1/4", "start", "won wave",
                                             "wave 2/4", "start", "won wave", "wave 3/4", "start",
                                             "game over Win", "finished Win"}));
    EXPECT_TRUE(level.IsGameOver());
    EXPECT_EQ(Battle.Save.WaveIndex, 4);
    EXPECT_EQ(Battle.Save.WinStreak, 3);
    EXPECT_EQ(Battle.Save.LoseStreak, 0);
    EXPECT_EQ(Battle.Save.CompletedLevels, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(Battle.Save.ShowNewBiomeAnimation);
    const AnalyticsData& a = *Battle.Save.AnalyticsData;
    EXPECT_FALSE(a.IsLevelStarted);
    EXPECT_TRUE(a.LevelWasWon);
    EXPECT_FALSE(a.LevelWasFailed);
    // A win puts the attempts back to 1, whatever the count before, here 4; a loss adds one.
    EXPECT_EQ(a.Attempts, 1);

    // A level ends once.
    level.Win();
    level.Lose();
    EXPECT_EQ(Log.back(), "finished Win");
    EXPECT_EQ(Battle.Save.WinStreak, 3);
}

TEST_F(LevelTest, WinningACompletedLevelAgainDoesNotAnnounceANewBiome) {
    Battle.Save.LastPlayedLevelIndex = 1;
    Battle.Save.CompletedLevels = {0, 1};
    LevelManager& level = Make();
    // Win is called directly, with no wave fought, as only the bookkeeping is checked. Level 1 is
    // already in the list, so it is not added twice.
    level.Win();
    EXPECT_EQ(Battle.Save.CompletedLevels, (std::vector<std::int32_t>{0, 1}));
    EXPECT_FALSE(Battle.Save.ShowNewBiomeAnimation);
    EXPECT_EQ(Battle.Save.AnalyticsData->Attempts, 1);
}

TEST_F(LevelTest, LosingTheLastLifeLosesTheLevelWithItsBookkeeping) {
    Game.LifesCount = 1;
    Battle.Save.WinStreak = 5;
    Battle.Save.LoseStreak = 1;
    Battle.Save.AnalyticsData->Attempts = 2;
    LevelManager& level = Make();
    HeroHide.Raise();
    KillWave(); // wave 0 won
    Log.clear();

    HeroHide.Raise();
    LoseWave(false);

    // With a single life the first lost wave ends the level, so "lost wave" is not logged and the
    // wave index stays at 1.
    EXPECT_EQ(Log, (std::vector<std::string>{"wave 1/4", "start", "game over Lose", "finished Lose"}));
    EXPECT_EQ(Battle.Save.WaveIndex, 1);
    EXPECT_EQ(Battle.Save.WinStreak, 0);
    EXPECT_EQ(Battle.Save.LoseStreak, 2);
    const AnalyticsData& a = *Battle.Save.AnalyticsData;
    EXPECT_FALSE(a.IsLevelStarted);
    EXPECT_TRUE(a.LevelWasFailed);
    EXPECT_FALSE(a.LevelWasWon);
    EXPECT_EQ(a.Attempts, 3);
    EXPECT_TRUE(Battle.Save.CompletedLevels.empty());

    level.Win();
    EXPECT_EQ(Log.back(), "finished Lose");
    EXPECT_EQ(Battle.Save.LoseStreak, 2);
}

// Level index → the coefficients and the front enemy of wave 2 (12 health, 3 attack as authored) that the
// fight meets, with 5 main and 3 looped levels and a cycle damage coefficient of 0.5.
struct LoopCase {
    int LevelIndex;
    float Hp, Damage;
    // Products are cut to whole numbers: 3 attack × 1.5 = 4.5 gives 4, and 3 × 2.5 = 7.5 gives 7,
    // while 12 health × 3 gives 36.
    int Health, Attack;
};

class LoopedLevelTest : public LevelTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopedLevelTest, EnemiesOfTheLoopedLevelsGrowWithEachCycle) {
    const LoopCase& c = GetParam();
    Levels.BiomeCycleDamageCoefficient = 0.5f;
    // Only the levels the cases reach get the two-enemy wave: index 3 is Levels[3], 5 and 11 are
    // LoopedLevels[0], and 7 is LoopedLevels[2]. A new case that reaches another level needs its
    // wave replaced here too, or the size check below fails.
    Levels.LoopedLevels[0].Waves[2] = Wave(Plain, {{12, 3}, {25, 1}});
    Levels.LoopedLevels[2].Waves[2] = Wave(Plain, {{12, 3}, {25, 1}});
    Levels.Levels[3].Waves[2] = Wave(Plain, {{12, 3}, {25, 1}});
    Battle.Save.LastPlayedLevelIndex = c.LevelIndex;
    LevelManager& level = Make();
    EXPECT_FLOAT_EQ(level.GetEnemyHPCoefficient(), c.Hp);
    EXPECT_FLOAT_EQ(level.GetEnemyDamageCoefficient(), c.Damage);
    Battle.Save.WaveIndex = 2;
    HeroHide.Raise();
    ASSERT_EQ(Fight.PlayerEnemies().size(), 2u);
    EXPECT_EQ(Fight.PlayerEnemies()[0]->Health(), c.Health);
    EXPECT_EQ(Fight.PlayerEnemies()[0]->Attack(), c.Attack);
    EXPECT_EQ(Fight.PlayerEnemies()[1]->Health(), static_cast<int>(c.Hp * 25.0f));
    // The authored wave keeps its values for the next cycle.
    const auto& authored = c.LevelIndex < 5 ? Levels.Levels[3] : Levels.LoopedLevels[(c.LevelIndex - 5) % 3];
    // Were the authored 12 overwritten with 24, the next cycle would multiply a value that had
    // already been raised.
    EXPECT_EQ(authored.Waves[2].Enemies[0].Health, 12);
    EXPECT_EQ(authored.Waves[2].Enemies[0].Attack, 3);
}

INSTANTIATE_TEST_SUITE_P(Cycles, LoopedLevelTest,
                         ::testing::Values(LoopCase{3, 1.0f, 1.0f, 12, 3},    // a main level: as authored
                                           LoopCase{5, 2.0f, 1.5f, 24, 4},    // the first looped level
                                           LoopCase{7, 2.0f, 1.5f, 24, 4},    // the last of the first cycle
                                           LoopCase{11, 3.0f, 2.5f, 36, 7})); // the third cycle

} // namespace
} // namespace Game
