#pragma once
// UICanvasController: one screen (a canvas) or a sub-screen (a state) of the interface. It owns its
// element subtree on the application's interface root: the canvas element (whose alpha group acts as
// the canvas's raycaster switch) and its Content (whose alpha group the transitions fade). A canvas
// shows at most one state at a time. The scene object carrying it owns it; top-level canvases are
// handed to the canvas manager when their scene is set up, states hang below their canvas.
//
// ICanvasTransition is the optional show/hide animation, a component on the same object.
#include "engine/scene/GameObject.h"
#include "engine/ui/UIRoot.h"

#include <memory>
#include <string>

namespace Game::Core {

class App;

class ICanvasTransition {
public:
    virtual ~ICanvasTransition() = default;
    virtual void Init() = 0;
    virtual bool IsRunning() const = 0;
    virtual void DoFade(bool active, float fadeDuration) = 0;
    virtual void StopTransition() = 0;
};

class UICanvasController : public Engine::Component {
public:
    explicit UICanvasController(std::string name = "Canvas");
    ~UICanvasController() override;

    virtual void EnableCanvas(bool active, float fadeDuration);
    void EnableCanvas(bool active) { EnableCanvas(active, 0.0f); }
    virtual void SetState(UICanvasController* state, float fadeDuration);
    void ToggleEnabled() { EnableCanvas(!_isActive, 0.25f); }
    virtual void InitReferences();
    // Raises the created event once (the canvas manager registers the canvas then).
    void RaiseCreated();

    bool IsChildCanvas() const { return _isChildCanvas; }
    UICanvasController* ActiveState() const { return _activeState; }
    bool IsActive() const { return _isActive; }
    bool IsInited() const { return _inited; }
    bool RaycasterEnabled() const;
    void SetRaycasterEnabled(bool enabled);
    bool HasTransitionComponent() const { return _transitionComponent != nullptr; }
    ICanvasTransition* Transition() const { return _transitionComponent; }
    UICanvasController* ParentController() const { return _parentController; }
    template <class T> T* Parent() const { return dynamic_cast<T*>(_parentController); }

    // The canvas element (raycaster switch) and the content below it (what the screen shows).
    Engine::UIElement& CanvasElement() const { return *_canvas; }
    Engine::UIElement& Content() const { return *_content; }
    // Moves the canvas element under another element (the canvas manager's, or a parent canvas's).
    void AttachTo(Engine::UIElement& parent);
    // Shows or hides the object and its elements together.
    void SetObjectActive(bool active);
    // True while EnableCanvas(true) runs: an object first woken by being shown must not hide itself
    // in its Awake.
    bool IsBeingEnabled() const { return _enabling; }
    // A state preset in the scene: shown with its canvas.
    void PresetState(UICanvasController* state) { _activeState = state; }

protected:
    void Awake() override;
    void OnDestroy() override;
    App& Context() const;

    UICanvasController* _activeState = nullptr;
    bool _inited = false;
    bool _enabling = false;
    bool _isActive = false;
    ICanvasTransition* _transitionComponent = nullptr;
    UICanvasController* _parentController = nullptr;
    bool _isChildCanvas = false;
    bool _wasCreateEventRaised = false;
    // Delayed state shows; not ended when the object goes inactive.
    Engine::Lifetime _delays;

private:
    std::unique_ptr<Engine::UIElement> _owned; // until attached
    Engine::UIElement* _canvas;
    Engine::UIElement* _content;
    Engine::UIElement::Handle _canvasHandle;
    bool _raycaster = true;
};

} // namespace Game::Core
