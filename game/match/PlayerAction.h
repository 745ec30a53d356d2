#pragma once
// PlayerAction: one act of the player in a battle as a small value: place a shop card on a board
// slot, sell through the sale card, reroll the shop, fight, take a hero upgrade card, ask for a new
// upgrade offer, fire a skill, pause, resume, set the battle speed. CheckAction tells whether the act
// may happen now and, if not, why; ExecuteAction checks and then acts through the screen models, so a
// finger on the screen, a key, the auto-player and a replay all reach the same rule.
//
// The targets are borrowed for one call and outlive it. An act done with a battle among the targets is
// told on the battle's OnPlayerAction.
#include "game/config/BattleEnums.h"

#include <string_view>

namespace Game {

class Battle;
class HeroUpgradeCanvas;
class SkillsSystem;
namespace UI {
class GameCanvas;
class ShopUI;
} // namespace UI

enum class PlayerActionKind {
    PlaceCard,
    SellCard,
    Reroll,
    Fight,
    TakeUpgrade,
    NewOffer,
    FireSkill,
    Pause,
    Resume,
    SetSpeed
};

struct PlayerAction {
    PlayerActionKind Kind = PlayerActionKind::Fight;
    // PlaceCard, SellCard: the shop slot the card is in and the player's board slot it goes to.
    int ShopSlot = -1;
    int BoardSlot = -1;
    // TakeUpgrade: the card of the offer, from the left.
    int Card = -1;
    SkillTypes Skill = SkillTypes::GrowingHead;
    // SetSpeed: 1, 2 or 4.
    int Speed = 1;

    static PlayerAction PlaceCard(int shopSlot, int boardSlot) {
        return {PlayerActionKind::PlaceCard, shopSlot, boardSlot};
    }
    static PlayerAction SellCard(int shopSlot, int boardSlot) {
        return {PlayerActionKind::SellCard, shopSlot, boardSlot};
    }
    static PlayerAction Reroll() { return {PlayerActionKind::Reroll}; }
    static PlayerAction Fight() { return {PlayerActionKind::Fight}; }
    static PlayerAction TakeUpgrade(int card) { return {PlayerActionKind::TakeUpgrade, -1, -1, card}; }
    static PlayerAction NewOffer() { return {PlayerActionKind::NewOffer}; }
    static PlayerAction FireSkill(SkillTypes skill) {
        return {PlayerActionKind::FireSkill, -1, -1, -1, skill};
    }
    static PlayerAction Pause() { return {PlayerActionKind::Pause}; }
    static PlayerAction Resume() { return {PlayerActionKind::Resume}; }
    static PlayerAction SetSpeed(int speed) {
        return {PlayerActionKind::SetSpeed, -1, -1, -1, SkillTypes::GrowingHead, speed};
    }
};

// Why an act may not happen now; None: it may.
enum class ActionRefusal {
    None,
    NoScreens,
    WrongPhase,
    Paused,
    ShopClosed,
    CardHeld,
    ShopSlotOutOfRange,
    NoCardInSlot,
    CardLocked,
    NotEnoughTokens,
    NotASaleCard,
    SaleCardNotPlaced,
    BoardSlotOutOfRange,
    SlotClosed,
    SlotRefusesCard,
    ButtonLocked,
    NoTowerOnBoard,
    WindowClosed,
    WindowBusy,
    CardAlreadyTaken,
    CardIndexOutOfRange,
    CardNotShown,
    NotEnoughCurrency,
    UnknownSkill,
    SkillLocked,
    SkillNotCharged,
    NoCanvas,
    AlreadyPaused,
    NotPaused,
    NotPlaying,
    SpeedNotOffered,
};

std::string_view ActionRefusalText(ActionRefusal refusal);
std::string_view PlayerActionName(PlayerActionKind kind);

// What the acts reach; a missing screen refuses its acts. A battle adds the phase to the checks.
struct PlayerActionTargets {
    const Game::Battle* Battle = nullptr;
    UI::ShopUI* Shop = nullptr;
    HeroUpgradeCanvas* Upgrades = nullptr;
    SkillsSystem* Skills = nullptr;
    UI::GameCanvas* Canvas = nullptr;

    // The battle's screens, and the canvas around them when there is one.
    static PlayerActionTargets Of(Game::Battle& battle, UI::GameCanvas* canvas = nullptr);
};

ActionRefusal CheckAction(const PlayerAction& action, const PlayerActionTargets& targets);
// Checks, then acts; the refusal, or None once the act was done.
ActionRefusal ExecuteAction(const PlayerAction& action, const PlayerActionTargets& targets);

} // namespace Game
