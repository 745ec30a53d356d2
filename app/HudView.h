#pragma once
// HudView: draws the battle HUD's model over the shop: the top strip, the phase timer and the wave
// banner as the interface tree has them, and in its own look what the tree alone would draw poorly:
// each enemy's stat panel (a heart with the health, a sword with the attack), the floating counters
// at their animated scale, and the skill buttons with their reload mask, the skill's icon and letter
// and whether the button can be pressed now; a crown of the lives row breaking as its life goes.
// DrawHudOverlay draws both sides' token purses with their gains flying in, over the upgrade window
// (drawn after it), since the window's prices are paid from them.
#include "app/Renderer.h"
#include "engine/ui/UIRoot.h"

namespace Game::UI {
class BattleHud;
}

namespace App {

void DrawHud(Renderer& renderer, const Engine::UIRoot& canvas, const Game::UI::BattleHud& hud);
void DrawHudOverlay(Renderer& renderer, const Game::UI::BattleHud& hud);

} // namespace App
