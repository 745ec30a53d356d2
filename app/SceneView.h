#pragma once
// SceneView: draws the scene session's frame as the window shows it: the battle's world and effects
// through the camera, the shop with its overlays and panels, the HUD, the open hero upgrade window,
// then the application canvas; in a wide output the battle log and the owned upgrades stand in panels
// beside the layout, and a modal screen's dim (or a fade) reaches over them to the output's edges. It owns
// the views that follow one battle (world, effects, shop) and makes them when the session's battle is
// created, so they see the battle's events from its start even when nothing is drawn for a while (a scripted
// run draws only at its shots); they go with the battle. Owned by the window's loop (or a benchmark) next to
// the session, which outlives it.
#include "app/EffectsView.h"
#include "app/ShopView.h"
#include "app/WorldView.h"
#include "engine/Event.h"

#include <memory>

namespace Game {
class Battle;
}

namespace App {

class Renderer;
class SceneSession;

// The room beside the layout in a wide output, for the battle log (left) and the owned upgrades
// (right); not shown when the sides are too narrow to read. Rects in layout units.
struct SidePanels {
    bool Shown = false;
    Engine::Rect Left, Right;
    float TextSize = 0.0f; // layout units
};
SidePanels SidePanelsFor(const Renderer& renderer);

class SceneView {
public:
    explicit SceneView(SceneSession& session);
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    void Draw(Renderer& renderer);

    // The views of the shown battle; null outside a battle.
    const Game::Battle* Shown() const { return _shown; }
    WorldView* World() const { return _world.get(); }
    EffectsView* Effects() const { return _effects.get(); }
    ShopView* Shop() const { return _shop.get(); }

private:
    void Show(Game::Battle* battle);
    // Drops the views once their battle is no longer the session's.
    void DropGoneBattle();
    void DrawLogPanel(Renderer& r, const Engine::Rect& rect, float size);
    void DrawOwnedUpgradesPanel(Renderer& r, const Engine::Rect& rect, float size);

    SceneSession& _session;
    Game::Battle* _shown = nullptr;
    std::unique_ptr<WorldView> _world;
    std::unique_ptr<EffectsView> _effects;
    std::unique_ptr<ShopView> _shop;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace App
