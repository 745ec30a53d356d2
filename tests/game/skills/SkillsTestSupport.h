#pragma once
// A skills system over a real board and fight system in a few lines: the board's towers record the
// skill uses they receive, the fight system's end of a wave reaches the level's finish event as the
// level manager would, and each skill acts through the tower type the authored content gives it.
#include "../board/BoardTestSupport.h"
#include "game/battle/Enemy.h"
#include "game/battle/fight/FightSystem.h"
#include "game/battle/skills/SkillsSystem.h"
#include "game/battle/towers/RosterContext.h"
#include "game/battle/towers/TowerFactory.h"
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
    // rosterTowers: the board builds the roster's tower classes instead of probes.
    explicit SkillsBench(bool botEnabled = false, bool rosterTowers = false) {
        Bot.SetEnabled(botEnabled);
        Plain.SetEnemyKey("plain");
        Board = std::make_unique<LevelTowersHolder>(
            Battle.Context, Layout, Royal->Config,
            BoardDependencies{
                GameSettings, [](const Core::Cost&) { return true; },
                rosterTowers ? MakeTowerFactory(RosterTowers)
                             : TowerFactory([](const BattleContext& context, const TowerSettingsSO& config) {
                                   return std::make_unique<ProbeTower>(context, config);
                               }),
                Sources()});
        RosterTowers.Board = Board.get();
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
                                              LevelFinished, SkillTowerEventsOf(Roster)});
        return *Skills;
    }

    // A tower of the type with the given card stats on a slot of one row.
    ProbeTower* Place(TowerTypes type, int index, bool bot = false, int health = 20, int attack = 3) {
        Records.push_back(MakeTowerRecord(type, "t" + std::to_string(Records.size()), {{health, attack}},
                                          {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}}));
        return static_cast<ProbeTower*>(PlaceRecord(Records.back()->Config, index, bot));
    }
    Tower* PlaceRecord(const TowerSettingsSO& config, int index, bool bot = false) {
        LevelSlot& slot = *Board->GetActualTowers(bot)[static_cast<std::size_t>(index)];
        slot.Open();
        slot.TryToSetupItem(Item(Battle.Context, config, bot), bot);
        return slot.GetTower();
    }
    // A record of the roster's derived type T with its card.
    template <class T> T& RosterRecord(TowerTypes type, int health, int attack) {
        auto record = std::make_shared<std::pair<Card, T>>();
        Card& card = record->first;
        T& config = record->second;
        const std::string key = "r" + std::to_string(Kept.size());
        card.SetCardKey(key);
        card.Tower = &config;
        CardLevelData level;
        level.Parameters = {{CardUpgradeParameterTypes::HP, health},
                            {CardUpgradeParameterTypes::Attack, attack}};
        card.MetaLevelsData.push_back(level);
        config.Type = type;
        config.Name = key;
        config.SetTowerKey(key);
        config.Card = &card;
        config.Upgrades.resize(3);
        for (TowerUpgrade& step : config.Upgrades)
            step.RequiredExp = 5;
        Kept.push_back(record);
        return config;
    }
    ProbeTower* RoyalTower() const { return static_cast<ProbeTower*>(Board->RoyalTower()); }
    // The board listens to the level's wave events and to the roster's absorption.
    BoardEventSources Sources() {
        BoardEventSources sources = Foreign.Sources();
        sources.SlugTowerOnAbsorptTower = Roster.SlugTowerOnAbsorptTower;
        return sources;
    }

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
    RosterContext RosterTowers{Battle.Context, Roster};
    BoardLayout Layout = MakeBoardLayout(6, 6);
    std::unique_ptr<TowerRecord> Royal =
        MakeTowerRecord(TowerTypes::RoyalTower, "Royal", {{50, 2}}, {{5, 0, 0}});
    std::vector<std::unique_ptr<TowerRecord>> Records;
    std::vector<std::shared_ptr<void>> Kept;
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
