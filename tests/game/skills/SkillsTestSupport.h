#pragma once
// A skills system over a real board and fight system in a few lines: the board's towers record the
// skill uses they receive, the fight system's end of a wave reaches the level's finish event as the
// level manager would, and each skill acts through the tower type the authored content gives it.
#include "../board/BoardTestSupport.h"
#include "game/battle/Enemy.h"
#include "game/battle/fight/FightSystem.h"
#include "game/battle/skills/SkillsSystem.h"
#include "game/battle/towers/TowerRosterEvents.h"
#include "game/bot/BotSystem.h"
#include "game/config/EnemySettingsSO.h"
#include "game/config/SkillSettingsSO.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Testing {

class ProbeTower final : public Tower {
public:
    using Tower::Tower;
    void OnUseActiveSkill(SkillTypes type) override { Uses.push_back(type); }
    std::vector<SkillTypes> Uses;
};

struct SkillsBench {
    explicit SkillsBench(bool botEnabled = false) {
        Bot.SetEnabled(botEnabled);
        Plain.SetEnemyKey("plain");
        Board = std::make_unique<LevelTowersHolder>(
            Battle.Context, Layout, Royal->Config,
            BoardDependencies{GameSettings, [](const Core::Cost&) { return true; },
                              [this](const BattleContext& context, const TowerSettingsSO& config) {
                                  auto tower = std::make_unique<ProbeTower>(context, config);
                                  Created.push_back(tower.get());
                                  return tower;
                              },
                              Foreign.Sources()});
        Fight = std::make_unique<FightSystem>(
            Battle.Context, FightSystemLinks{{Board->GetPath(false), Board->GetTriggerSpace(false)},
                                             {Board->GetPath(true), Board->GetTriggerSpace(true)},
                                             Board->GetRoyalTowerSlot().OnRoyalTowerDeath,
                                             Battle.Frames.OnPhysics,
                                             Bot,
                                             Battle.Save});
        // The level goes on after every wave.
        FightEnd =
            Fight->OnFinishWave.Subscribe([this](bool success, bool) { Foreign.FinishWave.Raise(success); });

        GrowingHead.Type = SkillTypes::GrowingHead;
        GrowingHead.TargetTowerType = TowerTypes::Hydra;
        Prayer.Type = SkillTypes::Prayer;
        Prayer.TargetTowerType = TowerTypes::Monk;
        Blessing.Type = SkillTypes::Blessing;
        Blessing.TargetTowerType = TowerTypes::Stargazer;
        PoisonCloud.Type = SkillTypes::PoisonCloud;
        PoisonCloud.TargetTowerType = TowerTypes::Snake;
        Explosion.Type = SkillTypes::Explosion;
        Explosion.TargetTowerType = TowerTypes::Dynamite;
        for (SkillSettingsSO* skill : AllSkills())
            skill->ReloadCooldown = 10;
    }

    std::vector<SkillSettingsSO*> AllSkills() {
        return {&GrowingHead, &Prayer, &Blessing, &PoisonCloud, &Explosion};
    }

    // Builds the skills system; records may be changed until then.
    SkillsSystem& Build() {
        std::vector<const SkillSettingsSO*> records;
        for (SkillSettingsSO* skill : AllSkills())
            records.push_back(skill);
        Skills = std::make_unique<SkillsSystem>(
            Battle.Context, SkillsSystemLinks{records, *Board, *Fight, Foreign.StartWave, Foreign.FinishWave,
                                              &LevelFinished, SkillTowerEventsOf(Roster)});
        return *Skills;
    }

    // A tower of the type with the given card stats on a slot of one row.
    ProbeTower* Place(TowerTypes type, int index, bool bot = false, int health = 20, int attack = 3) {
        Records.push_back(MakeTowerRecord(type, "t" + std::to_string(Records.size()), {{health, attack}},
                                          {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}}));
        LevelSlot& slot = *Board->GetActualTowers(bot)[static_cast<std::size_t>(index)];
        slot.Open();
        slot.TryToSetupItem(Item(Battle.Context, Records.back()->Config, bot), bot);
        return static_cast<ProbeTower*>(slot.GetTower());
    }
    ProbeTower* RoyalTower() const { return static_cast<ProbeTower*>(Board->RoyalTower()); }

    // Spawns the wave (health, attack per enemy) and starts it as the level manager would.
    void StartFight(std::vector<std::pair<int, int>> enemies) {
        WaveData wave;
        for (auto [health, attack] : enemies)
            wave.Enemies.push_back(EnemyData{&Plain, health, attack});
        Fight->StartWave(wave);
        Foreign.StartWave.Raise();
    }

    void Seconds(float seconds) { Battle.RunSeconds(seconds); }

    TestBattle Battle;
    GlobalGameSettingsSO GameSettings;
    ForeignEvents Foreign;
    Engine::Event<GameOverType> LevelFinished;
    TowerRosterEvents Roster;
    BoardLayout Layout = MakeBoardLayout(6, 6);
    std::unique_ptr<TowerRecord> Royal =
        MakeTowerRecord(TowerTypes::RoyalTower, "Royal", {{50, 2}}, {{5, 0, 0}});
    std::vector<std::unique_ptr<TowerRecord>> Records;
    std::vector<ProbeTower*> Created;
    BotSystem Bot;
    EnemySettingsSO Plain;
    std::unique_ptr<LevelTowersHolder> Board;
    std::unique_ptr<FightSystem> Fight;
    Engine::Subscription FightEnd;

    GrowingHeadSkillSettingsSO GrowingHead;
    PrayerSkillSettingsSO Prayer;
    BlessingSkillSettingsSO Blessing;
    PoisonCloudSkillSettingsSO PoisonCloud;
    ExplosionSkillSettingsSO Explosion;
    std::unique_ptr<SkillsSystem> Skills;
};

} // namespace Game::Testing
