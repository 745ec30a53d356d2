/*
 * Turns touches into interactions with world objects. A subscribed raycaster casts a ray when a
 * touch begins, makes the willing object it hits the current interaction, and stops that
 * interaction when the touch ends; if the ray hits nothing, it can go on casting while the finger
 * moves. The current object is held through a handle that notices its destruction. The manager
 * switches raycasters by subscribing and unsubscribing them, and remembers which one it made
 * active.
 */
#include "engine/input/TouchRaycaster.h"

#include <algorithm>

namespace Engine {

// TouchRaycaster

void TouchRaycaster::SetUseRaycaster(bool use) {
    if (use && !_isSubscribedToEvents)
        SubscribeEvents();
    else if (!use && _isSubscribedToEvents)
        UnsubscribeTouchEvents();
}

void TouchRaycaster::Use() {
    if (_manager)
        _manager->EnableOnly(this);
}

void TouchRaycaster::DontUse() {
    if (_manager)
        _manager->Disable(this);
}

void TouchRaycaster::SubscribeEvents() {
    if (_isSubscribedToEvents)
        return;
    _began = _input.OnTouchBegan.Subscribe([this] { OnTouchBegan(); });
    _ended = _input.OnTouchEnded.Subscribe([this] { OnTouchEnded(); });
    _isSubscribedToEvents = true;
}

void TouchRaycaster::UnsubscribeTouchEvents() {
    _began.Reset();
    _ended.Reset();
    _isSubscribedToEvents = false;
}

// InteractObjectsRaycaster

void InteractObjectsRaycaster::SetRaycastViewPortPosition(Vec3 position) {
    // Viewport coordinates run from 0 to 1, so 1.4 becomes 1 and the ray stays within the view.
    _raycastViewPortPos = {std::clamp(position.X, 0.0f, 1.0f), std::clamp(position.Y, 0.0f, 1.0f), 0.0f};
}

void InteractObjectsRaycaster::OnStart() {
    if (_subscribeGameOver)
        _gameOver = _subscribeGameOver();
}

std::optional<RaycastHit> InteractObjectsRaycaster::Cast(bool throughTouch) const {
    if (!_mainCamera)
        return std::nullopt;
    const Ray ray = throughTouch
                        ? _mainCamera->ScreenPointToRay({_input.LastTouchPos().X, _input.LastTouchPos().Y})
                        : _mainCamera->ViewportPointToRay({_raycastViewPortPos.X, _raycastViewPortPos.Y});
    return _physics.Raycast(ray, RaycastMaxDistance, _layerMask);
}

// The raw pointer in the collider can be used here because an InteractObject removes its collider
// when it is destroyed.
InteractObject* InteractObjectsRaycaster::WillingObjectOf(const std::optional<RaycastHit>& hit) const {
    if (!hit || !hit->Hit || !hit->Hit->Interact)
        return nullptr;
    InteractObject* obj = hit->Hit->Interact;
    return obj->CanInteract() ? obj : nullptr;
}

void InteractObjectsRaycaster::MakeCurrent(InteractObject& obj) {
    // Set before DoInteract, so that if the object stops at once, the callback finds it as the
    // current one and clears it.
    _currentInteraction = InteractObject::Handle(&obj);
    if (DoInteractOnRaycast) {
        std::weak_ptr<int> alive = _life;
        InteractObject::Handle self(&obj);
        obj.DoInteract([this, alive, self] {
            // Clears the current interaction only if it is still this one and the raycaster lives.
            if (!alive.expired() && _currentInteraction.Get() == self.Get())
                _currentInteraction = {};
        });
    }
    // Raised in both cases; without DoInteractOnRaycast the object has only been made current, and
    // starting it is left to the listeners.
    OnInteractibleObjFound.Raise(obj);
}

void InteractObjectsRaycaster::ListenToMoves(bool listen) {
    if (listen && !_onDragEventSubscribed) {
        _moves = _input.OnTouchMoved.Subscribe([this] { OnMoveCheck(); });
        _onDragEventSubscribed = true;
    } else if (!listen && _onDragEventSubscribed) {
        _moves.Reset();
        _onDragEventSubscribed = false;
    }
}

void InteractObjectsRaycaster::OnTouchBegan() {
    const auto hit = Cast(RaycastToTouchPosition);
    if (!hit) {
        // Only a ray that hits nothing leads to casting on moves; a hit on an unwilling object
        // ends the attempt for this touch.
        if (_useTouchMoveRaycasts)
            ListenToMoves(true);
        return;
    }
    InteractObject* obj = WillingObjectOf(hit);
    if (!obj)
        return;
    // The old interaction is stopped before the new one starts. If both are the same object, the
    // reverse order would end the new interaction at once.
    if (InteractObject* current = _currentInteraction.Get(); current && current->IsInProgress())
        current->StopInteract();
    MakeCurrent(*obj);
}

// Casts through the finger even when the first cast used the fixed viewport position. Listening
// ends with the first willing object, so one drag finds at most one.
void InteractObjectsRaycaster::OnMoveCheck() {
    InteractObject* obj = WillingObjectOf(Cast(true));
    if (!obj)
        return;
    ListenToMoves(false);
    MakeCurrent(*obj);
}

void InteractObjectsRaycaster::OnTouchEnded() {
    if (InteractObject* current = _currentInteraction.Get()) {
        // Cleared before the stop, so a new current interaction set by a stop callback is not
        // wiped out afterwards.
        _currentInteraction = {};
        current->StopInteract();
    }
    ListenToMoves(false);
}

// Replaces the current interaction without a ray and without raising OnInteractibleObjFound. Null
// or an unwilling object just ends the previous one.
void InteractObjectsRaycaster::SetCurrentInteraction(InteractObject* interaction) {
    ListenToMoves(false);
    if (InteractObject* previous = _currentInteraction.Get())
        previous->StopInteract();
    // The stop does not always clear this: an object made current without DoInteractOnRaycast was
    // given no clearing callback.
    _currentInteraction = {};
    if (interaction && interaction->CanInteract()) {
        _currentInteraction = InteractObject::Handle(interaction);
        std::weak_ptr<int> alive = _life;
        InteractObject::Handle self(interaction);
        interaction->DoInteract([this, alive, self] {
            if (!alive.expired() && _currentInteraction.Get() == self.Get())
                _currentInteraction = {};
        });
    }
}

void InteractObjectsRaycaster::SetUseTouchMoveRaycasts(bool use) {
    if (!use && _onDragEventSubscribed)
        ListenToMoves(false);
    else if (use && !_onDragEventSubscribed)
        ListenToMoves(true);
    _useTouchMoveRaycasts = use;
}

void InteractObjectsRaycaster::OnGameOver() {
    if (!_isSubscribedToEvents)
        return;
    _gameOver.Reset();
    // Ends the running interaction and the listening to moves first; once unsubscribed, no touch
    // end would arrive to do it.
    OnTouchEnded();
    UnsubscribeTouchEvents();
}

// RaycastManager

void RaycastManager::EnableOnly(TouchRaycaster* raycaster) {
    // All are switched off before the chosen one is switched on, so passing null leaves every
    // listed raycaster off and none active.
    for (auto& r : _allRaycasters)
        if (r->UseRaycaster())
            r->UnsubscribeTouchEvents();
    if (raycaster && !raycaster->UseRaycaster())
        raycaster->SubscribeEvents();
    _activeRaycaster = raycaster;
}

void RaycastManager::DisableActiveRaycaster() {
    if (!_activeRaycaster)
        return;
    if (_activeRaycaster->UseRaycaster())
        _activeRaycaster->UnsubscribeTouchEvents();
    _activeRaycaster = nullptr;
}

void RaycastManager::Disable(TouchRaycaster* raycaster) {
    // The active one goes through DisableActiveRaycaster so that the stored pointer is cleared as
    // well; another raycaster is only unsubscribed.
    if (raycaster && raycaster == _activeRaycaster) {
        DisableActiveRaycaster();
        return;
    }
    if (raycaster && raycaster->UseRaycaster())
        raycaster->UnsubscribeTouchEvents();
}

} // namespace Engine
