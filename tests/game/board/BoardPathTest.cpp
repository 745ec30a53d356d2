// Enemies on the authored board: they enter at the extra slot, pass free and dead slots, meet the
// occupied ones from the highest index down and end at the Royal tower, on each row's own path.
#include "BoardTestSupport.h"
#include "game/battle/Enemy.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

using Testing::TestBoard;

BoardLayout AuthoredBoard() {
    BoardLayoutLoadResult loaded = LoadBoardLayout(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    EXPECT_TRUE(loaded.Errors.empty());
    return loaded.Layout ? *loaded.Layout : BoardLayout{};
}

class EnemiesOnTheBoard : public ::testing::Test {
protected:
    EnemiesOnTheBoard() {
        board.battle.FightSettings.SplineStartPoint = 14.0f;
        board.battle.FightSettings.OffsetForFirstEnemy = 0.5f;
        physics = board.battle.Frames.OnPhysics.Subscribe([this](float dt) {
            for (auto& [enemy, bot] : enemies) {
                enemy->IncreaseSpeed(); // the fight loop's charge
                enemy->Move(dt);
            }
            board.holder->GetTriggerSpace(false).Update();
            board.holder->GetTriggerSpace(true).Update();
        });
        fights = board.battle.Events.EnemyOnFight.Subscribe([this](Enemy& enemy, Tower& tower) {
            met.push_back(Describe(enemy, tower));
            // A row tower falls at once and the enemy charges again; at the Royal tower it stays.
            if (&tower == board.holder->RoyalTower())
                return;
            board.Kill(tower);
            enemy.StepBackForNextAttack();
        });
    }

    void Spawn(bool bot) {
        auto enemy = CreateEnemy(board.battle.Context, enemyConfig);
        enemy->Init(EnemyData{&enemyConfig, 10, 1});
        const FightSystemSettingsSO& f = board.battle.FightSettings;
        enemy->SetMovePath(board.holder->GetPath(bot), f.SplineStartPoint + f.OffsetForFirstEnemy);
        board.holder->GetTriggerSpace(bot).AddMover(&enemy->Collider());
        enemies.emplace_back(std::move(enemy), bot);
    }

    std::string Describe(const Enemy& enemy, const Tower& tower) const {
        const bool bot = enemies.front().first.get() != &enemy;
        if (&tower == board.holder->RoyalTower())
            return std::string(bot ? "B" : "P") + ":R";
        for (std::size_t i = 0; i < 6; ++i)
            if (board.Slot(static_cast<int>(i), bot).GetTower() == &tower)
                return std::string(bot ? "B" : "P") + ":" + std::to_string(i);
        return "?";
    }

    std::unique_ptr<Testing::TowerRecord> record = TestBoard::Record(TowerTypes::Chest, "Chest");
    TestBoard board{AuthoredBoard()};
    EnemySettingsSO enemyConfig;
    std::vector<std::pair<std::unique_ptr<Enemy>, bool>> enemies;
    std::vector<std::string> met;
    Engine::Subscription physics;
    Engine::Subscription fights;
};

TEST_F(EnemiesOnTheBoard, MeetTheOccupiedSlotsFromTheExtraSlotToTheRoyalTower) {
    board.Place(*record, 3);
    board.Place(*record, 1);
    board.Place(*record, 4, true);
    board.holder->OnOpenExtraBotTowerSlot();
    board.Place(*record, 5, true);
    // The player's extra slot holds nothing and is closed: it is walked past.
    board.battle.Events.FightButtonOnFightClick.Raise();
    board.events.StartWave.Raise();
    Spawn(false);
    Spawn(true);
    board.battle.Frames.RunUntil([&] { return met.size() >= 6; }, 120 * 60);

    std::vector<std::string> player, bot;
    for (const std::string& m : met)
        (m[0] == 'P' ? player : bot).push_back(m);
    EXPECT_EQ(player, (std::vector<std::string>{"P:3", "P:1", "P:R"}));
    EXPECT_EQ(bot, (std::vector<std::string>{"B:5", "B:4", "B:R"}));
}

} // namespace
} // namespace Game
