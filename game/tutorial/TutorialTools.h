#pragma once
// The overlay tools a tutorial step shows, each one rectangle under the manager's tools root: the
// attention mask (a dark screen with up to two windows onto the targets), the arrow and the finger
// (pointing with their pivot, turned so their up side looks along their direction), the pooled text
// boxes, the invisible button laid over a real button (it takes the touch the mask and the blocker
// keep from everything else and passes it on) and the finger carrier the battle script moves. A tool
// is placed on a target by id: an interface rectangle (its position on the layout) or a world point
// projected through the overlay's camera; a following tool repeats that placement in the late pass.
// Fades run on real time and die with the tool. Views only read these models.
//
// Made by the TutorialManager on first use and owned by it; their elements live in its overlay.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/tutorial/TutorialData.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game::Tutorials {

class TutorialManager;

// A target the tools point at: an interface rectangle, a box a screen model keeps on the layout, or
// a point of the 3D world. Each answers none while it is not on screen.
struct SceneReference {
    // An element found when a tool asks (a screen built later, a card that changes); null: missing.
    std::function<Engine::UIElement*()> Find;
    Engine::UIElement::Handle Rect;
    std::function<std::optional<Engine::Rect>()> Box;
    std::function<std::optional<Engine::Vec3>()> World;
    // The target's box on the layout; none for a world point or a target not on screen.
    std::optional<Engine::Rect> LayoutBox() const;
};

// What is drawn above what; higher on top.
namespace Priority {
inline constexpr std::uint8_t AttentionMask = 0;
inline constexpr std::uint8_t TextUI = 20;
inline constexpr std::uint8_t LiftedObject = 25;
inline constexpr std::uint8_t TempObject = 30;
inline constexpr std::uint8_t ArrowUI = 55;
inline constexpr std::uint8_t FingerUI = 55;
inline constexpr std::uint8_t InvisibleLinkedButton = 100;
} // namespace Priority

class ILateUpdateTarget {
public:
    virtual ~ILateUpdateTarget() = default;
    virtual void OnLateUpdate() = 0;
};

// The unit direction a tool looks along: (0, 1) for a direction too short to tell.
Engine::Vec2 LookDirectionOf(Engine::Vec2 direction);
// The layout point of the named snap position of a rectangle's parent, as anchors.
Engine::Vec2 SnapAnchor(RectSnapTypes snap);

// Moves one rectangle onto a target (plus an offset), once or every late pass while NeedUpdate.
class UIObjectFollower {
public:
    UIObjectFollower(TutorialManager& manager, Engine::UIElement& toMove)
        : _manager(&manager), _toMove(&toMove) {}
    void PrepareFollow(const SceneReference& target, Engine::Vec2 offset);
    // Places the rectangle now; false when the target is gone (or behind the camera).
    bool OnUpdate();
    void KeepUpdate() { NeedUpdate = true; }
    void StopUpdate() { NeedUpdate = false; }
    bool NeedUpdate = false;

private:
    TutorialManager* _manager;
    Engine::UIElement* _toMove;
    SceneReference _target;
    Engine::Vec2 _anchoredOffset;
};

// What the shared tools have in common: the element, its alpha group and fade, its follower.
class OverlayTool : public ILateUpdateTarget {
public:
    OverlayTool(TutorialManager& manager, Engine::UIElement& element, std::uint8_t priority);
    ~OverlayTool() override;
    OverlayTool(const OverlayTool&) = delete;
    OverlayTool& operator=(const OverlayTool&) = delete;

    Engine::UIElement& Element() const { return *_element.Get(); }
    std::uint8_t LastSiblingIndexPriority() const { return _priority; }
    float Alpha() const;
    // Active and not fully faded out.
    bool IsShown() const;
    // Places the tool on a target and follows it when asked; false when the target is gone.
    bool PlaceOn(const SceneReference& target, Engine::Vec2 offset, bool follow);
    void StopFollow();
    void OnLateUpdate() override;

protected:
    void FadeIn(float duration);
    // Fades out and deactivates; at once when already invisible, unless `alwaysFade`.
    void FadeOut(float duration, bool alwaysFade = false);

    TutorialManager& _manager;
    Engine::UIElement::Handle _element;
    UIObjectFollower _follower;
    Engine::Lifetime _fade;

private:
    std::uint8_t _priority;
};

