/*
 * Fades canvases in and out, and in the movable variant also slides their elements between a rest
 * and a hidden position. DoFade stops any running transition, sets the start state and registers a
 * per-frame step under _fade that ends itself when progress reaches 1. Steps count unscaled time,
 * so a paused game still finishes its transitions. A canvas is activated before it appears and
 * deactivated after it has hidden.
 */
#include "game/core/CanvasTransitions.h"

#include "engine/scene/World.h"
#include "engine/ui/UIRoot.h"
#include "game/core/App.h"

#include <algorithm>
#include <memory>

namespace Game::Core {

void CanvasGroupAlphaTransition::Init() {
    _controller = Object().GetComponent<UICanvasController>();
}

Engine::AlphaGroup* CanvasGroupAlphaTransition::Group() const {
    return _controller ? &*_controller->Content().Group : nullptr;
}

// A disabled group counts as fully opaque, whatever alpha value it still holds.
float CanvasGroupAlphaTransition::Alpha() const {
    auto* g = Group();
    return g && g->Enabled ? g->Alpha : 1.0f;
}

// Cuts the transition where it stands and runs none of its final steps: an interrupted hide does
// not deactivate the canvas.
void CanvasGroupAlphaTransition::StopTransition() {
    _fade.End();
    _running = false;
}

void CanvasGroupAlphaTransition::DoFade(bool active, float d) {
    if (!_controller)
        Init();
    Engine::AlphaGroup* g = Group();
    if (!g)
        return;
    StopTransition();
    // A fade starts from the full opposite state, not from the current alpha, so reversing one
    // halfway jumps to 0 or 1 first.
    const float start = active ? 0.0f : 1.0f;
    const float final = active ? 1.0f : 0.0f;
    g->Alpha = start;
    g->Enabled = d > 0.0f;
    if (active)
        _controller->SetObjectActive(true);
    // Durations under 0.05 seconds finish at once. This also keeps a zero duration away from the
    // division by d below.
    if (d < 0.05f) {
        g->Alpha = final;
        g->Enabled = false;
        if (!active)
            _controller->SetObjectActive(false);
        return;
    }
    _running = true;
    // Captures are const inside the lambda, so the progress sits behind a pointer that each frame
    // can add to.
    auto progress = std::make_shared<float>(0.0f);
    const Engine::Time& time = GetWorld().GetTime();
    GetWorld().GetScheduler().EveryFrame(_fade, [this, g, progress, start, final, active, d, &time] {
        *progress += time.UnscaledDeltaTime() / d;
        // With d = 0.5 and a frame of 0.1 seconds, progress is 0.2 after one step: alpha 0.2 when
        // appearing, 0.8 when hiding. The clamp catches the last frame's overshoot.
        g->Alpha = start + std::clamp(*progress, 0.0f, 1.0f) * (final - start);
        if (*progress < 1.0f)
            return;
        g->Alpha = final;
        g->Enabled = false;
        _running = false;
        _fade.End();
        if (!active)
            _controller->SetObjectActive(false);
    });
}

// Anchors are compared exactly. A stretched element, or a point anchor off the nine named spots
// such as {0.3, 0}, gives None and so gets no safe-area shift.
RectSnapTypes SnapTypeOf(const Engine::UIElement& e) {
    if (!(e.AnchorMin == e.AnchorMax))
        return RectSnapTypes::None;
    const Engine::Vec2 a = e.AnchorMin;
    if (a == Engine::Vec2{0, 0})
        return RectSnapTypes::BottomLeftCorner;
    if (a == Engine::Vec2{1, 0})
        return RectSnapTypes::BottomRightCorner;
    if (a == Engine::Vec2{0, 1})
        return RectSnapTypes::TopLeftCorner;
    if (a == Engine::Vec2{1, 1})
        return RectSnapTypes::TopRightCorner;
    if (a == Engine::Vec2{0, 0.5f})
        return RectSnapTypes::CenterOfLeftEdge;
    if (a == Engine::Vec2{0.5f, 1})
        return RectSnapTypes::CenterOfTopEdge;
    if (a == Engine::Vec2{0.5f, 0})
        return RectSnapTypes::CenterOfBottomEdge;
    if (a == Engine::Vec2{1, 0.5f})
        return RectSnapTypes::CenterOfRightEdge;
    if (a == Engine::Vec2{0.5f, 0.5f})
        return RectSnapTypes::Center;
    return RectSnapTypes::None;
}

// Moves from hidden (curve value 0) to rest (1). The curve value is not clamped, so a curve that
// rises above 1 carries the element past its rest position. With hidden Y 250, rest Y 0 and a
// curve value of 0.4, Y is 150.
void UIMoveAnimationData::Appear(float p) const {
    const Engine::Vec2 h = HidenAchoredPositionWithSafeArea;
    const float a = AppearMoveCurve(p);
    ElementsContainer->AnchoredPosition = {h.X + (InitRectAnchoredPosition.X - h.X) * a,
                                           h.Y + (InitRectAnchoredPosition.Y - h.Y) * a};
}

void UIMoveAnimationData::Hide(float p) const {
    const Engine::Vec2 s = InitRectAnchoredPosition;
    const float a = HideMoveCurve(p);
    ElementsContainer->AnchoredPosition = {s.X + (HidenAchoredPositionWithSafeArea.X - s.X) * a,
                                           s.Y + (HidenAchoredPositionWithSafeArea.Y - s.Y) * a};
}

void CanvasMovableTransition::Init() {
    CanvasGroupAlphaTransition::Init();
    for (auto& m : MovableElements) {
        if (!m.ElementsContainer)
            continue;
        // The current position is taken as the rest position, so this must run before any
        // transition has moved the element.
        m.InitRectAnchoredPosition = m.ElementsContainer->AnchoredPosition;
        m.SnappedTo = SnapTypeOf(*m.ElementsContainer);
        Engine::UIElement* parent = m.ElementsContainer->Parent();
        // Only the direct parent's safe area counts; one further up is not searched for.
        m.ConnectedSafeArea = parent && parent->SafeArea ? &*parent->SafeArea : nullptr;
    }
    // The application's root: a canvas is set up before the manager hangs it there.
    Engine::UIRoot* root = &App::Of(*this).Canvas;
    if (!root->Insets().IsZero()) {
        _safeArea = root->OnSafeAreaChanged.Subscribe([this] { UpdateHiddenPositions(); });
        UpdateHiddenPositions();
    }
}

void CanvasMovableTransition::UpdateHiddenPositions() {
    Engine::UIRoot* root = &App::Of(*this).Canvas;
    // The insets are already in layout units.
    const Engine::SafeAreaInsets in = root->Insets();
    for (auto& m : MovableElements) {
        // The hidden position is rest plus HideMoveDelta, pushed further out by the inset of the
        // edge the element is snapped to. At rest Y 0 with a delta of 200 and a top inset of 50, a
        // top-snapped element hides at Y 250.
        Engine::Vec2 h{m.InitRectAnchoredPosition.X + m.HideMoveDelta.X,
                       m.InitRectAnchoredPosition.Y + m.HideMoveDelta.Y};
        if (m.ConnectedSafeArea) {
            bool done = false;
            if (m.ConnectedSafeArea->Horizontal) {
                if (m.SnappedTo == RectSnapTypes::CenterOfRightEdge) {
                    h.X += in.Right;
                    done = true;
                } else if (m.SnappedTo == RectSnapTypes::CenterOfLeftEdge) {
                    h.X -= in.Left;
                    done = true;
                }
            }
            if (!done && m.ConnectedSafeArea->Vertical) {
                // Corners follow the top or bottom inset here; the horizontal insets apply to the
                // centres of the side edges alone.
                switch (m.SnappedTo) {
                case RectSnapTypes::TopLeftCorner:
                case RectSnapTypes::TopRightCorner:
                case RectSnapTypes::CenterOfTopEdge:
                    h.Y += in.Top;
                    break;
                case RectSnapTypes::BottomLeftCorner:
                case RectSnapTypes::BottomRightCorner:
                case RectSnapTypes::CenterOfBottomEdge:
                    h.Y -= in.Bottom;
                    break;
                default:
                    break;
                }
            }
        }
        m.HidenAchoredPositionWithSafeArea = h;
    }
}

void CanvasMovableTransition::DoFade(bool active, float d) {
    if (!_controller)
        Init();
    Engine::AlphaGroup* g = Group();
    if (!g)
        return;
    StopTransition();
    const float start = active ? 0.0f : 1.0f;
    const float final = active ? 1.0f : 0.0f;
    g->Alpha = start;
    g->Enabled = d > 0.0f;
    if (active)
        _controller->SetObjectActive(true);
    if (d < 0.05f) {
        g->Alpha = final;
        g->Enabled = false;
        // An instant appear must put the elements at rest, since an earlier hide may have left
        // them outside. An instant hide can skip the move because the canvas goes inactive.
        if (active) {
            for (auto& m : MovableElements)
                if (m.ElementsContainer)
                    m.Appear(1.0f);
        } else {
            _controller->SetObjectActive(false);
        }
        return;
    }
    _running = true;
    auto progress = std::make_shared<float>(0.0f);
    const Engine::Time& time = GetWorld().GetTime();
    GetWorld().GetScheduler().EveryFrame(_fade, [this, g, progress, start, final, active, d, &time] {
        *progress += time.UnscaledDeltaTime() / d;
        const float i = std::min(*progress, 1.0f);
        // The curves take progress from 0 to 1 in both directions; start and final decide whether
        // alpha rises or falls. Without the alpha fade the group is held opaque and only the
        // movement shows.
        if (AlphaFadeOnTranstion)
            g->Alpha = start + (final - start) * (active ? AlphaAppearCurve(i) : AlphaHideCurve(i));
        else
            g->Alpha = 1.0f;
        for (auto& m : MovableElements) {
            if (!m.ElementsContainer)
                continue;
            if (active)
                m.Appear(i);
            else
                m.Hide(i);
        }
        if (*progress < 1.0f)
            return;
        if (active)
            for (auto& m : MovableElements)
                if (m.ElementsContainer)
                    m.Appear(1.0f);
        if (AlphaFadeOnTranstion) {
            g->Alpha = final;
            g->Enabled = false;
        }
        // The state is cleared before the canvas is deactivated, so code reacting to that already
        // finds the transition finished.
        _running = false;
        _fade.End();
        if (!active)
            _controller->SetObjectActive(false);
    });
}

} // namespace Game::Core
