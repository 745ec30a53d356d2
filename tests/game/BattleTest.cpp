/*
 * Plays battles on the shipped content from the first shop to the end of a level and checks what
 * they leave behind in the save, the lives and the events. A test prepares Save, then calls Build,
 * Start and Place in that order, and lets PlayToTheEnd alternate between shop and fight. Build
 * also subscribes to the game-over and wave-end events, whose arguments pile up in GameOvers and
 * WaveEnds for comparison. The last test stops early instead and compares the opponent's towers
 * and enemies with it switched on and off.
 */
#include "game/battle/Battle.h"

#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "tests/support/ShippedContent.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using namespace Game;

const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// A battle on the shipped content, as the scene would build it.
struct ShippedBattle : ::testing::Test {

    void Build() { Build(*Config); }
    // The order is fixed by what each step needs: the setup takes the cash manager, the battle
    // takes the setup, and the wave event belongs to the battle's level. Each call adds its
    // subscriptions to `subs`, so a second Build without clearing them would record every game
    // over twice.
    void Build(const GameConfig& config, bool botEnabled = true) {
        Cash = std::make_unique<Core::CashManager>(Save, config.CurrenciesSettings, Engine::NullLogger());
        BattleSetup setup = TestSupport::ShippedBattleSetup(config, Save, *Cash, Global, 3);
        setup.BotEnabled = botEnabled;
        BattlePtr = std::make_unique<Battle>(setup);
        subs.Add(Global.OnGameOver.Subscribe(
            [this](const Core::GameOverEvent& e) { GameOvers.push_back(e.GameOverType); }));
        subs.Add(BattlePtr->Level->OnFinishWave.Subscribe([this](bool ok) { WaveEnds.push_back(ok); }));
    }

    // The overrides are set before the item goes into the slot, so the tower stands there with
    // these numbers from the start. `slot` is not range-checked, and a slot that refuses the item
    // fails the test.
    void Place(bool bot, int slot, TowerTypes type, int health, int attack) {
        Item item(BattlePtr->Context, *Config->GetTowerOfType(type), bot);
        item.HealthOverride = health;
        item.AttackOverride = attack;
        ASSERT_TRUE(BattlePtr->Board->GetActualTowers(bot)[static_cast<std::size_t>(slot)]->TryToSetupItem(
            item, bot));
    }

    // A file that can't be read yields empty text, on which the parser throws, so the test fails
    // here and not later on missing keys.
    static nlohmann::json ReadJson(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }

    // Plays rounds until the level ends; false if a round stalls.
    bool PlayToTheEnd() {
        Battle& b = *BattlePtr;
        // At most 50 rounds, so a level that never ends makes the result false instead of looping
        // forever.
        for (int round = 0; round < 50 && !b.IsGameOver(); ++round) {
            if (!TestSupport::StartFight(b))
                return false;
            // A fight is over when the level ends or the battle is back in the shop. The limit of
            // 120 * 600 = 72,000 keeps a stalled one from hanging the test.
            const bool ended =
                b.RunUntil([&] { return b.IsGameOver() || b.Phase() == BattlePhase::Shop; }, 120L * 600);
            if (!ended)
                return false;
        }
        return b.IsGameOver();
    }

    const GameConfig* Config = &TestSupport::ShippedConfig();
    const BoardLayout* Layout = &TestSupport::ShippedLayout();
    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    std::unique_ptr<Battle> BattlePtr;
    std::vector<GameOverType> GameOvers;
    std::vector<bool> WaveEnds;
    // Declared last and so destroyed first, before the battle and Global whose events it
    // subscribes to.
    Engine::SubscriptionSet subs;
};

} // namespace

