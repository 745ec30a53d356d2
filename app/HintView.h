#pragma once
// HintView: draws the first round's hint line (Game::UI::BattleHint) as a dark pill with an arrow
// towards what the hint is about: up to the slots while a card is to be dragged, down to the FIGHT
// button, up to the upgrade cards. Drawn over the shop and the upgrade window; it reads the model
// only.
#include "app/Renderer.h"

namespace Game::UI {
class BattleHud;
}

namespace App {

// The hint of the HUD's battle.
void DrawHint(Renderer& renderer, const Game::UI::BattleHud& hud);

} // namespace App
