#include "app/SceneView.h"

#include "app/HintView.h"
#include "app/HudView.h"
#include "app/Renderer.h"
#include "app/SceneSession.h"
#include "app/UIView.h"
#include "app/UpgradeView.h"

namespace App {

namespace {
const Rgba Sky{58, 84, 60, 255};
}

SceneView::SceneView(SceneSession& session) : _session(session) {
    if (!session.IsReady())
        return;
    Game::Core::App& app = session.Context();
    // The session listens first, so its camera and HUD exist when the views are made.
    _subscriptions.Add(app.OnBattleCreated.Subscribe([this](Game::Battle& battle) { Show(&battle); }));
    // The battle scene's teardown clears the current battle before its scene is reported gone.
    _subscriptions.Add(app.World.OnSceneUnloaded.Subscribe([this](Engine::Scene&) { DropGoneBattle(); }));
    Show(session.CurrentBattle());
}

void SceneView::Show(Game::Battle* battle) {
    if (battle == _shown && (_world || !battle))
        return;
    // The old views go before the new ones subscribe.
    _shop.reset();
    _effects.reset();
    _world.reset();
    _shown = battle;
    if (!battle)
        return;
    _world = std::make_unique<WorldView>(*battle);
    _effects = std::make_unique<EffectsView>(*battle);
    _shop = std::make_unique<ShopView>(*battle);
}

void SceneView::DropGoneBattle() {
    if (_session.CurrentBattle() != _shown)
        Show(nullptr);
}

void SceneView::Draw(Renderer& r) {
    DropGoneBattle();
    r.BeginFrame(Sky);
    const Engine::Camera* camera = _session.Camera();
    if (_shown && _world && camera) {
        // The HUD's panels carry the enemies' numbers.
        _world->DrawEnemyNumbers = _session.Hud() == nullptr;
        _world->Draw(r, *camera);
        _effects->Draw(r, *camera);
        r.Flush();
        _shop->Draw(r);
        if (const auto* hud = _session.Hud())
            DrawHud(r, _session.HudCanvas(), *hud);
        if (const auto* upgrades = _session.UpgradeWindow())
            DrawUpgradeWindow(r, *upgrades);
        // The purses pay the window's prices: above its dim.
        if (const auto* hud = _session.Hud())
            DrawHudOverlay(r, *hud);
        // Over the upgrade window, which has its own hint.
        if (const auto* hud = _session.Hud())
            DrawHint(r, *hud);
    }
    DrawInterface(r, _session.Context().Canvas);
    r.EndFrame();
}

} // namespace App
