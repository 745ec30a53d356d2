// The factory's choice of class per type, and the effects' debug lines as written to the debug channel.
#include "game/battle/towers/CastIronTower.h"
#include "game/battle/towers/ChameleonTower.h"
#include "game/battle/towers/ChestTower.h"
#include "game/battle/towers/CommanderTower.h"
#include "game/battle/towers/DynamiteTower.h"
#include "game/battle/towers/FlowerTower.h"
#include "game/battle/towers/GlassTower.h"
#include "game/battle/towers/GuardianTower.h"
#include "game/battle/towers/HydraTower.h"
#include "game/battle/towers/LadderTower.h"
#include "game/battle/towers/MonkTower.h"
#include "game/battle/towers/PaladinTower.h"
#include "game/battle/towers/ProfessorIronTower.h"
#include "game/battle/towers/RoyalTower.h"
#include "game/battle/towers/SlugTower.h"
#include "game/battle/towers/SnakeTower.h"
#include "game/battle/towers/SquireTower.h"
#include "game/battle/towers/StargazerTower.h"
#include "game/battle/towers/TreasurerTower.h"
#include "game/config/GameConfig.h"
#include "game/towers/RosterTestSupport.h"

#include <gtest/gtest.h>
#include <typeindex>

namespace Game::Testing {
namespace {

template <class TRecord, class TTower>
std::pair<std::unique_ptr<TowerSettingsSO>, std::type_index> Expect(TowerTypes type) {
    auto record = std::make_unique<TRecord>();
    record->Type = type;
    record->Name = TowerTypesTable.Name(type);
    return {std::move(record), std::type_index(typeid(TTower))};
}

TEST(TowerFactoryTest, BuildsTheClassOfEachRecordsType) {
    RosterBoard board;
    std::vector<std::pair<std::unique_ptr<TowerSettingsSO>, std::type_index>> cases;
    cases.push_back(Expect<ChestTowerSettingsSO, ChestTower>(TowerTypes::Chest));
    cases.push_back(Expect<TreasurerTowerSettingsSO, TreasurerTower>(TowerTypes::Treasurer));
    cases.push_back(Expect<GuardianTowerSettingsSO, GuardianTower>(TowerTypes::Guardian));
    cases.push_back(Expect<LadderTowerSettingsSO, LadderTower>(TowerTypes::Ladder));
    cases.push_back(Expect<GlassTowerSettingsSO, GlassTower>(TowerTypes::Glass));
    cases.push_back(Expect<PaladinTowerSettingsSO, PaladinTower>(TowerTypes::Paladin));
    cases.push_back(Expect<MonkTowerSettingsSO, MonkTower>(TowerTypes::Monk));
    cases.push_back(Expect<SquireTowerSettingsSO, SquireTower>(TowerTypes::Squire));
    cases.push_back(Expect<ChameleonTowerSettingsSO, ChameleonTower>(TowerTypes::Chameleon));
    cases.push_back(Expect<CommanderTowerSettingsSO, CommanderTower>(TowerTypes::Commander));
    cases.push_back(Expect<FlowerTowerSettingsSO, FlowerTower>(TowerTypes::Flower));
    cases.push_back(Expect<HydraTowerSettingsSO, HydraTower>(TowerTypes::Hydra));
    cases.push_back(Expect<SlugTowerSettingsSO, SlugTower>(TowerTypes::Slug));
    cases.push_back(Expect<StargazerTowerSettingsSO, StargazerTower>(TowerTypes::Stargazer));
    cases.push_back(Expect<CastIronTowerSettingsSO, CastIronTower>(TowerTypes::CastIron));
    cases.push_back(Expect<SnakeTowerSettingsSO, SnakeTower>(TowerTypes::Snake));
    cases.push_back(Expect<ProfessorTowerSettingsSO, ProfessorIronTower>(TowerTypes::Professor));
    cases.push_back(Expect<DynamiteTowerSettingsSO, DynamiteTower>(TowerTypes::Dynamite));
    cases.push_back(Expect<RoyalTowerSettingsSO, RoyalTower>(TowerTypes::RoyalTower));
    for (const auto& [record, expected] : cases) {
        std::unique_ptr<Tower> tower = CreateTower(board.roster, *record);
        ASSERT_NE(tower, nullptr) << record->Name;
        EXPECT_EQ(std::type_index(typeid(*tower)), expected) << record->Name;
        EXPECT_EQ(&tower->Config(), record.get());
    }
    SellingTowerSettingsSO selling;
    selling.Type = TowerTypes::Selling;
    EXPECT_EQ(CreateTower(board.roster, selling), nullptr);
}

TEST(TowerFactoryTest, ARecordWithoutItsTypesFieldsIsLoggedAndBuiltPlain) {
    RosterBoard board;
    std::vector<std::string> errors;
    board.battle.Log.SetSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error)
            errors.emplace_back(line);
    });
    TowerSettingsSO plain;
    plain.Type = TowerTypes::Paladin;
    plain.Name = "Odd";
    std::unique_ptr<Tower> tower = CreateTower(board.roster, plain);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(std::type_index(typeid(*tower)), std::type_index(typeid(Tower)));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0],
        "Tower record \"Odd\" of type Paladin carries no fields of its type; it is built as a plain tower");
}

