#pragma once
// Builds a board in a few lines: a test battle, tower records, the foreign events the slots listen to,
// a purse switch, and layouts of any row lengths along straight paths. Towers are created as
// RecordingTower so tests see the order of start-wave effects on game time.
#include "game/battle/BattleTestSupport.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/config/BattleSettings.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::Testing {

// What the start-wave sequence did: which tower, at what game time.
struct EffectEntry {
    std::string Who;
    double At;
};

class RecordingTower final : public Tower {
public:
    RecordingTower(const BattleContext& context, const TowerSettingsSO& config, std::vector<EffectEntry>& log)
        : Tower(context, config), _log(log) {}

    void OnStartWave() override {
        ++StartWaveCalls;
        _log.push_back({Label, _context.Time.GameTime()});
    }
    bool HasStartWaveEffect() const override { return HasEffect; }
    void OnDelete() override { ++DeleteCalls; }
    void OnStartRound() override { ++StartRoundCalls; }

    std::string Label;
    bool HasEffect = false;
    int StartWaveCalls = 0;
    int DeleteCalls = 0;
    int StartRoundCalls = 0;

private:
    std::vector<EffectEntry>& _log;
};

// A row of `count` slots 2.5 apart along a straight path of length 40, slot 0 at distance 30; the last
// slot closed unless allOpen.
inline RowLayout MakeRowLayout(int count, float x, bool allOpen = false) {
    RowLayout row;
    row.Path = {{x, 0, 0}, {x, 0, 40}};
    for (int k = 0; k < count; ++k) {
        SlotLayout slot;
        slot.IsOpenFromStart = allOpen || k + 1 < count;
        const float c = 30.0f - 2.5f * static_cast<float>(k);
        slot.Position = {x, 0, c};
        slot.Collider = {c, c - 0.4f, 1.0f, 2.0f};
        row.Slots.push_back(slot);
    }
    return row;
}

inline BoardLayout MakeBoardLayout(int playerSlots, int botSlots, float delayToStart = 0.5f,
                                   float delayBetween = 0.25f) {
    BoardLayout layout;
    layout.PlayerRow = MakeRowLayout(playerSlots, -1.0f);
    layout.BotRow = MakeRowLayout(botSlots, 1.0f);
    layout.RoyalSlot.Position = {0, 0, 33};
    layout.RoyalSlot.PlayerCollider = {33.0f, 33.0f, 1.0f, 1.0f};
    layout.RoyalSlot.BotCollider = {34.0f, 34.0f, 1.0f, 1.0f};
    layout.DelayToStartApplyEffects = delayToStart;
    layout.DelayBetweenApplyingTowerEffects = delayBetween;
    return layout;
}

// The events of other components that the board listens to.
struct ForeignEvents {
    Engine::Event<> StartWave;
    Engine::Event<bool> FinishWave;
    Engine::Event<> HideHighlight;
    Engine::Event<Tower&> AbsorptTower;
    Engine::Event<> AddExtraLevelSlot;
    Engine::Event<> BotAddExtraLevelSlot;

    BoardEventSources Sources() {
        return {StartWave, FinishWave, HideHighlight, AbsorptTower, AddExtraLevelSlot, BotAddExtraLevelSlot};
    }
};

// Record stats: card level 0 gives 20 health and 3 attack; RequiredExp [5, 10, 15], each step +2/+1.
struct TestBoard {
    explicit TestBoard(BoardLayout boardLayout = MakeBoardLayout(6, 6)) : layout(std::move(boardLayout)) {
        holder = std::make_unique<LevelTowersHolder>(
            battle.Context, layout, royal->Config,
            BoardDependencies{gameSettings,
                              [this](const Core::Cost& cost) { return canPay && cost.Value <= purse; },
                              [this](const BattleContext& context, const TowerSettingsSO& config) {
                                  auto tower = std::make_unique<RecordingTower>(context, config, effects);
                                  tower->Label = config.Name;
                                  created.push_back(tower.get());
                                  return tower;
                              },
                              events.Sources()});
    }

    static std::unique_ptr<TowerRecord> Record(TowerTypes type, const std::string& key, float cost = 3.0f) {
        auto record = MakeTowerRecord(type, key, {{20, 3}}, {{5, 2, 1}, {10, 2, 1}, {15, 2, 1}});
        record->Config.Cost = {Core::Currencies::Tokens, cost};
        return record;
    }

    LevelSlot& Slot(int index, bool bot = false) const {
        return *holder->GetActualTowers(bot)[static_cast<std::size_t>(index)];
    }
    RecordingTower* TowerAt(int index, bool bot = false) const {
        return static_cast<RecordingTower*>(Slot(index, bot).GetTower());
    }
    // Places a fresh card of the record on the slot; answers the standing tower.
    RecordingTower* Place(const TowerRecord& record, int index, bool bot = false) {
        Slot(index, bot).Open();
        Slot(index, bot).TryToSetupItem(Item(battle.Context, record.Config, bot), bot);
        return TowerAt(index, bot);
    }
    void Kill(Tower& tower) {
        TestCharacter killer({.Base = 1, .Attack = 1000});
        tower.Fight(killer);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            battle.Frames.Step(battle.Frames.FrameDelta());
    }

    TestBattle battle;
    GlobalGameSettingsSO gameSettings;
    ForeignEvents events;
    BoardLayout layout;
    bool canPay = true;
    float purse = 100.0f;
    std::vector<EffectEntry> effects;
    std::vector<RecordingTower*> created;
    std::unique_ptr<TowerRecord> royal = Record(TowerTypes::RoyalTower, "Royal", 0.0f);
    std::unique_ptr<LevelTowersHolder> holder;
};

} // namespace Game::Testing