TEST_F(ShippedBattle, AStrongBoardWinsTheWholeFirstLevel) {
    Save.CompletedLevels.clear();
    Build();
    BattlePtr->Start();
    // Both sides get a tower far stronger than the first level needs, so the result doesn't hang
    // on random draws.
    Place(false, 0, TowerTypes::Paladin, 500, 40);
    Place(true, 0, TowerTypes::Paladin, 500, 40);
    ASSERT_TRUE(PlayToTheEnd());

    const int waves = BattlePtr->Level->WavesCount();
    EXPECT_GE(waves, 5);
    EXPECT_EQ(BattlePtr->Result(), GameOverType::Win);
    EXPECT_EQ(GameOvers, std::vector<GameOverType>{GameOverType::Win});
    // Every wave but the last returns to the shop; the last one ends the level instead.
    EXPECT_EQ(WaveEnds, std::vector<bool>(static_cast<std::size_t>(waves - 1), true));
    // With 5 waves, for instance, there are four successful wave ends, then the win, and the index
    // stands at 5.
    EXPECT_EQ(Save.WaveIndex, waves);
    EXPECT_EQ(Save.WinStreak, 1);
    EXPECT_EQ(Save.LoseStreak, 0);
    EXPECT_EQ(Save.CompletedLevels, std::vector<int>{0});
    EXPECT_TRUE(Save.ShowNewBiomeAnimation);
    EXPECT_EQ(BattlePtr->Level->GetLifes(), std::vector<bool>(3, true));
    EXPECT_GT(Save.PlayerData->LeaderboardValue, 0);
}

TEST_F(ShippedBattle, AnEmptyBoardLosesEveryLifeOnTheFirstWave) {
    // A Royal tower that gains nothing from wave to wave, so the first wave is lost every time.
    nlohmann::json towers = ReadJson(ContentDir / "towers.json");
    // Only the copy in memory is changed; it replaces towers.json for this one load, and the file
    // on disk stays as it is.
    for (auto& t : towers["Towers"])
        if (t["Type"] == "RoyalTower") {
            t["HP"] = 0;
            t["ATK"] = 0;
        }
    auto weak = LoadGameConfig(ContentDir, {{"towers.json", towers}});
    ASSERT_TRUE(weak.Config) << weak.Errors.front();
    // Starts above zero so that the reset by the loss can be seen.
    Save.WinStreak = 4;
    // Past the tutorial, so the shop's time runs out and the empty board fights.
    Save.TutorialCompleted = true;
    Build(*weak.Config);
    BattlePtr->Start();
    Tower* royal = BattlePtr->Board->RoyalTower();
    // The tower is already standing, so the changed item takes effect only through
    // UpdateParameters.
    royal->GetItem()->HealthOverride = 1;
    royal->GetItem()->AttackOverride = 0;
    royal->UpdateParameters();
    ASSERT_TRUE(PlayToTheEnd());

    EXPECT_EQ(BattlePtr->Result(), GameOverType::Lose);
    EXPECT_EQ(GameOvers, std::vector<GameOverType>{GameOverType::Lose});
    // Three lives go, but only two lost waves are reported: the third loss ends the level and
    // raises the game-over event instead.
    EXPECT_EQ(WaveEnds, (std::vector<bool>{false, false}));
    EXPECT_EQ(Save.WaveIndex, 0) << "a lost wave is fought again";
    EXPECT_EQ(Save.WinStreak, 0);
    EXPECT_EQ(Save.LoseStreak, 1);
    EXPECT_TRUE(Save.CompletedLevels.empty());
    EXPECT_EQ(BattlePtr->Level->GetLifes(), std::vector<bool>(3, false));
}

// The opponent plays its own deck in the shop and sends its enemies; switched off, it does neither.
TEST_F(ShippedBattle, AnOpponentSittingOutNeitherBuysNorSendsEnemies) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "bot on" : "bot off");
        // A new save for each run, so the second one doesn't inherit anything the first changed.
        Save = SaveData{};
        Save.TutorialCompleted = true;
        Build(*Config, enabled);
        Battle& b = *BattlePtr;
        b.Start();
        Place(false, 0, TowerTypes::Paladin, 500, 40);
        // The condition is never true, so this runs through the full limit of 600 and gives the
        // opponent time to buy.
        b.RunUntil([] { return false; }, 120 * 5);
        int botTowers = 0;
        for (const LevelSlot* slot : b.Board->GetActualTowers(true))
            botTowers += slot->GetTower() ? 1 : 0;
        EXPECT_EQ(botTowers > 0, enabled);
        ASSERT_TRUE(TestSupport::PressFight(b));
        ASSERT_TRUE(b.RunUntil([&] { return b.Phase() == BattlePhase::Fight; }, 120 * 30));
        EXPECT_EQ(!b.Fight->BotEnemies().empty(), enabled);
        // Subscriptions go first, then the battle, because the next Build replaces Cash while an
        // old battle would still be using it. Global outlives both runs, so handlers left on it
        // would fire again in the second.
        subs.Clear();
        BattlePtr.reset();
    }
}