// The shipped records as loading makes them: each builds its own class, none falls back to a plain
// tower with an error line.
TEST(TowerFactoryTest, EveryLoadedRecordBuildsItsTowerWithoutComplaint) {
    const auto loaded = LoadGameConfig(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    ASSERT_TRUE(loaded.Config) << loaded.Errors.front();
    RosterBoard board;
    std::vector<std::string> errors;
    board.battle.Log.SetSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error)
            errors.emplace_back(line);
    });
    ASSERT_EQ(loaded.Config->AllTowersList.Towers.size(), TowerTypesTable.Size());
    for (const TowerSettingsSO* record : loaded.Config->AllTowersList.Towers) {
        std::unique_ptr<Tower> tower = CreateTower(board.roster, *record);
        if (record->Type == TowerTypes::Selling) {
            EXPECT_EQ(tower, nullptr);
            continue;
        }
        ASSERT_NE(tower, nullptr) << record->Name;
        EXPECT_NE(std::type_index(typeid(*tower)), std::type_index(typeid(Tower))) << record->Name;
        EXPECT_EQ(&tower->Config(), record);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(TowerFactoryTest, ANumberOutsideTheEnumerationBuildsNothingAndSaysSo) {
    RosterBoard board;
    std::vector<std::string> errors;
    board.battle.Log.SetSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Error)
            errors.emplace_back(line);
    });
    TowerSettingsSO odd;
    odd.Type = static_cast<TowerTypes>(20);
    odd.Name = "Odd";
    EXPECT_EQ(CreateTower(board.roster, odd), nullptr);
    EXPECT_EQ(errors, std::vector<std::string>{"Tower record \"Odd\" has an unknown type 20"});
}

TEST(TowerDebugLinesTest, EffectsWriteTheirLinesOnlyWhenTheDebugChannelIsOn) {
    RosterBoard board;
    auto chest = MakeRecord<ChestTowerSettingsSO>(TowerTypes::Chest, "Chest");
    Tower& c = board.Place(*chest, 0, false, 1);
    std::vector<std::string>& lines = board.debugLines;
    board.battle.Log.SetSink([&](Engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    c.OnStartWave();
    EXPECT_TRUE(lines.empty());
    board.CaptureDebug();
    board.battle.RunSeconds(1.25f);
    c.OnStartWave();
    EXPECT_EQ(lines, std::vector<std::string>{
                         "1.25: Эффект Старта Волны: Chest: Близко к королевской, поэтому +2*2 жетонов"});
}

TEST(TowerDebugLinesTest, LinesCarryTheirArgumentsInTheOrderOfTheFormula) {
    RosterBoard board;
    auto guardian = MakeRecord<GuardianTowerSettingsSO>(TowerTypes::Guardian, "Guardian");
    auto squire = MakeRecord<SquireTowerSettingsSO>(TowerTypes::Squire, "Squire");
    auto glass = MakeRecord<GlassTowerSettingsSO>(TowerTypes::Glass, "Glass");
    auto castIron = MakeRecord<CastIronTowerSettingsSO>(TowerTypes::CastIron, "CastIron");
    auto selling = MakeRecord<SellingTowerSettingsSO>(TowerTypes::Selling, "Sell");
    board.battle.PlayerUpgrades.SetDeathCoefficient(1.5f);
    Tower& g = board.Place(*guardian, 0);
    Tower& s = board.Place(*squire, 1);
    Tower& gl = board.Place(*glass, 0, true, 0, Stats{20, 10});
    board.Place(*castIron, 2, true, 0, Stats{10, 3});
    std::vector<std::string>& lines = board.CaptureDebug();
    board.Kill(g);
    board.battle.Events.SkillsSystemOnUseSkill.Raise(SkillTypes::Blessing);
    board.Kill(gl);
    board.Slot(2, true).TryToSetupItem(Item(board.battle.Context, selling->Config, true), true);
    (void)s;
    const std::vector<std::string> expected = {
        "0.00: Эффект Смерти Юнита: Guardian: Squire добавляем временно атаку на 1.5 * 1 * 1",
        "0.00: Эффект Смерти Юнита: Guardian: Squire добавляем временно ХП на 1.5 * 1 * 1",
        "0.00: Эффект Смерти Юнита: Guardian: Royal добавляем временно атаку на 1.5 * 1 * 1 * 2",
        "0.00: Эффект Смерти Юнита: Guardian: Royal добавляем временно ХП на 1.5 * 1 * 1 * 2",
        "0.00: Эффект скилла Blessing: Squire: +1*1 постоянного урона себе",
        "0.00: Эффект скилла Blessing: Squire: +1*1 постоянного HP себе",
        "0.00: Эффект Смерти: Glass: +1 * 20% от 10 в качестве временного урона королевской башне",
        "On Delete: Health: 10",
        "On Delete: Attack: 3",
        "0.00: Эффект Удаления Башни: CastIron: Раскидываем другим башням по 5 HP и 1 ATK",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace Game::Testing
