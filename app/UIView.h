#pragma once
// UIView: draws an interface tree over the world from its draw list, back to front: images and
// buttons (a sprite from the assets or a plain tinted rectangle, cut by the fill amount), and texts
// with their rich-text colour runs and inline sprites, shrunk to fit their rectangle when too long.
#include "app/Renderer.h"
#include "engine/ui/UIRoot.h"

namespace App {

Rgba ToRgba(const Engine::Color& c, float alpha = 1.0f);

void DrawInterface(Renderer& renderer, const Engine::UIRoot& root);
// One item of a draw list, as DrawInterface draws it.
void DrawItem(Renderer& renderer, const Engine::UIDrawItem& item);

} // namespace App
