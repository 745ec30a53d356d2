#pragma once
// Raycasters turn a touch into a hit on a world object. TouchRaycaster is the base: it listens to the
// touch events while subscribed. InteractObjectsRaycaster starts an interaction with the
// InteractObject it hits. RaycastManager owns a scene's raycasters and keeps at most one of them
// listening when they are switched through it (Use, EnableOnly); UseRaycaster bypasses that rule.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/camera/Camera.h"
#include "engine/input/InteractObject.h"
#include "engine/input/PhysicsWorld.h"
#include "engine/input/PlayerInput.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Engine {

class RaycastManager;

class TouchRaycaster {
public:
    static constexpr const char* StaticTypeName = "TouchRaycaster";

    TouchRaycaster(PlayerInput& input, PhysicsWorld& physics) : _input(input), _physics(physics) {}
    TouchRaycaster(const TouchRaycaster&) = delete;
    TouchRaycaster& operator=(const TouchRaycaster&) = delete;
    virtual ~TouchRaycaster() = default;
    virtual const char* TypeName() const { return StaticTypeName; }

    bool UseRaycaster() const { return _isSubscribedToEvents; }
    void SetUseRaycaster(bool use);
    void SetLayerMask(std::uint32_t mask) { _layerMask = mask; }
    std::uint32_t LayerMask() const { return _layerMask; }
    float RaycastMaxDistance = 100.0f;

    void Use();
    void DontUse();

    // Start-up: takes the main camera, then OnStart.
    void Start(const Camera& mainCamera) {
        _mainCamera = &mainCamera;
        OnStart();
    }

    virtual void SubscribeEvents();
    virtual void UnsubscribeTouchEvents();

protected:
    virtual void OnStart() {}
    virtual void OnTouchBegan() {}
    virtual void OnTouchEnded() {}

    PlayerInput& _input;
    PhysicsWorld& _physics;
    const Camera* _mainCamera = nullptr;
    std::uint32_t _layerMask = 0xFFFFFFFFu;
    bool _isSubscribedToEvents = false;

private:
    friend class RaycastManager;
    RaycastManager* _manager = nullptr;
    Subscription _began;
    Subscription _ended;
};

class InteractObjectsRaycaster : public TouchRaycaster {
public:
    static constexpr const char* StaticTypeName = "InteractObjectsRaycaster";

    InteractObjectsRaycaster(PlayerInput& input, PhysicsWorld& physics) : TouchRaycaster(input, physics) {}
    const char* TypeName() const override { return StaticTypeName; }

    Event<InteractObject&> OnInteractibleObjFound;

    bool RaycastToTouchPosition = true;
    bool DoInteractOnRaycast = true;

    Vec3 RaycastViewPortPosition() const { return _raycastViewPortPos; }
    // x and y are kept within 0..1; z is always 0.
    void SetRaycastViewPortPosition(Vec3 position);
    InteractObject* CurrentInteraction() const { return _currentInteraction.Get(); }
    void SetCurrentInteraction(InteractObject* interaction);
    bool UseTouchMoveRaycasts() const { return _useTouchMoveRaycasts; }
    void SetUseTouchMoveRaycasts(bool use);
    bool IsListeningToTouchMoves() const { return _onDragEventSubscribed; }

    // The game-over event to stop on; listened to from OnStart.
    template <class... A> void ListenToGameOver(Event<A...>& gameOver) {
        _subscribeGameOver = [this, &gameOver] { return gameOver.Subscribe([this](A...) { OnGameOver(); }); };
    }

protected:
    void OnStart() override;
    void OnTouchBegan() override;
    void OnTouchEnded() override;

private:
    std::optional<RaycastHit> Cast(bool throughTouch) const;
    InteractObject* WillingObjectOf(const std::optional<RaycastHit>& hit) const;
    void MakeCurrent(InteractObject& obj);
    void ListenToMoves(bool listen);
    void OnMoveCheck();
    void OnGameOver();

    Vec3 _raycastViewPortPos{0.5f, 0.5f, 0.0f};
    InteractObject::Handle _currentInteraction;
    bool _useTouchMoveRaycasts = false;
    bool _onDragEventSubscribed = false;
    Subscription _moves;
    Subscription _gameOver;
    std::function<Subscription()> _subscribeGameOver;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class RaycastManager {
public:
    explicit RaycastManager(const Logger& log) : _log(log) {}

    // Builds a raycaster on the manager (the analog of one more raycaster on its object).
    template <class T, class... Args> T& Add(Args&&... args) {
        auto r = std::make_unique<T>(std::forward<Args>(args)...);
        r->_manager = this;
        T& ref = *r;
        _allRaycasters.push_back(std::move(r));
        return ref;
    }

    void EnableOnly(TouchRaycaster* raycaster);
    template <class T> void EnableOnly() {
        if (T* r = GetRaycaster<T>()) {
            EnableOnly(r);
            return;
        }
        _log.Error(std::string("No such ") + T::StaticTypeName + " raycaster!");
    }
    // The first raycaster of exactly that type (a subtype does not count).
    template <class T> T* GetRaycaster() const {
        for (const auto& r : _allRaycasters)
            if (typeid(*r) == typeid(T))
                return static_cast<T*>(r.get());
        return nullptr;
    }
    void DisableActiveRaycaster();
    void Disable(TouchRaycaster* raycaster);
    TouchRaycaster* ActiveRaycaster() const { return _activeRaycaster; }

private:
    const Logger& _log;
    std::vector<std::unique_ptr<TouchRaycaster>> _allRaycasters;
    TouchRaycaster* _activeRaycaster = nullptr;
};

} // namespace Engine
