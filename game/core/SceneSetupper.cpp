/*
 * Clears what the old scene left in the pools and the canvas manager before the new scene's
 * canvases are set up, and creates a scene's own pools from their settings.
 */
#include "game/core/SceneSetupper.h"

#include "game/core/App.h"
#include "game/core/UIManager.h"

namespace Game::Core {

void SceneSetupper::Awake() {
    App& app = App::Of(*this);
    app.Pools.OnSceneChanged();
    UIManager::Instance(GetWorld())->OnSceneChanged();
    OnSceneSetup();
}

void SceneSetupper::OnSceneSetup() {
    if (auto* container = FindComponent<SceneUIContainer>())
        container->Setup();
}

void PoolsScene::Awake() {
    App& app = App::Of(*this);
    for (const auto& settings : _pools)
        app.Pools.CreateScenePool(settings, _root);
    Object().SetActive(false);
}

} // namespace Game::Core
