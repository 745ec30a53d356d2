/*
 * Ties a scene object to a subtree of interface elements and shows or hides the two together,
 * through a transition if the object has one. References must be set up before the created event
 * is raised, since its listener asks whether the canvas is a child. Showing a canvas also shows
 * its current state.
 */
#include "game/core/UICanvasController.h"

#include "game/core/App.h"
#include "game/core/UIManager.h"

namespace Game::Core {

UICanvasController::UICanvasController(std::string name) {
    _owned = std::make_unique<Engine::UIElement>(std::move(name));
    _canvas = _owned.get();
    _canvas->Stretch();
    // Switched on only to stop the pointer while the raycaster is off.
    _canvas->Group = Engine::AlphaGroup{false, 1.0f, false, false};
    _content = &_canvas->Add<Engine::UIElement>("Content");
    _content->Stretch();
    _content->Group = Engine::AlphaGroup{false, 1.0f, true, true};
    _canvasHandle = _canvas->GetHandle();
}

// Before attachment _owned deletes the element by itself. Afterwards the element tree owns it, so
// it is destroyed through the handle, which yields null if the tree has already dropped it.
UICanvasController::~UICanvasController() {
    if (!_owned)
        if (auto* c = _canvasHandle.Get())
            c->Destroy();
}

App& UICanvasController::Context() const {
    return App::Of(*this);
}

void UICanvasController::AttachTo(Engine::UIElement& parent) {
    if (_owned) {
        parent.Adopt(std::move(_owned));
        return;
    }
    if (_canvas->Parent() != &parent)
        _canvas->SetParent(parent);
}

void UICanvasController::SetObjectActive(bool active) {
    Object().SetActive(active);
    _canvas->SetActive(active);
}

bool UICanvasController::RaycasterEnabled() const {
    return _raycaster;
}

void UICanvasController::SetRaycasterEnabled(bool enabled) {
    _raycaster = enabled;
    // The group works in reverse: it is enabled to block the pointer when the raycaster is off.
    _canvas->Group->Enabled = !enabled;
}

void UICanvasController::InitReferences() {
    _isActive = Object().ActiveSelf();
    _canvas->SetActive(Object().ActiveSelf());
    if (Engine::GameObject* parent = Object().Parent()) {
        // Only the direct parent object can become the parent controller, while a controller on
        // any ancestor makes this a child canvas. With a plain object in between, the flag is true
        // and _parentController stays null.
        _parentController = parent->GetComponent<UICanvasController>();
        _isChildCanvas = _parentController != nullptr;
        for (Engine::GameObject* p = parent; p && !_isChildCanvas; p = p->Parent())
            _isChildCanvas = p->GetComponent<UICanvasController>() != nullptr;
        if (_parentController)
            AttachTo(_parentController->Content());
    }
    _transitionComponent = Object().GetComponent<ICanvasTransition>();
    if (_transitionComponent)
        _transitionComponent->Init();
    _inited = true;
}

void UICanvasController::RaiseCreated() {
    if (_wasCreateEventRaised)
        return;
    _wasCreateEventRaised = true;
    Context().UIEvents.OnCreated.Raise(*this);
}

void UICanvasController::Awake() {
    if (!_inited)
        InitReferences();
    RaiseCreated();
}

void UICanvasController::OnDestroy() {
    _delays.End();
    if (auto* manager = GetWorld().CachedInstance<UIManager>())
        manager->Unregister(*this);
}

void UICanvasController::EnableCanvas(bool active, float fadeDuration) {
    if (!_inited)
        InitReferences();
    // Set before the fade starts, so IsActive tells the requested state, not whether a transition
    // has finished.
    _isActive = active;
    _enabling = active;
    SetRaycasterEnabled(active);
    if (_transitionComponent)
        _transitionComponent->DoFade(active, fadeDuration);
    else
        SetObjectActive(active);
    _enabling = false;
    if (active && _activeState && !_activeState->IsActive())
        _activeState->EnableCanvas(true, 0.0f);
}

void UICanvasController::SetState(UICanvasController* state, float fadeDuration) {
    if (state == _activeState)
        return;
    bool oldHadTransition = false;
    if (_activeState && _activeState->IsActive()) {
        _activeState->EnableCanvas(false, fadeDuration);
        oldHadTransition = _activeState->HasTransitionComponent();
    }
    _activeState = state;
    if (!state)
        return;
    if (!oldHadTransition) {
        state->EnableCanvas(true, fadeDuration);
        return;
    }
    // The old state fades out first: with a fadeDuration of 0.25 the new one starts showing 0.25
    // real seconds later. The handle guards against the new state's object being destroyed during
    // that wait.
    Engine::GameObject::Handle h = state->Object().GetHandle();
    GetWorld().GetScheduler().Delay(_delays, fadeDuration, Engine::Clock::Real, [h, state, fadeDuration] {
        if (h)
            state->EnableCanvas(true, fadeDuration);
    });
}

} // namespace Game::Core
