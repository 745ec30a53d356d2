#pragma once
// UIManager: the canvas manager. It registers every canvas of the loaded scene (top-level ones move
// under its own object and element), shows exactly one top-level canvas at a time, finds canvases by
// type or name, and drops the old scene's canvases when the next scene is set up. A kept-alive
// service of the application. SceneUIContainer hands a scene's canvases over at set-up.
#include "engine/Geometry.h"
#include "engine/scene/Singleton.h"
#include "game/core/UICanvasController.h"

#include <string>
#include <vector>

namespace Game::Core {

class UIManager : public Engine::KeptSingleton<UIManager> {
public:
    static constexpr const char* TypeName = "UIManager";

    void SwitchCanvasTo(UICanvasController* canvas, float fadeOut, float fadeIn);
    template <class T> T* SwitchCanvasTo(float fadeOut, float fadeIn) {
        T* canvas = GetCanvas<T>();
        if (!canvas)
            return nullptr;
        if (canvas == _activeCanvasController)
            return canvas;
        if (canvas->IsChildCanvas()) {
            SubCanvasError(*canvas);
            return nullptr;
        }
        SwitchCanvasTo(canvas, fadeOut, fadeIn);
        return canvas;
    }
    // The first registered canvas whose exact type is T.
    template <class T> T* GetCanvas() const {
        for (auto* c : _canvasInstances)
            if (typeid(*c) == typeid(T))
                return static_cast<T*>(c);
        return nullptr;
    }
    // The first registered canvas with that object name that is a T.
    template <class T> T* GetCanvas(const std::string& objectName) const {
        for (auto* c : _canvasInstances)
            if (c->Object().Name == objectName)
                if (auto* t = dynamic_cast<T*>(c))
                    return t;
        return nullptr;
    }
    const std::vector<UICanvasController*>& Canvases() const { return _canvasInstances; }

    void DisableAllCanvases();
    void DisableActiveCanvas() { DisableActiveCanvas(0.0f); }
    void DisableActiveCanvas(float fadeOut);
    UICanvasController* ActiveCanvas() const { return _activeCanvasController; }
    void OnSceneChanged();
    // A canvas going away leaves the registry.
    void Unregister(UICanvasController& canvas);

    Engine::Vec2 ReferenceResolution() const { return _refResolution; }
    Engine::Vec2 RefAndUserWidthHightCoefs() const { return _refAndUserWidthHightCoefs; }
    float ReferenceAspectRatio() const { return _refResolution.X / _refResolution.Y; }
    float UserAspectRatio() const;
    float UserAndRefAspectRatioCoef() const { return UserAspectRatio() / ReferenceAspectRatio(); }
    bool IsVisibleUI() const;
    void SetVisibleUI(bool visible);

    Engine::UIElement& Element() const { return *_element; }

protected:
    void SingletonAwake() override;
    void OnDestroy() override;

private:
    void Register(UICanvasController& canvas);
    void SubCanvasError(UICanvasController& canvas) const;
    void Show(UICanvasController* canvas, float fadeIn);

    std::vector<UICanvasController*> _canvasInstances;
    UICanvasController* _activeCanvasController = nullptr;
    Engine::UIElement* _element = nullptr;
    Engine::Vec2 _refResolution{1080.0f, 1920.0f};
    Engine::Vec2 _refAndUserWidthHightCoefs{1.0f, 1.0f};
    Engine::Vec2 _screen{1080.0f, 1920.0f};
    Engine::Subscription _onCreated;
    Engine::Lifetime _switch;
};

// Hands the scene's canvases to the canvas manager at scene set-up and shows the first one.
class SceneUIContainer : public Engine::Component {
public:
    UICanvasController* CanvasToActivate = nullptr;
    void Setup();
};

} // namespace Game::Core
