/*
 * Builds the board from its layout, answers lookups by slot index and runs the effects that
 * precede a wave. _slotStorage owns the row slots, while _levelSlots and _botSlots are plain
 * pointer views of it in index order, and the Royal slot stands outside both. Lookups that start
 * from a tower first turn its address into an index with IndexOf and give an empty or negative
 * answer when it is not in the chosen row. The fight button starts a coroutine on the scheduler,
 * and _isApplyingEffects keeps a second one from overlapping it.
 */
#include "game/battle/board/LevelTowersHolder.h"

#include "game/battle/BattleEvents.h"
#include "game/battle/Tower.h"

namespace Game {

// The slots refer to the board context and the two trigger spaces, so those members are declared
// ahead of the slots and outlive them on destruction.
LevelTowersHolder::LevelTowersHolder(const BattleContext& battle, const BoardLayout& layout,
                                     const TowerSettingsSO& royalConfig, BoardDependencies dependencies)
    : _battle(battle), _board(std::make_unique<BoardContext>(battle, std::move(dependencies))),
      _playerPath(layout.PlayerRow.Path), _botPath(layout.BotRow.Path),
      _delayToStartApplyEffects(layout.DelayToStartApplyEffects),
      _delayBetweenApplyingTowerEffects(layout.DelayBetweenApplyingTowerEffects) {
    // Growing _slotStorage moves only the unique_ptrs, not the slots they own, so the raw pointers
    // handed to out stay valid.
    const auto buildRow = [&](const RowLayout& row, SlotTypes type, Engine::TriggerSpace& space,
                              std::vector<LevelSlot*>& out) {
        for (const SlotLayout& slot : row.Slots) {
            _slotStorage.push_back(std::make_unique<LevelSlot>(
                *_board, type, slot, space, layout.ShowSlotDuration, layout.HideSlotDuration));
            out.push_back(_slotStorage.back().get());
        }
    };
    buildRow(layout.PlayerRow, SlotTypes::Level, _playerSpace, _levelSlots);
    buildRow(layout.BotRow, SlotTypes::Bot, _botSpace, _botSlots);
    _royalTowerSlot =
        std::make_unique<RoyalTowerSlot>(*_board, layout.RoyalSlot, _playerSpace, _botSpace, royalConfig,
                                         layout.ShowSlotDuration, layout.HideSlotDuration);

    // As a scene comes up: everything is enabled, then everything starts.
    for (const auto& slot : _slotStorage)
        slot->SetActive(true);
    _royalTowerSlot->SetActive(true);
    SetActive(true);
    for (const auto& slot : _slotStorage)
        slot->Start();
    _royalTowerSlot->Start();
}

LevelTowersHolder::~LevelTowersHolder() {
    // Ending the lifetime cancels a sequence still waiting on the scheduler, which would otherwise
    // resume with a dangling this.
    _lifetime.End();
    _subscriptions.Clear();
}

void LevelTowersHolder::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        // Only the listening stops: _lifetime is left alone, so an effects sequence already under
        // way runs to its end.
        _subscriptions.Clear();
        return;
    }
    _subscriptions.Add(_battle.Events.FightButtonOnFightClick.Subscribe([this] { OnFightButtonClick(); }));
    const BoardEventSources& sources = _board->Sources;
    _subscriptions.Add(
        sources.UpgradesManagerOnAddExtraLevelSlot.Subscribe([this] { OnOpenExtraTowerSlot(); }));
    _subscriptions.Add(
        sources.BotUpgradesManagerOnAddExtraLevelSlot.Subscribe([this] { OnOpenExtraBotTowerSlot(); }));
}

// Matches by address, so the Royal tower, or a tower of the other row, gives -1.
int LevelTowersHolder::IndexOf(const Tower& tower, bool isBotTower) const {
    const auto& row = GetActualTowers(isBotTower);
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i]->GetTower() == &tower)
            return static_cast<int>(i);
    return -1;
}

std::vector<Tower*> LevelTowersHolder::GetAllTowers(const Tower* exceptTower, bool isBotTower) const {
    std::vector<Tower*> result;
    for (const LevelSlot* slot : GetActualTowers(isBotTower))
        if (Tower* tower = slot->GetTower(); tower && tower != exceptTower)
            result.push_back(tower);
    // The Royal tower is in neither row, so it is added here, and it is still returned after it
    // has fallen because its slot keeps the pointer.
    if (Tower* royal = RoyalTower())
        result.push_back(royal);
    return result;
}

std::vector<Tower*> LevelTowersHolder::GetTowersOfType(TowerTypes type, bool isBotTower) const {
    std::vector<Tower*> result;
    for (const LevelSlot* slot : GetActualTowers(isBotTower))
        if (Tower* tower = slot->GetTower(); tower && tower->Type() == type)
            result.push_back(tower);
    if (type == TowerTypes::RoyalTower)
        if (Tower* royal = RoyalTower())
            result.push_back(royal);
    return result;
}

std::vector<Tower*> LevelTowersHolder::GetNeighbourTowersOfType(const Tower& tower, TowerTypes neighbourType,
                                                                bool anyType, bool isBotTower) const {
    std::vector<Tower*> result;
    const auto& row = GetActualTowers(isBotTower);
    const int i = IndexOf(tower, isBotTower);
    if (i < 0)
        return result;
    // Only the two adjacent slots count: a free one is not skipped to reach a tower beyond it. For
    // index 0 the left lookup is -1, which the signed range check rejects.
    const auto take = [&](int index) {
        if (index < 0 || index >= static_cast<int>(row.size()))
            return;
        Tower* t = row[static_cast<std::size_t>(index)]->GetTower();
        if (t && (anyType || t->Type() == neighbourType))
            result.push_back(t);
    };
    take(i + 1);
    take(i - 1);
    return result;
}

