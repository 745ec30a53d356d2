#pragma once
// InteractObject: a world object that a touch can start an interaction with. It registers its
// collider with the physics world for as long as it lives. The callbacks given when interactions
// start are called once when it stops.
#include "engine/input/PhysicsWorld.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {

class InteractObject {
public:
    InteractObject(PhysicsWorld& physics, Collider collider);
    InteractObject(const InteractObject&) = delete;
    InteractObject& operator=(const InteractObject&) = delete;
    virtual ~InteractObject();

    // Whether a hit may start an interaction; a plain object is willing while Interactable.
    virtual bool CanInteract() const { return Interactable; }
    virtual void DoInteract(std::function<void()> onInteractionStop);
    virtual void StopInteract();
    void AppendOnStopCallback(std::function<void()> callback);
    bool IsInProgress() const { return _inProgress; }

    bool Interactable = true;
    int ColliderId() const { return _colliderId; }

    // A weak reference that notices when the object is gone.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(InteractObject* o)
            : _ptr(o), _life(o ? std::weak_ptr<int>(o->_life) : std::weak_ptr<int>()) {}
        InteractObject* Get() const { return _life.expired() ? nullptr : _ptr; }

    private:
        InteractObject* _ptr = nullptr;
        std::weak_ptr<int> _life;
    };

private:
    PhysicsWorld& _physics;
    int _colliderId = 0;
    std::vector<std::function<void()>> _onInteractionStop;
    bool _inProgress = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace Engine
