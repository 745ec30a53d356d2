#pragma once
// PriceState: how a price is shown to the player. A view paints affordable prices plainly, strikes
// through the ones the purse does not cover, dims the ones held back for the moment (a card or button
// a lesson keeps out of use, cards while the shop closes) and puts a lock only on what is shut until
// something ends it (a reroll in its cooldown, a button blocked by its owner).
namespace Game::UI {

enum class PriceState { Affordable, Unaffordable, Unavailable, Locked };

inline const char* PriceStateName(PriceState state) {
    switch (state) {
    case PriceState::Affordable:
        return "Affordable";
    case PriceState::Unaffordable:
        return "Unaffordable";
    case PriceState::Unavailable:
        return "Unavailable";
    case PriceState::Locked:
        break;
    }
    return "Locked";
}

} // namespace Game::UI
