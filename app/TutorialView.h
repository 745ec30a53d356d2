#pragma once
// TutorialView: draws a tutorial manager's overlay over everything else of its scene, in the tools'
// drawing order: the attention mask (the dark screen around its windows, each window framed), text
// boxes and temporary or lifted objects through the interface view, the arrow (a thick arrow whose
// tip is the point it shows, bobbing along its direction) and the finger (a fingertip on the point,
// pulsing, or pressing as a script carries it along a drag, over a dotted trace of the drag's way,
// drawn beneath the text boxes). It reads the models only.
#include "app/Renderer.h"

namespace Game::Tutorials {
class TutorialManager;
}

namespace App {

void DrawTutorial(Renderer& renderer, const Game::Tutorials::TutorialManager& tutorial);

} // namespace App
