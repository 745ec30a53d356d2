/*
 * Builds the tutorial's overlay rectangles and places, fades and tracks them. Each tool's
 * constructor makes a hidden element under the manager's tools root; the tool is then placed on a
 * target and shown. Placement asks the target for its layout box or the manager for its point, and
 * a follow repeats the positioning from OnLateUpdate while the follower's NeedUpdate is set. The
 * base follower moves the tool's own element, but the mask and the text box swap in one that moves
 * a child instead. One `_fade` per tool holds its running tween, so each new fade ends the former
 * one first.
 */
#include "game/tutorial/TutorialTools.h"

#include "engine/ui/UITweens.h"
#include "game/tutorial/TutorialManager.h"

#include <cmath>

namespace Game::Tutorials {

// Dividing by the length keeps the heading: {3, 4} has length 5 and gives {0.6, 0.8}. The
// threshold is tested first so that a zero vector never reaches the division.
Engine::Vec2 LookDirectionOf(Engine::Vec2 d) {
    const float length = std::sqrt(d.X * d.X + d.Y * d.Y);
    if (length < 0.00001f)
        return {0.0f, 1.0f};
    return {d.X / length, d.Y / length};
}

// Anchors run from {0, 0} at the lower left to {1, 1} at the upper right, so Top is {0.5, 1}. None
// shares the centre with Center.
Engine::Vec2 SnapAnchor(RectSnapTypes snap) {
    switch (snap) {
    case RectSnapTypes::Top:
        return {0.5f, 1.0f};
    case RectSnapTypes::Bottom:
        return {0.5f, 0.0f};
    case RectSnapTypes::Left:
        return {0.0f, 0.5f};
    case RectSnapTypes::Right:
        return {1.0f, 0.5f};
    case RectSnapTypes::TopLeft:
        return {0.0f, 1.0f};
    case RectSnapTypes::TopRight:
        return {1.0f, 1.0f};
    case RectSnapTypes::BottomLeft:
        return {0.0f, 0.0f};
    case RectSnapTypes::BottomRight:
        return {1.0f, 0.0f};
    case RectSnapTypes::None:
    case RectSnapTypes::Center:
        break;
    }
    return {0.5f, 0.5f};
}

// The sources are tried in a fixed order: World rules out a box, Box overrides Rect, and Rect is
// read last. Find is not consulted here.
std::optional<Engine::Rect> SceneReference::LayoutBox() const {
    if (World)
        return std::nullopt;
    if (Box)
        return Box();
    const Engine::UIElement* e = Rect.Get();
    // An element switched off through one of its parents counts as off screen too, not just one
    // switched off itself.
    if (!e || !e->IsActiveInHierarchy())
        return std::nullopt;
    return e->WorldRect();
}

// --- UIObjectFollower.

void UIObjectFollower::PrepareFollow(const SceneReference& target, Engine::Vec2 offset) {
    // Only stores the target and offset; nothing moves until OnUpdate runs.
    _target = target;
    _anchoredOffset = offset;
}

// Each call starts again from the target's point and then adds the offset, so an offset of 20
// stays 20 however many passes run. When the target has no point, the rectangle stays where it was
// and NeedUpdate is left alone, so a later pass tries again.
bool UIObjectFollower::OnUpdate() {
    const auto at = _manager->TargetPoint(_target);
    if (!at)
        return false;
    _toMove->SetWorldPosition(*at);
    if (_anchoredOffset.X != 0.0f || _anchoredOffset.Y != 0.0f)
        _toMove->AnchoredPosition = _toMove->AnchoredPosition + _anchoredOffset;
    return true;
}

// --- OverlayTool.

namespace {

// A tool's own rectangle: anchored to the tools root's lower-left corner, so its anchored position
// is a layout point.
Engine::UIElement& MakeToolElement(TutorialManager& manager, std::unique_ptr<Engine::UIElement> element,
                                   Engine::Vec2 size) {
    // Taken before the move below empties `element`; the object itself stays at the same address,
    // so the reference remains good for the return.
    Engine::UIElement& e = *element;
    e.SetAnchors({0, 0}, {0, 0});
    e.SizeDelta = size;
    e.Group = Engine::AlphaGroup{true, 0.0f, false, false};
    e.SetActive(false);
    manager.ToolsRoot().Adopt(std::move(element));
    return e;
}

} // namespace

// The follower gets the tool's own element as the thing to move. Derived classes that move a child
// must replace `_follower` before following.
OverlayTool::OverlayTool(TutorialManager& manager, Engine::UIElement& element, std::uint8_t priority)
    : _manager(manager), _element(element.GetHandle()), _follower(manager, element), _priority(priority) {}

OverlayTool::~OverlayTool() {
    _fade.End();
    _manager.RemoveLateUpdateTarget(*this);
    _manager.RemoveTransformChildSiblingOrder(Element());
    if (auto* e = _element.Get())
        e->Destroy();
}

// A tool without an alpha group counts as opaque, so for InvisibleLinkedButton IsShown depends on
// the active flag alone.
float OverlayTool::Alpha() const {
    return Element().Group ? Element().Group->Alpha : 1.0f;
}

bool OverlayTool::IsShown() const {
    return Element().IsActiveSelf() && Alpha() > 0.0f;
}

// The old follow is dropped before the new target is tried, so a failed placement leaves the tool
// where it was with nothing pulling it back to the former target. Visibility is not touched here.
bool OverlayTool::PlaceOn(const SceneReference& target, Engine::Vec2 offset, bool follow) {
    StopFollow();
    _follower.PrepareFollow(target, offset);
    if (!_follower.OnUpdate())
        return false;
    // Both calls are needed: the manager's list brings OnLateUpdate about, and OnLateUpdate does
    // nothing unless NeedUpdate is set.
    if (follow) {
        _follower.KeepUpdate();
        _manager.AddLateUpdateTarget(*this);
    }
    return true;
}

void OverlayTool::StopFollow() {
    _follower.StopUpdate();
    _manager.RemoveLateUpdateTarget(*this);
}

// The result is ignored on purpose of continuity: a target that leaves the screen freezes the tool
// at its last place, and the follow picks up again once the target returns.
void OverlayTool::OnLateUpdate() {
    if (_follower.NeedUpdate)
        _follower.OnUpdate();
}

// Ending the old fade keeps two tweens from driving the same alpha. The element must still have
// its alpha group, as it is dereferenced without a check.
void OverlayTool::FadeIn(float duration) {
    _fade.End();
    Engine::UIElement& e = Element();
    e.SetActive(true);
    if (duration <= 0.0f) {
        e.Group->Alpha = 1.0f;
        return;
    }
    Engine::UITweens::FadeGroup(_manager.Tweens(), e, 1.0f, duration, Engine::Clock::Real, &_fade);
}

// The follow stops at once, so the tool fades on the spot where it last stood. With a duration of
// 0.3 and alpha already 0, the default call deactivates immediately, while `alwaysFade` still runs
// the 0.3 seconds; a duration of 0 is immediate either way.
void OverlayTool::FadeOut(float duration, bool alwaysFade) {
    _fade.End();
    StopFollow();
    Engine::UIElement& e = Element();
    if (duration <= 0.0f || (!alwaysFade && e.Group->Alpha <= 0.0f)) {
        e.Group->Alpha = 0.0f;
        e.SetActive(false);
        return;
    }
    // The callback holds a handle rather than a reference, because the element may be gone by the
    // time the tween completes.
    auto h = e.GetHandle();
    Engine::UITweens::FadeGroup(_manager.Tweens(), e, 0.0f, duration, Engine::Clock::Real, &_fade)
        .OnComplete([h] {
            if (auto* p = h.Get())
                p->SetActive(false);
        });
}

// --- AttentionMask.

AttentionMask::AttentionMask(TutorialManager& manager)
    : OverlayTool(manager, MakeToolElement(manager, std::make_unique<Engine::UIElement>("AttentionMask"), {}),
                  Priority::AttentionMask) {
    // Replaces the corner anchoring from MakeToolElement: the mask covers the whole root, and its
    // windows take the corner anchors so that their positions are layout points.
    Element().Stretch();
    auto& w = Element().Add<Engine::UIElement>("Window");
    w.SetAnchors({0, 0}, {0, 0});
    w.SizeDelta = {};
    _window = w.GetHandle();
    auto& w2 = Element().Add<Engine::UIElement>("Window2");
    w2.SetAnchors({0, 0}, {0, 0});
    w2.SizeDelta = {};
    // Window2() reads this flag as "no second window"; the first window is emptied through its
    // size instead.
    w2.SetActive(false);
    _window2 = w2.GetHandle();
}

// Both failure returns come before the first write, so a missing target leaves the window as it
// was. A 200 by 100 box with a `sizeOffset` of {20, 20} gives a 220 by 120 window around the same
// centre; a world point has no size, so there the window is just 20 by 20.
bool AttentionMask::PlaceWindow(Engine::UIElement& window, const SceneReference& target, Engine::Vec2 offset,
                                Engine::Vec2 sizeOffset) {
    if (!target.World) {
        // The target's box as it lies on the layout, whatever its own anchors.
        const auto found = target.LayoutBox();
        if (!found)
            return false;
        const Engine::Rect box = *found;
        window.SetAnchors({0, 0}, {0, 0});
        window.Pivot = {0.5f, 0.5f};
        window.SizeDelta = box.Size() + sizeOffset;
        window.SetWorldPosition(box.Center());
    } else {
        const auto at = _manager.TargetPoint(target);
        if (!at)
            return false;
        window.SizeDelta = sizeOffset;
        window.SetWorldPosition(*at);
    }
    window.AnchoredPosition = window.AnchoredPosition + offset;
    window.SetActive(true);
    return true;
}

// When the target is missing, the mask neither fades in nor follows, and a mask already up keeps
// its window.
bool AttentionMask::Show(const SceneReference& target, Engine::Vec2 offset, Engine::Vec2 sizeOffset,
                         float appear, bool follow) {
    StopFollow();
    if (!PlaceWindow(*_window.Get(), target, offset, sizeOffset))
        return false;
    FadeIn(appear);
    if (follow) {
        // The window has to move, not the stretched mask around it. The follower only repositions,
        // so the size stays as PlaceWindow measured it.
        _follower = UIObjectFollower(_manager, *_window.Get());
        _follower.PrepareFollow(target, offset);
        _follower.KeepUpdate();
        _manager.AddLateUpdateTarget(*this);
    }
    return true;
}

// Places the second window once, with no fade and no follow; it appears with the mask's own alpha,
// so Show still has to bring the mask up.
bool AttentionMask::ShowExtra(const SceneReference& target, Engine::Vec2 offset, Engine::Vec2 sizeOffset) {
    return PlaceWindow(*_window2.Get(), target, offset, sizeOffset);
}

void AttentionMask::HideExtra() {
    _window2.Get()->SetActive(false);
}

// A window of zero size leaves no opening. The second window is not touched, so one that is open
// stays open until HideExtra.
void AttentionMask::ShowAsFullScreenDarkImage(float appear) {
    StopFollow();
    Engine::UIElement& w = *_window.Get();
    w.SizeDelta = {};
    w.AnchoredPosition = {};
    FadeIn(appear);
}

void AttentionMask::Hide(float duration) {
    FadeOut(duration);
}

Engine::Rect AttentionMask::Window() const {
    return _window.Get()->WorldRect();
}

std::optional<Engine::Rect> AttentionMask::Window2() const {
    const Engine::UIElement& w = *_window2.Get();
    return w.IsActiveSelf() ? std::optional(w.WorldRect()) : std::nullopt;
}

// --- PointerTool.

PointerTool::PointerTool(TutorialManager& manager, std::string name, std::uint8_t priority)
    : OverlayTool(manager,
                  MakeToolElement(manager, std::make_unique<Engine::UIElement>(std::move(name)), {140, 140}),
                  priority) {}

void PointerTool::Show(float appear) {
    FadeIn(appear);
}

// Not virtual: ArrowUI's own Hide is used only when called through an ArrowUI, and a call through
// PointerTool gets this one, which skips the fade at alpha 0.
void PointerTool::Hide(float duration) {
    FadeOut(duration);
}

// Setting the same name again also restarts the clip. Writing Animation directly would leave the
// old start time in place.
void PointerTool::SetAnimation(const std::string& name) {
    Animation = name;
    _animationStart = _manager.RealNow();
}

double PointerTool::AnimationTime() const {
    return Animation.empty() ? 0.0 : _manager.RealNow() - _animationStart;
}

// --- TextUI.

TextUI::TextUI(TutorialManager& manager)
    : OverlayTool(manager, MakeToolElement(manager, std::make_unique<Engine::UIElement>("TextUI"), {}),
                  Priority::TextUI) {
    // The box snaps to the safe area's corners and edges, clear of a notch or rounded corners.
    Engine::UIElement& area = Element();
    area.Stretch();
    area.SafeArea = Engine::SafeAreaFit{};
    auto& box = area.Add<Engine::UIImage>("TextBox");
    box.Tint = Engine::Color{0.07f, 0.08f, 0.12f, 0.92f};
    box.RaycastTarget = false;
    _box = box.GetHandle();
    auto& text = box.Add<Engine::UIText>("Text");
    text.Stretch();
    // On a stretched element a negative size shrinks it against its parent: a 600 by 200 box
    // leaves 560 by 176 for the text.
    text.SizeDelta = {-40.0f, -24.0f};
    _text = text.GetHandle();
}

// Must run before PlaceOn, since until then the follower moves the full-screen area. The fresh
// follower also starts with NeedUpdate off, which halts a follow left from the box's previous use.
void TextUI::Setup(const ToolInvokeData& entry) {
    Engine::UIImage& box = Box();
    Engine::UIText& text = Text();
    text.FontSize = entry.FontSize;
    text.SetText(entry.TextDisplay);
    text.Align = Engine::TextAlign::Center;
    box.SizeDelta = entry.RectSizeDelta;
    box.Pivot = entry.RectPivot;
    const Engine::Vec2 anchor = SnapAnchor(entry.AchorSnapTo);
    // With both anchors on one point, SizeDelta is the box's full size rather than a margin.
    box.SetAnchors(anchor, anchor);
    _isBusy = true;
    // The box moves, not the full-screen area around it.
    _follower = UIObjectFollower(_manager, box);
}

// Busy is cleared when the fade starts, so the box may be set up again while still fading; the
// next FadeIn ends that fade.
void TextUI::Hide(float duration) {
    _isBusy = false;
    FadeOut(duration);
}

// --- InvisibleLinkedButton.

InvisibleLinkedButton::InvisibleLinkedButton(TutorialManager& manager)
    : OverlayTool(manager,
                  MakeToolElement(manager, std::make_unique<Engine::UIButton>("InvisibleLinkedButton"), {}),
                  Priority::InvisibleLinkedButton) {
    Engine::UIButton& b = Button();
    b.Tint = Engine::Color::Clear();
    b.RaycastTarget = true;
    // It takes touches as soon as it is shown; only its alpha stays 0.
    b.Group = std::nullopt;
    b.VibrationType = -1;
    b.UseClickSound = false;
    // Looks the real button up at each event, so SetLinkedButton can change it without subscribing
    // again and a destroyed button simply yields null.
    auto linked = [this] { return static_cast<Engine::UIButton*>(_linkedButton.Get()); };
    _events.Add(b.OnPointerDown.Subscribe([linked](const Engine::PointerEventData& e) {
        if (auto* l = linked())
            l->OnPointerDown.Raise(e);
    }));
    _events.Add(b.OnPointerUp.Subscribe([linked](const Engine::PointerEventData& e) {
        if (auto* l = linked())
            l->OnPointerUp.Raise(e);
    }));
    _events.Add(b.OnPointerEnter.Subscribe([linked](const Engine::PointerEventData& e) {
        if (auto* l = linked())
            l->OnPointerEnter.Raise(e);
    }));
    _events.Add(b.OnPointerExit.Subscribe([linked](const Engine::PointerEventData& e) {
        if (auto* l = linked())
            l->OnPointerExit.Raise(e);
    }));
    _events.Add(b.OnClick.Subscribe([this, linked] {
        // Without a linked button the click is dropped and not counted. With one that takes no
        // input, the click is not passed on but still counts.
        Engine::UIButton* l = linked();
        if (!l)
            return;
        // The real button acts as a click on it would: not while it takes no input.
        if (l->IsInteractable())
            l->OnClick.Raise();
        // With a count of 2 the first click leaves 1 and the second reaches 0 and raises. Further
        // clicks go below zero and raise again until Show sets a new count.
        if (--_clickCounter <= 0)
            OnClick.Raise();
    }));
}

void InvisibleLinkedButton::SetLinkedButton(Engine::UIButton* button) {
    _linkedButton = button ? button->GetHandle() : Engine::UIElement::Handle();
}

// The click count and the active flag change only on success. The linked button is set separately
// and is not checked here.
bool InvisibleLinkedButton::Show(const SceneReference& target, Engine::Vec2 offset, Engine::Vec2 sizeOffset,
                                 int clicks, bool follow) {
    StopFollow();
    Engine::UIElement& e = Element();
    if (!target.World) {
        const auto found = target.LayoutBox();
        if (!found)
            return false;
        const Engine::Rect box = *found;
        e.Pivot = {0.5f, 0.5f};
        e.SizeDelta = box.Size() + sizeOffset;
        e.SetWorldPosition(box.Center());
        e.AnchoredPosition = e.AnchoredPosition + offset;
        // Following a rectangle keeps the button on its box's centre.
        if (follow) {
            // No OnUpdate is needed now, as the lines above have already placed the button; the
            // follower takes over from the next late pass.
            _follower.PrepareFollow(target, offset);
            _follower.KeepUpdate();
            _manager.AddLateUpdateTarget(*this);
        }
    } else {
        e.SizeDelta = sizeOffset;
        if (!PlaceOn(target, offset, follow))
            return false;
    }
    _clickCounter = clicks;
    e.SetActive(true);
    return true;
}

// Switches the flag directly, because FadeOut needs the alpha group that the constructor removed.
void InvisibleLinkedButton::Hide() {
    StopFollow();
    Element().SetActive(false);
}

} // namespace Game::Tutorials
