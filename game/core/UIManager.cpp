/*
 * Keeps the registry of canvases and switches between the top-level ones. Canvases arrive through
 * the created event and leave when they are destroyed or the scene changes. A switch hides the
 * active canvas, records the new one at once and shows it immediately or after the fade-out. Scene
 * set-up feeds this path by hiding, initialising and announcing its canvases before the first
 * switch.
 */
#include "game/core/UIManager.h"

#include "game/core/App.h"

#include <algorithm>

namespace Game::Core {

void UIManager::SingletonAwake() {
    App& app = App::Of(*this);
    _element = &app.CanvasLayer().Add<Engine::UIElement>("UIManager");
    _element->Stretch();
    _element->Group = Engine::AlphaGroup{false, 0.0f, true, true};
    _screen = app.ScreenSize;
    // Factors from screen to reference size: a 540 by 960 screen gives 2 and 2. The screen size is
    // read only here.
    _refAndUserWidthHightCoefs = {_refResolution.X / _screen.X, _refResolution.Y / _screen.Y};
    _onCreated = app.UIEvents.OnCreated.Subscribe([this](UICanvasController& c) { Register(c); });
}

void UIManager::OnDestroy() {
    _onCreated.Reset();
    if (_element)
        _element->Destroy();
    _element = nullptr;
}

float UIManager::UserAspectRatio() const {
    return _screen.X / _screen.Y;
}

bool UIManager::IsVisibleUI() const {
    return !_element->Group->Enabled;
}

void UIManager::SetVisibleUI(bool visible) {
    _element->Group->Enabled = !visible;
}

// Child canvases are only listed; they stay below their parent.
void UIManager::Register(UICanvasController& canvas) {
    if (!canvas.IsChildCanvas()) {
        canvas.Object().SetParent(&Object());
        canvas.AttachTo(*_element);
    }
    _canvasInstances.push_back(&canvas);
}

void UIManager::Unregister(UICanvasController& canvas) {
    std::erase(_canvasInstances, &canvas);
    if (_activeCanvasController == &canvas)
        _activeCanvasController = nullptr;
}

void UIManager::SubCanvasError(UICanvasController& canvas) const {
    GetWorld().Log().Error("Not allowed to switch canvas to sub canvas!\nIt should be switched by it's "
                           "holder/parent canvas. (" +
                           canvas.Object().Name + ")");
}

// Skipping an active canvas makes a repeated delayed show harmless.
void UIManager::Show(UICanvasController* canvas, float fadeIn) {
    if (!canvas || canvas->IsActive())
        return;
    canvas->EnableCanvas(true, fadeIn > 0.0f ? fadeIn : 0.0f);
}

void UIManager::SwitchCanvasTo(UICanvasController* canvas, float fadeOut, float fadeIn) {
    if (canvas == _activeCanvasController)
        return;
    if (canvas && canvas->IsChildCanvas()) {
        SubCanvasError(*canvas);
        return;
    }
    UICanvasController* shown = _activeCanvasController;
    // Without a transition there is no fade to wait for, so the next canvas shows at once whatever
    // fadeOut says.
    const float delay = shown && shown->HasTransitionComponent() ? fadeOut : 0.0f;
    if (shown)
        shown->EnableCanvas(false, fadeOut > 0.0f ? fadeOut : 0.0f);
    _activeCanvasController = canvas;
    if (delay <= 0.0f) {
        Show(_activeCanvasController, fadeIn);
        return;
    }
    // Whichever canvas is active when the delay ends is the one that shows.
    GetWorld().GetScheduler().Delay(_switch, delay, Engine::Clock::Real,
                                    [this, fadeIn] { Show(_activeCanvasController, fadeIn); });
}

void UIManager::DisableAllCanvases() {
    // Walks a copy, so a registry change while a canvas is being hidden does not break the loop.
    for (auto* c : std::vector<UICanvasController*>(_canvasInstances))
        if (c->IsActive())
            c->EnableCanvas(false, 0.0f);
    _activeCanvasController = nullptr;
}

void UIManager::DisableActiveCanvas(float fadeOut) {
    if (_activeCanvasController)
        _activeCanvasController->EnableCanvas(false, fadeOut > 0.0f ? fadeOut : 0.0f);
    _activeCanvasController = nullptr;
}

void UIManager::OnSceneChanged() {
    // Drops a pending delayed show, which belonged to the old scene.
    _switch.End();
    for (auto* c : _canvasInstances) {
        if (c->IsActive() && c->Transition())
            c->Transition()->StopTransition();
        c->CanvasElement().SetActive(false);
        c->Object().Destroy();
    }
    _canvasInstances.clear();
    _activeCanvasController = nullptr;
}

// Everything is hidden before InitReferences copies the object's active flag into _isActive;
// otherwise a canvas left on in the scene would count as active and Show would skip it.
// Registration moves top-level canvases out of this object, so it may end up without children and
// is then destroyed.
void SceneUIContainer::Setup() {
    auto controllers = Object().GetComponentsInChildren<UICanvasController>(true);
    for (auto* c : controllers)
        if (c->Object().ActiveSelf())
            c->SetObjectActive(false);
    for (auto* c : controllers) {
        c->InitReferences();
        c->RaiseCreated();
    }
    if (CanvasToActivate)
        UIManager::Instance(GetWorld())->SwitchCanvasTo(CanvasToActivate, 0.0f, 0.0f);
    if (Object().ChildCount() == 0)
        Object().Destroy();
}

} // namespace Game::Core
