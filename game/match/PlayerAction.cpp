/*
 * Decides whether an act of the player may happen now and carries it out through the screen
 * models. CheckAction goes by the kind of act: shop and upgrade window acts first pass a check
 * shared by their screen, then one of their own, and the first refusal found is the answer.
 * ExecuteAction runs the same check, calls the screen model and then tells the battle, if there is
 * one. The shared checks test the pointers that the later ones dereference, so they have to come
 * first.
 */
#include "game/match/PlayerAction.h"

#include "game/battle/Battle.h"
#include "game/battle/skills/SkillsSystem.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/shop/ShopUI.h"

namespace Game {

std::string_view ActionRefusalText(ActionRefusal refusal) {
    // There is no default case, so a compiler that warns about unhandled enum values points out a
    // refusal added without a text.
    switch (refusal) {
    case ActionRefusal::None:
        return "";
    case ActionRefusal::NoScreens:
        return "no screen for this act";
    case ActionRefusal::WrongPhase:
        return "not in this phase";
    case ActionRefusal::Paused:
        return "the game is paused";
    case ActionRefusal::ShopClosed:
        return "the shop is closed";
    case ActionRefusal::CardHeld:
        return "a card is held";
    case ActionRefusal::ShopSlotOutOfRange:
        return "no such shop slot";
    case ActionRefusal::NoCardInSlot:
        return "no card in the shop slot";
    case ActionRefusal::CardLocked:
        return "the card is locked";
    case ActionRefusal::NotEnoughTokens:
        return "not enough tokens";
    case ActionRefusal::NotASaleCard:
        return "not a sale card";
    case ActionRefusal::SaleCardNotPlaced:
        return "a sale card sells, it is not placed";
    case ActionRefusal::BoardSlotOutOfRange:
        return "no such board slot";
    case ActionRefusal::SlotClosed:
        return "the board slot is closed";
    case ActionRefusal::SlotRefusesCard:
        return "the board slot does not take this card";
    case ActionRefusal::ButtonLocked:
        return "the button is locked";
    case ActionRefusal::NoTowerOnBoard:
        return "no tower on the board";
    case ActionRefusal::WindowClosed:
        return "the upgrade window is closed";
    case ActionRefusal::WindowBusy:
        return "the upgrade window is busy";
    case ActionRefusal::CardAlreadyTaken:
        return "an upgrade card was already taken";
    case ActionRefusal::CardIndexOutOfRange:
        return "no such upgrade card";
    case ActionRefusal::CardNotShown:
        return "the upgrade card is not shown";
    case ActionRefusal::NotEnoughCurrency:
        return "not enough currency";
    case ActionRefusal::UnknownSkill:
        return "no such skill";
    case ActionRefusal::SkillLocked:
        return "the skill is not open";
    case ActionRefusal::SkillNotCharged:
        return "the skill is not charged";
    case ActionRefusal::NoCanvas:
        return "no game screen";
    case ActionRefusal::AlreadyPaused:
        return "already paused";
    case ActionRefusal::NotPaused:
        return "not paused";
    case ActionRefusal::NotPlaying:
        return "not playing";
    case ActionRefusal::SpeedNotOffered:
        return "no such speed";
    }
    // A value outside the enum gives the same empty text as None.
    return "";
}

std::string_view PlayerActionName(PlayerActionKind kind) {
    switch (kind) {
    case PlayerActionKind::PlaceCard:
        return "place";
    case PlayerActionKind::SellCard:
        return "sell";
    case PlayerActionKind::Reroll:
        return "reroll";
    case PlayerActionKind::Fight:
        return "fight";
    case PlayerActionKind::TakeUpgrade:
        return "take upgrade";
    case PlayerActionKind::NewOffer:
        return "new offer";
    case PlayerActionKind::FireSkill:
        return "fire skill";
    case PlayerActionKind::Pause:
        return "pause";
    case PlayerActionKind::Resume:
        return "resume";
    case PlayerActionKind::SetSpeed:
        return "set speed";
    }
    return "";
}

// The values are matched to the fields by position, so they must keep the order in which
// PlayerActionTargets declares them. The pointers are borrowed from the battle's owning ones; a
// null one makes the acts of that screen refused.
PlayerActionTargets PlayerActionTargets::Of(Game::Battle& battle, UI::GameCanvas* canvas) {
    return {&battle, battle.Shop.get(), battle.HeroUpgrades.get(), battle.Skills.get(), canvas};
}

namespace {

// Without a canvas nothing counts as paused, so a match run with the battle alone is not held up
// here.
bool IsPaused(const PlayerActionTargets& t) {
    return t.Canvas && t.Canvas->IsPaused();
}

// The shop's acts: its screen, no pause over it, the shop phase.
ActionRefusal CheckShopAct(const PlayerActionTargets& t) {
    // Comes first because the rest of this check, and CheckReroll and CheckFight after it,
    // dereference Shop.
    if (!t.Shop)
        return ActionRefusal::NoScreens;
    if (IsPaused(t))
        return ActionRefusal::Paused;
    // The phase counts only when a battle is among the targets; a shop given alone is judged by
    // whether it is shown.
    if (t.Battle && t.Battle->Phase() != BattlePhase::Shop)
        return ActionRefusal::WrongPhase;
    if (!t.Shop->IsShown())
        return ActionRefusal::ShopClosed;
    return ActionRefusal::None;
}

// Relies on CheckShopAct having passed, since Shop is used here without a test.
ActionRefusal CheckReroll(const PlayerActionTargets& t) {
    const UI::RerollButton& reroll = t.Shop->GetRerollButton();
    // An unaffordable price switches the button off too; the purse is the reason then.
    if (reroll.State() == UI::PriceState::Unaffordable)
        return ActionRefusal::NotEnoughTokens;
    return reroll.TakesInput() ? ActionRefusal::None : ActionRefusal::ButtonLocked;
}

ActionRefusal CheckFight(const PlayerActionTargets& t) {
    const UI::FightButton& fight = t.Shop->GetFightButton();
    if (!fight.IsShown())
        return ActionRefusal::ShopClosed;
    // A button that is on while its last status is false lacks a tower on the board; if it refuses
    // input in any other state, it is reported as locked.
    if (!fight.TakesInput())
        return fight.IsOn() && !fight.LastStatus() ? ActionRefusal::NoTowerOnBoard
                                                   : ActionRefusal::ButtonLocked;
    return ActionRefusal::None;
}

// The window's acts: it is open and takes input.
ActionRefusal CheckWindowAct(const PlayerActionTargets& t) {
    // Guards the window tests below as well as CheckTakeUpgrade and the new offer, which use
    // Upgrades without testing it again.
    if (!t.Upgrades)
        return ActionRefusal::NoScreens;
    if (IsPaused(t))
        return ActionRefusal::Paused;
    if (!t.Upgrades->IsOpened())
        return ActionRefusal::WindowClosed;
    // Asked before the input block, so when both hold the player is told that a card was taken and
    // not merely that the window is busy.
    if (t.Upgrades->IsCardTaken())
        return ActionRefusal::CardAlreadyTaken;
    if (t.Upgrades->IsInputBlocked())
        return ActionRefusal::WindowBusy;
    return ActionRefusal::None;
}

ActionRefusal CheckTakeUpgrade(const PlayerActionTargets& t, int index) {
    // The range is tested before Card(index) is called. With three cards 0 to 2 pass, while 3 and
    // the default -1 of an act that names no card are refused.
    if (index < 0 || index >= static_cast<int>(t.Upgrades->Cards().size()))
        return ActionRefusal::CardIndexOutOfRange;
    if (!t.Upgrades->Card(index).IsShown)
        return ActionRefusal::CardNotShown;
    return ActionRefusal::None;
}

ActionRefusal CheckFireSkill(const PlayerActionTargets& t, SkillTypes type) {
    if (!t.Skills)
        return ActionRefusal::NoScreens;
    if (IsPaused(t))
        return ActionRefusal::Paused;
    // From here the reasons narrow: the skill has no config, is not open, or is not charged. An
    // unknown skill is turned away before IsOpen and IsReady are asked about it. The battle phase
    // is not tested here.
    if (!t.Skills->GetSkillConfig(type))
        return ActionRefusal::UnknownSkill;
    if (!t.Skills->IsOpen(type))
        return ActionRefusal::SkillLocked;
    if (!t.Skills->IsReady(type))
        return ActionRefusal::SkillNotCharged;
    return ActionRefusal::None;
}

// A canvas with no active state counts as playing too, so it can be paused.
bool IsPlaying(const UI::GameCanvas& canvas) {
    // The results take no pause.
    return canvas.ActiveState() == canvas.MainState || canvas.ActiveState() == nullptr;
}

} // namespace

ActionRefusal CheckAction(const PlayerAction& action, const PlayerActionTargets& t) {
    switch (action.Kind) {
    case PlayerActionKind::PlaceCard:
    case PlayerActionKind::SellCard: {
        if (const ActionRefusal r = CheckShopAct(t); r != ActionRefusal::None)
            return r;
        // Placing and selling share one rule in the shop; the last argument is true for a sale.
        return t.Shop->CheckPlace(action.ShopSlot, action.BoardSlot,
                                  action.Kind == PlayerActionKind::SellCard);
    }
    case PlayerActionKind::Reroll: {
        const ActionRefusal r = CheckShopAct(t);
        // CheckReroll runs only after the shared check passed, because it needs a shop; Fight and
        // TakeUpgrade below follow the same pattern.
        return r != ActionRefusal::None ? r : CheckReroll(t);
    }
    case PlayerActionKind::Fight: {
        const ActionRefusal r = CheckShopAct(t);
        return r != ActionRefusal::None ? r : CheckFight(t);
    }
    case PlayerActionKind::TakeUpgrade: {
        const ActionRefusal r = CheckWindowAct(t);
        return r != ActionRefusal::None ? r : CheckTakeUpgrade(t, action.Card);
    }
    case PlayerActionKind::NewOffer: {
        if (const ActionRefusal r = CheckWindowAct(t); r != ActionRefusal::None)
            return r;
        // The window checks come first, so a lack of currency is reported only for an open window
        // that takes input.
        return t.Upgrades->CanReroll() ? ActionRefusal::None : ActionRefusal::NotEnoughCurrency;
    }
    case PlayerActionKind::FireSkill:
        return CheckFireSkill(t, action.Skill);
    case PlayerActionKind::Pause:
        if (!t.Canvas)
            return ActionRefusal::NoCanvas;
        // Asked before IsPlaying, so a paused game answers AlreadyPaused whatever state its canvas
        // is in.
        if (t.Canvas->IsPaused())
            return ActionRefusal::AlreadyPaused;
        return IsPlaying(*t.Canvas) ? ActionRefusal::None : ActionRefusal::NotPlaying;
    case PlayerActionKind::Resume:
        if (!t.Canvas)
            return ActionRefusal::NoCanvas;
        return t.Canvas->IsPaused() ? ActionRefusal::None : ActionRefusal::NotPaused;
    case PlayerActionKind::SetSpeed:
        if (!t.Canvas)
            return ActionRefusal::NoCanvas;
        // The speed cannot be changed during a pause, and this is reported before the speed itself
        // is looked at: an unoffered speed asked for while paused gives Paused.
        if (t.Canvas->IsPaused())
            return ActionRefusal::Paused;
        return UI::GameCanvas::IsOfferedSpeed(action.Speed) ? ActionRefusal::None
                                                            : ActionRefusal::SpeedNotOffered;
    }
    // Reached only by a kind outside the enum, as each case above returns.
    return ActionRefusal::None;
}

// Checks anew even if the caller has just done so, because the state may have changed since. On a
// refusal nothing is done and nothing is told.
ActionRefusal ExecuteAction(const PlayerAction& action, const PlayerActionTargets& t) {
    if (const ActionRefusal r = CheckAction(action, t); r != ActionRefusal::None)
        return r;
    switch (action.Kind) {
    case PlayerActionKind::PlaceCard:
    case PlayerActionKind::SellCard:
        // Place gives its own answer and may still refuse after the check has passed. Returning
        // here keeps such an act from being told to the battle. The other acts have no result
        // read, so for them the check above is the only gate.
        if (const ActionRefusal r =
                t.Shop->Place(action.ShopSlot, action.BoardSlot, action.Kind == PlayerActionKind::SellCard);
            r != ActionRefusal::None)
            return r;
        break;
    case PlayerActionKind::Reroll:
        // The info panel is closed before the click, here and for Fight; placing and selling leave
        // it to the shop's own Place.
        t.Shop->DismissInfoPanel();
        t.Shop->GetRerollButton().OnClickRerollButton();
        break;
    case PlayerActionKind::Fight:
        t.Shop->DismissInfoPanel();
        t.Shop->GetFightButton().Click();
        break;
    case PlayerActionKind::TakeUpgrade:
        t.Upgrades->ClickCard(action.Card);
        break;
    case PlayerActionKind::NewOffer:
        t.Upgrades->ClickReroll();
        break;
    case PlayerActionKind::FireSkill:
        t.Skills->OnSkillButtonClick(action.Skill);
        break;
    case PlayerActionKind::Pause:
        // Pause and Resume use the same call and the same fade time and differ only in the flag.
        t.Canvas->PauseGame(true, t.Canvas->PauseFadeDuration);
        break;
    case PlayerActionKind::Resume:
        t.Canvas->PauseGame(false, t.Canvas->PauseFadeDuration);
        break;
    case PlayerActionKind::SetSpeed:
        t.Canvas->SetSpeed(action.Speed);
        break;
    }
    // Raised last, so listeners hear only of acts that passed the check and were carried out, in
    // the order they happened. Without a battle the act is still done, but nobody is told.
    if (t.Battle)
        t.Battle->OnPlayerAction.Raise(action);
    return ActionRefusal::None;
}

} // namespace Game
