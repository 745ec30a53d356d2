#pragma once
// A fight in a few lines: the battle context, two straight paths with their trigger spaces, the Royal
// tower's death event, the bot switch and the fight system; towers placed on stand-in slots of either
// row, and a Royal tower shared by both rows whose death raises the Royal event as its slot would.
#include "../battle/BattleTestSupport.h"
#include "engine/Path.h"
#include "engine/Trigger.h"
#include "game/battle/Enemy.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/fight/FightSystem.h"
#include "game/bot/BotSystem.h"
#include "game/config/EnemySettingsSO.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Testing {

struct FightBench {
    TestBattle Battle;
    Engine::Path PlayerPath{{{0, 0, 0}, {30, 0, 0}}};
    Engine::Path BotPath{{{0, 0, 5}, {30, 0, 5}}};
    Engine::TriggerSpace PlayerSpace;
    Engine::TriggerSpace BotSpace;
    Engine::Event<CombatCharacter*> OnRoyalTowerDeath;
    BotSystem Bot;
    EnemySettingsSO Plain;
    FightSystem Fight{Battle.Context,
                      FightSystemLinks{FightPath{PlayerPath, PlayerSpace}, FightPath{BotPath, BotSpace},
                                       OnRoyalTowerDeath, Battle.Frames.OnPhysics, Bot, Battle.Save}};

    struct Placed {
        std::unique_ptr<TowerRecord> Record;
        std::unique_ptr<Tower> Object;
        std::unique_ptr<TestSlot> Slot;
    };
    std::vector<Placed> Towers;
    Tower* Royal = nullptr;
    Engine::Subscription RoyalWatch;

    FightBench() { Plain.SetEnemyKey("plain"); }

    // A tower of the given stats on a slot centred at `at` of one row.
    Tower& Place(bool botRow, float at, int health, int attack) {
        Placed& p = Add(botRow, at, health, attack);
        (botRow ? BotSpace : PlayerSpace).AddStatic(&p.Slot->Volume);
        return *p.Object;
    }

    // The Royal tower at the end of both rows.
    Tower& PlaceRoyal(float at, int health, int attack) {
        Placed& p = Add(false, at, health, attack);
        PlayerSpace.AddStatic(&p.Slot->Volume);
        BotSpace.AddStatic(&p.Slot->Volume);
        Royal = p.Object.get();
        TestSlot* slot = p.Slot.get();
        RoyalWatch = Battle.Events.TowerOnDeath.Subscribe([this, slot](Tower& tower, CombatCharacter* enemy) {
            if (&tower != Royal)
                return;
            slot->Volume.SetEnabled(false);
            OnRoyalTowerDeath.Raise(enemy);
        });
        return *p.Object;
    }

    static WaveData Wave(const EnemySettingsSO& kind, std::vector<std::pair<int, int>> healthAttack) {
        WaveData wave;
        for (auto [health, attack] : healthAttack)
            wave.Enemies.push_back(EnemyData{&kind, health, attack});
        return wave;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Battle.Frames.Step(Battle.Frames.FrameDelta());
    }
    template <class Pred> bool RunUntil(Pred pred, float maxSeconds = 60.0f) {
        return Battle.Frames.RunUntil(pred, static_cast<long>(maxSeconds * 120.0f));
    }

private:
    Placed& Add(bool botRow, float at, int health, int attack) {
        Placed p;
        p.Record = MakeTowerRecord(TowerTypes::Ladder, "tower" + std::to_string(Towers.size()),
                                   {{health, attack}}, {{5, 0, 0}});
        p.Object = std::make_unique<Tower>(Battle.Context, p.Record->Config);
        p.Object->Initialize(Item(Battle.Context, p.Record->Config, botRow), botRow);
        p.Object->SetActive(true);
        p.Slot = std::make_unique<TestSlot>(at);
        p.Slot->StandingTower = p.Object.get();
        Towers.push_back(std::move(p));
        return Towers.back();
    }
};

} // namespace Game::Testing
