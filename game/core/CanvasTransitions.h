#pragma once
// The canvas transitions: CanvasGroupAlphaTransition fades the canvas's content in and out on real
// time; CanvasMovableTransition fades and slides chosen elements between their shown place and a
// hidden place that keeps clear of the safe area. Each is a component next to the canvas's
// controller, which owns the elements they move.
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UIElement.h"
#include "game/core/UICanvasController.h"

#include <vector>

namespace Game::Core {

class CanvasGroupAlphaTransition : public Engine::Component, public ICanvasTransition {
public:
    void Init() override;
    bool IsRunning() const override { return _running; }
    void DoFade(bool active, float fadeDuration) override;
    void StopTransition() override;
    float Alpha() const;

protected:
    UICanvasController* _controller = nullptr;
    Engine::AlphaGroup* Group() const;
    bool _running = false;
    Engine::Lifetime _fade;
};

enum class RectSnapTypes {
    BottomLeftCorner = 0,
    BottomRightCorner = 1,
    TopLeftCorner = 2,
    TopRightCorner = 3,
    CenterOfLeftEdge = 4,
    CenterOfTopEdge = 5,
    CenterOfBottomEdge = 6,
    CenterOfRightEdge = 7,
    Center = 8,
    None = 9,
};

RectSnapTypes SnapTypeOf(const Engine::UIElement& element);

struct UIMoveAnimationData {
    Engine::UIElement* ElementsContainer = nullptr;
    Engine::Vec2 HideMoveDelta;
    Engine::Curve AppearMoveCurve = Engine::Curves::Linear();
    Engine::Curve HideMoveCurve = Engine::Curves::Linear();
    // Used as it is when the device reports no safe-area insets.
    Engine::Vec2 HidenAchoredPositionWithSafeArea;
    Engine::Vec2 InitRectAnchoredPosition;
    RectSnapTypes SnappedTo = RectSnapTypes::None;
    const Engine::SafeAreaFit* ConnectedSafeArea = nullptr;

    void Appear(float p) const;
    void Hide(float p) const;
};

class CanvasMovableTransition : public CanvasGroupAlphaTransition {
public:
    std::vector<UIMoveAnimationData> MovableElements;
    bool AlphaFadeOnTranstion = true;
    Engine::Curve AlphaAppearCurve = Engine::Curves::Linear();
    Engine::Curve AlphaHideCurve = Engine::Curves::Linear();

    void Init() override;
    void DoFade(bool active, float fadeDuration) override;
    // Recomputes the hidden places from the interface root's insets.
    void UpdateHiddenPositions();

private:
    Engine::Subscription _safeArea;
};

} // namespace Game::Core