// A dark screen with a window (and a second one) that lets targets show through.
class AttentionMask : public OverlayTool {
public:
    explicit AttentionMask(TutorialManager& manager);
    // A window on a target: a rectangle's own box plus `sizeOffset`, or a world point with the size
    // `sizeOffset`; false when the target is gone.
    bool Show(const SceneReference& target, Engine::Vec2 offset, Engine::Vec2 sizeOffset, float appear,
              bool follow);
    bool ShowExtra(const SceneReference& target, Engine::Vec2 offset, Engine::Vec2 sizeOffset);
    void HideExtra();
    void ShowAsFullScreenDarkImage(float appear);
    void Hide(float duration);
    void SetBackgroundColor(Engine::Color c) { Background = c; }
    void SetWindowColor(Engine::Color c) { WindowColor = c; }

    Engine::Color Background{0.0f, 0.0f, 0.0f, 0.8f};
    Engine::Color WindowColor{0.0f, 0.0f, 0.0f, 0.8f};
    // The windows on the layout; empty ones (zero size) show nothing.
    Engine::Rect Window() const;
    std::optional<Engine::Rect> Window2() const;

private:
    bool PlaceWindow(Engine::UIElement& window, const SceneReference& target, Engine::Vec2 offset,
                     Engine::Vec2 sizeOffset);
    Engine::UIElement::Handle _window, _window2;
};

// The arrow and the finger: point with their pivot, look along a direction, may play an animation.
class PointerTool : public OverlayTool {
public:
    PointerTool(TutorialManager& manager, std::string name, std::uint8_t priority);
    void Show(float appear);
    void Hide(float duration);
    void SetAnimation(const std::string& name);
    void SetLookDirection(Engine::Vec2 direction) { Direction = LookDirectionOf(direction); }
    // The point it points at, on the layout.
    Engine::Vec2 Tip() const { return Element().WorldPosition(); }

    Engine::Vec2 Direction{0.0f, 1.0f};
    // The clip playing ("Default": a bob along the direction); empty: no animation.
    std::string Animation;
    // Real seconds since the clip started, for the view.
    double AnimationTime() const;

private:
    double _animationStart = 0.0;
};

class ArrowUI : public PointerTool {
public:
    explicit ArrowUI(TutorialManager& manager) : PointerTool(manager, "ArrowUI", Priority::ArrowUI) {}
    // Always runs its fade-out and deactivates at its end.
    void Hide(float duration) { FadeOut(duration, true); }
    void SetSprite(std::string sprite) { Sprite = std::move(sprite); }
    void ResetSprite() { Sprite.clear(); }
    std::string Sprite; // empty: the arrow drawn by the view
};

class FingerUI : public PointerTool {
public:
    explicit FingerUI(TutorialManager& manager) : PointerTool(manager, "FingerUI", Priority::FingerUI) {}

    // Set while a script carries the finger along a drag: how far it presses in (0 up, 1 down), in
    // place of the clip's pulse, and the way the drag goes (layout points, start to end), which the
    // view traces faintly so the end the finger is heading for reads at any moment.
    std::optional<float> Press;
    std::vector<Engine::Vec2> Trail;
};

// A box of hint text; busy from its set-up until its hide starts.
class TextUI : public OverlayTool {
public:
    explicit TextUI(TutorialManager& manager);
    void Setup(const ToolInvokeData& entry);
    void Show(float appear) { FadeIn(appear); }
    void Hide(float duration);
    bool IsBusy() const { return _isBusy; }
    Engine::UIText& Text() const { return *static_cast<Engine::UIText*>(_text.Get()); }
    Engine::UIImage& Box() const { return *static_cast<Engine::UIImage*>(_box.Get()); }

private:
    Engine::UIElement::Handle _box, _text;
    bool _isBusy = false;
};

// An invisible button over a real one: presses and releases reach the real button, a click acts on
// it, and OnClick is raised once the click count is used up.
class InvisibleLinkedButton : public OverlayTool {
public:
    explicit InvisibleLinkedButton(TutorialManager& manager);
    bool Show(const SceneReference& target, Engine::Vec2 offset, Engine::Vec2 sizeOffset, int clicks,
              bool follow);
    void Hide();
    void SetLinkedButton(Engine::UIButton* button);
    Engine::UIButton& Button() const { return static_cast<Engine::UIButton&>(Element()); }
    int ClicksLeft() const { return _clickCounter; }
    Engine::Event<> OnClick;

private:
    Engine::UIElement::Handle _linkedButton;
    int _clickCounter = 1;
    Engine::SubscriptionSet _events;
};

} // namespace Game::Tutorials