Tower* LevelTowersHolder::GetNeighbourOnSide(const Tower& tower, bool left, bool isBotTower) const {
    const auto& row = GetActualTowers(isBotTower);
    const int i = IndexOf(tower, isBotTower);
    if (i < 0)
        return nullptr;
    if (left)
        return i == 0 ? RoyalTower() : row[static_cast<std::size_t>(i - 1)]->GetTower();
    return i + 1 < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(i + 1)]->GetTower() : nullptr;
}

std::vector<Tower*> LevelTowersHolder::GetAllTowersOnSide(const Tower& tower, bool fromRight,
                                                          bool isBotTower) const {
    std::vector<Tower*> result;
    const auto& row = GetActualTowers(isBotTower);
    const int i = IndexOf(tower, isBotTower);
    if (i < 0)
        return result;
    // The tower itself is left out: at index 2 in a row of 5, the right side is 3 to 4 and the
    // left side 0 to 1.
    const int begin = fromRight ? i + 1 : 0;
    const int end = fromRight ? static_cast<int>(row.size()) : i;
    for (int k = begin; k < end; ++k)
        if (Tower* t = row[static_cast<std::size_t>(k)]->GetTower())
            result.push_back(t);
    return result;
}

bool LevelTowersHolder::IsTowerNearBy(const Tower& tower, TowerTypes nearByType, bool isBotTower) const {
    const int i = IndexOf(tower, isBotTower);
    if (i < 0)
        return false;
    // The Royal tower cannot be found by scanning the row; it adjoins slot 0 alone.
    if (nearByType == TowerTypes::RoyalTower)
        return i == 0;
    const auto& row = GetActualTowers(isBotTower);
    const auto holds = [&](int index) {
        if (index < 0 || index >= static_cast<int>(row.size()))
            return false;
        const Tower* t = row[static_cast<std::size_t>(index)]->GetTower();
        return t && t->Type() == nearByType;
    };
    return holds(i + 1) || holds(i - 1);
}

LevelSlot* LevelTowersHolder::GetSlotByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(_levelSlots.size()))
        return nullptr;
    return _levelSlots[static_cast<std::size_t>(index)];
}

void LevelTowersHolder::OnOpenExtraTowerSlot() {
    if (!_levelSlots.empty())
        _levelSlots.back()->Open();
}

void LevelTowersHolder::OnOpenExtraBotTowerSlot() {
    if (!_botSlots.empty())
        _botSlots.back()->Open();
}

void LevelTowersHolder::EnableLevelSlotAtIndex(int atIndex, bool isBotSlots) {
    const auto& row = GetActualTowers(isBotSlots);
    // Writing i + 1 < size spares the last slot and also copes with an empty row, where size() - 1
    // would wrap round. With 5 slots and atIndex 2, slot 2 opens, 0, 1 and 3 close and 4 is
    // untouched.
    for (std::size_t i = 0; i + 1 < row.size(); ++i) {
        if (static_cast<int>(i) == atIndex)
            row[i]->Open();
        else
            row[i]->Close();
    }
}

void LevelTowersHolder::EnableLevelSlots(bool isBotSlots) {
    const auto& row = GetActualTowers(isBotSlots);
    for (std::size_t i = 0; i + 1 < row.size(); ++i)
        row[i]->Open();
}

void LevelTowersHolder::OnFightButtonClick() {
    if (_isApplyingEffects) {
        _battle.Log.Warning("The start-wave effects are already being applied");
        return;
    }
    // Set before the coroutine starts, so that a second click during its first delay is already
    // refused.
    _isApplyingEffects = true;
    _battle.Scheduler.Start(_lifetime, ApplyStartWaveEffects());
}

// Waits add up per pair, not per tower. If two pairs have effects, the whole run takes the start
// delay plus four of the between delays: one after the Royal tower, one per pair and one at the
// end. Pairs without an effect still get their calls but add no pause.
Engine::Task LevelTowersHolder::ApplyStartWaveEffects() {
    co_await Engine::Wait(_delayToStartApplyEffects);
    if (Tower* royal = RoyalTower()) {
        OnApplyStartWaveEffect.Raise(*royal);
        royal->OnStartWave();
    }
    co_await Engine::Wait(_delayBetweenApplyingTowerEffects);
    // Pairwise from the Royal tower outward, the player's slot before the bot's; an effect sees the
    // results of every effect applied before it.
    for (std::size_t i = 0; i < _levelSlots.size() && i < _botSlots.size(); ++i) {
        bool hasEffect = false;
        if (Tower* tower = _levelSlots[i]->GetTower()) {
            OnApplyStartWaveEffect.Raise(*tower);
            tower->OnStartWave();
            hasEffect = tower->HasStartWaveEffect();
        }
        if (Tower* tower = _botSlots[i]->GetTower()) {
            OnApplyStartWaveEffect.Raise(*tower);
            tower->OnStartWave();
            hasEffect = tower->HasStartWaveEffect() || hasEffect;
        }
        if (hasEffect)
            co_await Engine::Wait(_delayBetweenApplyingTowerEffects);
    }
    co_await Engine::Wait(_delayBetweenApplyingTowerEffects);
    // Cleared before the event, so a handler already sees the sequence as finished and may start
    // another.
    _isApplyingEffects = false;
    OnCompleteApplyStartWaveEfffects.Raise();
}

} // namespace Game
