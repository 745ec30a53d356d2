#pragma once
// PriceState: how a price is shown to the player. A view paints affordable prices plainly, strikes
// through the ones the purse does not cover and puts a lock on those that cannot be used right now
// (a reroll in its cooldown, a control the tutorial switched off, a button blocked by its owner).
namespace Game::UI {

enum class PriceState { Affordable, Unaffordable, Locked };

inline const char* PriceStateName(PriceState state) {
    switch (state) {
    case PriceState::Affordable:
        return "Affordable";
    case PriceState::Unaffordable:
        return "Unaffordable";
    case PriceState::Locked:
        break;
    }
    return "Locked";
}

} // namespace Game::UI
