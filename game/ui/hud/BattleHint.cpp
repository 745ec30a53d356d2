/*
 * Works out the hint afresh on every call: Kind() weighs the battle's present state against two
 * flags, and Text() turns the answer into a line. The constructor's subscriptions raise the flags
 * and nothing lowers them, so each stage of the hints passes once per object.
 */
#include "game/ui/hud/BattleHint.h"

#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ItemInfoPanel.h"
#include "game/ui/shop/ShopUI.h"

namespace Game::UI {

BattleHint::BattleHint(Battle& battle) : _battle(battle) {
    _subscriptions.Add(battle.Events.FightButtonOnFightClick.Subscribe([this] { _fightPressed = true; }));
    _subscriptions.Add(battle.HeroUpgradeOnHide.Subscribe([this] { _upgradeTaken = true; }));
}

bool BattleHint::HasPlayerTower() const {
    if (!_battle.Board)
        return false;
    // The list may hold slots with no tower on them, so each slot is asked for its tower.
    for (const LevelSlot* slot : _battle.Board->GetActualTowers(false))
        if (slot->GetTower() != nullptr)
            return true;
    return false;
}

HintKind BattleHint::Kind() const {
    if (_battle.IsGameOver())
        return HintKind::None;
    // Until the first FIGHT press only the shop's hints can show; after it, only the upgrade hint.
    if (!_fightPressed) {
        const ShopUI* shop = _battle.Shop.get();
        // Out of the way of a card's info panel, which covers the line.
        if (_battle.Phase() != BattlePhase::Shop || !shop || !shop->IsShown() || shop->InfoPanel().IsShown())
            return HintKind::None;
        if (!HasPlayerTower())
            return HintKind::DragCard;
        // A card in the hand is going somewhere first.
        return shop->DraggedCard() ? HintKind::None : HintKind::PressFight;
    }
    const HeroUpgradeCanvas* window = _battle.HeroUpgrades.get();
    // _upgradeTaken turns true when the upgrade window hides, so a window opened later gets no
    // hint.
    if (!_upgradeTaken && window && window->IsPopupShown() && !window->IsCardTaken())
        return HintKind::TakeUpgrade;
    return HintKind::None;
}

std::string_view BattleHint::Text() const {
    switch (Kind()) {
    case HintKind::DragCard:
        return DragCardText;
    case HintKind::PressFight:
        return PressFightText;
    case HintKind::TakeUpgrade:
        return TakeUpgradeText;
    case HintKind::None:
        break;
    }
    return {};
}

} // namespace Game::UI
