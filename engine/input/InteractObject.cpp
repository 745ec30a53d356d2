/*
 * Keeps a collider that points back to its object in the physics world, and collects stop
 * callbacks until StopInteract runs them.
 */
#include "engine/input/InteractObject.h"

namespace Engine {

InteractObject::InteractObject(PhysicsWorld& physics, Collider collider) : _physics(physics) {
    collider.Interact = this;
    _colliderId = _physics.Add(collider);
}

InteractObject::~InteractObject() {
    _physics.Remove(_colliderId);
}

void InteractObject::DoInteract(std::function<void()> onInteractionStop) {
    if (onInteractionStop)
        _onInteractionStop.push_back(std::move(onInteractionStop));
    _inProgress = true;
}

void InteractObject::StopInteract() {
    // The list is taken out and the flag cleared before the calls, so a callback may start a new
    // interaction: its own callbacks wait for the next stop and its flag stays set.
    auto callbacks = std::move(_onInteractionStop);
    _onInteractionStop.clear();
    _inProgress = false;
    for (auto& cb : callbacks)
        cb();
}

void InteractObject::AppendOnStopCallback(std::function<void()> callback) {
    if (callback)
        _onInteractionStop.push_back(std::move(callback));
}

} // namespace Engine
