#pragma once
// SceneSetupper: the set-up of a freshly loaded scene. When it wakes it takes every pooled object
// back, has the canvas manager drop the old scene's canvases, then hands this scene's canvases over
// through the first direct child carrying a SceneUIContainer. PoolsScene: the scene's own pools,
// made when it wakes and forgotten when the next scene starts loading.
#include "engine/pool/PoolManager.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace Game::Core {

class SceneSetupper : public Engine::Component {
public:
    // The first direct child, in child order, that carries a T.
    template <class T> T* FindComponent() const {
        for (std::size_t i = 0; i < Object().ChildCount(); ++i)
            if (T* t = Object().Child(i).GetComponent<T>())
                return t;
        return nullptr;
    }

protected:
    void Awake() override;
    virtual void OnSceneSetup();
};

class PoolsScene : public Engine::Component {
public:
    explicit PoolsScene(std::vector<Engine::PoolSettings> pools = {}) : _pools(std::move(pools)) {}
    const Engine::PoolSceneRoot& Pools() const { return _root; }

protected:
    void Awake() override;

private:
    std::vector<Engine::PoolSettings> _pools;
    Engine::PoolSceneRoot _root;
};

} // namespace Game::Core
