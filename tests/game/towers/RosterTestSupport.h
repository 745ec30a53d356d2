#pragma once
// A small board whose towers are the roster's classes: a test battle, the roster events and context,
// the board built with the roster's factory, typed tower records and a few helpers to place towers
// at a level with given stats, run the start-wave sequence and capture the debug lines.
#include "game/battle/towers/RosterContext.h"
#include "game/battle/towers/TowerFactory.h"
#include "game/battle/towers/TowerRosterEvents.h"
#include "game/board/BoardTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::Testing {

// A record of a derived type with its card: card level 0 gives 20 health and 3 attack; level steps
// of RequiredExp [5, 10, 15], each +2 health and +1 attack.
template <class TRecord> struct TypedRecord {
    Card CardRecord;
    TRecord Config;
};

template <class TRecord>
std::unique_ptr<TypedRecord<TRecord>> MakeRecord(TowerTypes type, const std::string& name,
                                                 std::vector<int> requiredExp = {5, 10, 15}) {
    auto record = std::make_unique<TypedRecord<TRecord>>();
    record->CardRecord.SetCardKey(name);
    record->CardRecord.Tower = &record->Config;
    CardLevelData level;
    level.Parameters = {{CardUpgradeParameterTypes::HP, 20}, {CardUpgradeParameterTypes::Attack, 3}};
    record->CardRecord.MetaLevelsData.push_back(level);
    record->Config.Type = type;
    record->Config.Name = name;
    record->Config.SetTowerKey(name);
    record->Config.Card = &record->CardRecord;
    record->Config.Cost = {Core::Currencies::Tokens, 1.0f};
    for (int exp : requiredExp) {
        TowerUpgrade upgrade;
        upgrade.RequiredExp = exp;
        upgrade.Parameters = {{TowerParameters::Health, 2}, {TowerParameters::Attack, 1}};
        record->Config.Upgrades.push_back(upgrade);
    }
    return record;
}

// Base stats of a placed tower; unset: those of the record's card.
struct Stats {
    int Health = 0;
    int Attack = 0;
};

struct RosterBoard {
    explicit RosterBoard(BoardLayout boardLayout = MakeBoardLayout(5, 5)) : layout(std::move(boardLayout)) {
        royal->Config.Name = "Royal";
        BoardEventSources sources = events.Sources();
        sources.SlugTowerOnAbsorptTower = rosterEvents.SlugTowerOnAbsorptTower;
        holder = std::make_unique<LevelTowersHolder>(battle.Context, layout, royal->Config,
                                                     BoardDependencies{gameSettings,
                                                                       [](const Core::Cost&) { return true; },
                                                                       MakeTowerFactory(roster), sources});
        roster.Board = holder.get();
    }

    LevelSlot& Slot(int index, bool bot = false) const {
        return *holder->GetActualTowers(bot)[static_cast<std::size_t>(index)];
    }
    Tower* At(int index, bool bot = false) const { return Slot(index, bot).GetTower(); }
    Tower& Royal() const { return *holder->RoyalTower(); }

    // Places a card of the record at the level, optionally with set base stats; answers the tower.
    template <class TRecord>
    auto& Place(const TypedRecord<TRecord>& record, int index, bool bot = false, int level = 0,
                std::optional<Stats> stats = std::nullopt) {
        Item item(battle.Context, record.Config, bot);
        item.Level = level;
        if (stats) {
            item.HealthOverride = stats->Health;
            item.AttackOverride = stats->Attack;
        }
        Slot(index, bot).Open();
        Slot(index, bot).TryToSetupItem(item, bot);
        return *At(index, bot);
    }
    template <class TTower, class TRecord>
    TTower& PlaceAs(const TypedRecord<TRecord>& record, int index, bool bot = false, int level = 0,
                    std::optional<Stats> stats = std::nullopt) {
        return dynamic_cast<TTower&>(Place(record, index, bot, level, stats));
    }

    // One blow that no health withstands; the killer outlives the tower's memory of it.
    void Kill(Tower& tower) { tower.Fight(killer); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            battle.Frames.Step(battle.Frames.FrameDelta());
    }
    // The whole start-wave sequence, run to its end on game time.
    void RunStartWaveSequence() {
        bool done = false;
        auto sub = holder->OnCompleteApplyStartWaveEfffects.Subscribe([&done] { done = true; });
        holder->OnFightButtonClick();
        for (int i = 0; i < 100000 && !done; ++i)
            Frames(1);
    }
    // Debug lines written from now on.
    std::vector<std::string>& CaptureDebug() {
        battle.Log.SetDebugEnabled(true);
        battle.Log.SetSink([this](Engine::LogLevel level, std::string_view line) {
            if (level == Engine::LogLevel::Debug)
                debugLines.emplace_back(line);
        });
        return debugLines;
    }

    TestBattle battle;
    GlobalGameSettingsSO gameSettings;
    ForeignEvents events;
    TowerRosterEvents rosterEvents;
    RosterContext roster{battle.Context, rosterEvents};
    BoardLayout layout;
    std::vector<std::string> debugLines;
    TestCharacter killer{{.Base = 1, .Attack = 100000}};
    std::unique_ptr<TypedRecord<RoyalTowerSettingsSO>> royal =
        MakeRecord<RoyalTowerSettingsSO>(TowerTypes::RoyalTower, "Royal");
    std::unique_ptr<LevelTowersHolder> holder;
};

} // namespace Game::Testing
