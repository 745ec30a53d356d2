#pragma once
// ShopView: draws the shop screen's model (its interface tree carries rectangles only): the phase
// timer's bar, the shop slots, each card with its tower's figure and label, name, stats and price,
// the reroll button with its price and the fight button. Cards and buttons keep the tree's order
// and alpha, so a dragged card is drawn where the finger holds it.
#include "app/Renderer.h"

namespace Game {
class Battle;
}

namespace App {

void DrawShop(Renderer& renderer, const Game::Battle& battle);

} // namespace App
