#pragma once
// BattleHint: the one line that tells a player what to do next while the match's first round is
// new to them. In the first shop: "Drag a card onto a slot" until one of the player's towers stands
// on the board, then "Tap FIGHT when ready"; in the first hero-upgrade window, until a card is
// taken: "Tap a card to take it". Nothing afterwards: from the first fight on the player knows.
// The line gives way while a card's info panel is open, and the FIGHT hint while a card is held.
//
// Made with the battle's HUD and dropped with it; the battle outlives it. It only reads the battle
// and listens to two of its events.
#include "engine/Event.h"

#include <string_view>

namespace Game {
class Battle;
}

namespace Game::UI {

enum class HintKind { None, DragCard, PressFight, TakeUpgrade };

class BattleHint {
public:
    static constexpr std::string_view DragCardText = "Drag a card onto a slot";
    static constexpr std::string_view PressFightText = "Tap FIGHT when ready";
    static constexpr std::string_view TakeUpgradeText = "Tap a card to take it";

    explicit BattleHint(Battle& battle);
    BattleHint(const BattleHint&) = delete;
    BattleHint& operator=(const BattleHint&) = delete;

    HintKind Kind() const;
    // The line to show now; empty when there is none.
    std::string_view Text() const;

private:
    bool HasPlayerTower() const;

    const Battle& _battle;
    bool _fightPressed = false;
    bool _upgradeTaken = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
