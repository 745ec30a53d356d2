/*
 * Collects scripts and averages their start-up progress into one number. The registry in use is
 * the one cached in the world, and it holds plain pointers, so a script must be removed before it
 * is destroyed.
 */
#include "game/core/Initialization.h"

#include <algorithm>

namespace Game::Core {

Initialization& Initialization::CreateOrGetCurrent(Engine::World& world) {
    if (auto* current = Current(world))
        return *current;
    Engine::GameObject& object = world.ActiveScene().CreateObject(ObjectName);
    auto& made = object.AddComponent<Initialization>();
    // Awake may already have cached the new component; this covers the case where it has not.
    if (!Current(world))
        world.CacheInstance<Initialization>(&made);
    return made;
}

void Initialization::Awake() {
    Engine::World& world = GetWorld();
    auto* current = Current(world);
    if (!current)
        world.CacheInstance<Initialization>(this);
    else if (current != this)
        Object().Destroy();
}

void Initialization::AddInitProc(IInitializable& script) {
    if (std::find(_initProcesses.begin(), _initProcesses.end(), &script) != _initProcesses.end()) {
        GetWorld().Log().Error("script is already added to initialization current!");
        return;
    }
    _initProcesses.push_back(&script);
    // A script added late makes a finished registry unfinished again; removing the last script
    // finishes it.
    _isDone = false;
}

void Initialization::RemoveInitProc(IInitializable& script) {
    auto it = std::find(_initProcesses.begin(), _initProcesses.end(), &script);
    if (it == _initProcesses.end()) {
        GetWorld().Log().Error("script isn't added to initialization current!");
        return;
    }
    _initProcesses.erase(it);
    if (_initProcesses.empty())
        _isDone = true;
}

float Initialization::GetInitProgress() const {
    // A fresh registry gives 0 here, one emptied by removal gives 1.
    if (_initProcesses.empty())
        return _isDone ? 1.0f : 0.0f;
    float sum = 0.0f;
    for (const auto* s : _initProcesses)
        sum += s->GetInitProgress();
    // Two scripts at 1.0 and 0.5 give 0.75.
    return sum / static_cast<float>(_initProcesses.size());
}

} // namespace Game::Core
