/*
 * Runs one interface tree from input to drawing. A pointer position is hit-tested, the topmost hit
 * is traced up to its button, and that button's events are raised before the root's own. Pressed
 * and hovered buttons are kept between calls as weak handles and looked up again after handlers
 * run, because a handler may take a button out of the tree. Hit testing and drawing walk the tree
 * in the same order, handing frames down from parent to child.
 */
#include "engine/ui/UIRoot.h"

#include "engine/Math.h"
#include "engine/camera/Camera.h"
#include "engine/ui/UIText.h"

#include <algorithm>

namespace Engine {

namespace {
Rect ToWorld(Vec2 origin, Vec2 scale, const Rect& local) {
    const Vec2 a = origin + Scale(scale, local.Min);
    const Vec2 b = origin + Scale(scale, local.Max);
    return {{std::min(a.X, b.X), std::min(a.Y, b.Y)}, {std::max(a.X, b.X), std::max(a.Y, b.Y)}};
}

// The casts are unchecked, so Kind() must match the real type; a button is read as an image.
float OwnAlpha(const UIElement& e) {
    switch (e.Kind()) {
    case UIKind::Image:
    case UIKind::Button:
        return static_cast<const UIImage&>(e).Tint.A;
    case UIKind::Text:
        return static_cast<const UIText&>(e).Colour.A;
    case UIKind::Rect:
        break;
    }
    return 1.0f;
}
} // namespace

UIRoot::UIRoot(Vec2 layoutSize) : UIElement("UIRoot"), _layoutSize(layoutSize) {
    AnchorMin = {0, 0};
    AnchorMax = {0, 0};
    Pivot = {0, 0};
    SizeDelta = layoutSize;
}

UIRoot::~UIRoot() {
    _pointers.clear();
    _graveyard.clear();
}

// The root has no parent to follow, so its frame comes from _layoutSize alone; changing its
// anchors, SizeDelta or LocalScale does not alter this frame.
UIElement::Frame UIRoot::ComputeFrame() const {
    Frame f;
    f.Origin = {0, 0};
    f.Scale = {1, 1};
    f.Local = {{0, 0}, _layoutSize};
    return f;
}

// Negative insets become 0 before the comparison, so they cannot raise a false change. The new
// values are stored before the event, so handlers already read them through SafeRect().
void UIRoot::SetSafeAreaInsets(SafeAreaInsets insets) {
    insets.Left = std::max(insets.Left, 0.0f);
    insets.Right = std::max(insets.Right, 0.0f);
    insets.Top = std::max(insets.Top, 0.0f);
    insets.Bottom = std::max(insets.Bottom, 0.0f);
    if (insets == _insets)
        return;
    _insets = insets;
    OnSafeAreaChanged.Raise();
}

Rect UIRoot::SafeRect() const {
    Rect r{{_insets.Left, _insets.Bottom}, {_layoutSize.X - _insets.Right, _layoutSize.Y - _insets.Top}};
    // Insets larger than the screen leave an empty rectangle in the middle, never an inverted one.
    if (r.Max.X < r.Min.X)
        r.Min.X = r.Max.X = (r.Min.X + r.Max.X) * 0.5f;
    // Insets of 1200 at the bottom and 1000 at the top of 1920 give 1200..920, which collapses to
    // 1060.
    if (r.Max.Y < r.Min.Y)
        r.Min.Y = r.Max.Y = (r.Min.Y + r.Max.Y) * 0.5f;
    return r;
}

std::vector<UIElement*> UIRoot::RaycastAll(Vec2 point) {
    std::vector<UIElement*> hits;
    // Depth first in drawing order, then reversed: the last drawn is the topmost.
    auto visit = [&](auto& self, UIElement& e, const Frame& frame) -> void {
        if (!e._active)
            return;
        // Skips the whole branch, children included.
        if (e.Group && e.Group->Enabled && !e.Group->BlocksRaycasts)
            return;
        // The root itself is never a hit, so a point over no target gives an empty list. Children
        // are visited even when the point misses their parent, as nothing is clipped to it.
        if (&e != this && e.RaycastTarget && ToWorld(frame.Origin, frame.Scale, frame.Local).Contains(point))
            hits.push_back(&e);
        for (std::size_t i = 0; i < e._children.size(); ++i) {
            UIElement& c = *e._children[i];
            self(self, c, c.ChildFrame(frame));
        }
    };
    visit(visit, *this, ComputeFrame());
    std::reverse(hits.begin(), hits.end());
    return hits;
}

UIElement* UIRoot::HitTest(Vec2 point) {
    auto hits = RaycastAll(point);
    return hits.empty() ? nullptr : hits.front();
}

// Climbs from the hit, so a label on a button reaches that button. The cast requires that only a
// UIButton answers true to IsPointerHandler().
UIButton* UIRoot::HandlerOf(UIElement* hit) {
    for (UIElement* e = hit; e; e = e->Parent())
        if (e->IsPointerHandler())
            return static_cast<UIButton*>(e);
    return nullptr;
}

// A destroyed element can still exist until the next collection, so the handle alone is not
// enough; the root check drops one that has left this tree.
UIButton* UIRoot::Live(const Handle& h) {
    UIElement* e = h.Get();
    if (!e || e->Root() != this)
        return nullptr;
    return static_cast<UIButton*>(e);
}

void UIRoot::Hover(PointerState& state, UIButton* now, const PointerEventData& data) {
    UIButton* before = Live(state.Hovered);
    if (before == now)
        return;
    // Stored before the events, so the exit handler may remove the new button and the check below
    // then skips its enter event.
    state.Hovered = Handle(now);
    if (before)
        before->OnPointerExit.Raise(data);
    if (now && Live(state.Hovered))
        now->OnPointerEnter.Raise(data);
}

void UIRoot::PointerDown(int pointerId, Vec2 position) {
    PointerState& state = _pointers[pointerId];
    UIButton* handler = HandlerOf(HitTest(position));
    if (handler && !handler->IsInteractable())
        handler = nullptr; // swallowed: a disabled button still covers what lies below
    const PointerEventData data{pointerId, position, position};
    state.Down = true;
    state.PressPosition = position;
    state.Pressed = Handle(handler);
    // Enter comes before down, even for a touch that never moved first. Its handlers may remove
    // the button, hence the fresh lookup that follows.
    Hover(state, handler, data);
    if (UIButton* pressed = Live(state.Pressed)) {
        pressed->OnPointerDown.Raise(data);
        if (UIButton* still = Live(state.Pressed))
            OnButtonPress.Raise(*still);
    }
    CollectGarbage();
}

// Only the hover follows the pointer; Pressed stays, so a finger may slide off its button and back
// and still click.
void UIRoot::PointerMove(int pointerId, Vec2 position) {
    PointerState& state = _pointers[pointerId];
    UIButton* handler = HandlerOf(HitTest(position));
    if (handler && !handler->IsInteractable())
        handler = nullptr;
    Hover(state, handler, PointerEventData{pointerId, position, state.PressPosition});
    // A pointer that is neither down nor over a button needs no entry, which keeps the map from
    // growing.
    if (!state.Down && !Live(state.Hovered))
        _pointers.erase(pointerId);
    CollectGarbage();
}

void UIRoot::PointerUp(int pointerId, Vec2 position) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end() || !it->second.Down)
        return;
    // Copied and erased before any event, so a handler that cancels this pointer or counts the
    // pressed ones finds it already released.
    PointerState state = it->second;
    _pointers.erase(it);
    const PointerEventData data{pointerId, position, state.PressPosition};
    UIButton* under = HandlerOf(HitTest(position));
    if (UIButton* pressed = Live(state.Pressed)) {
        pressed->OnPointerUp.Raise(data);
        if (UIButton* still = Live(state.Pressed))
            OnButtonRelease.Raise(*still);
        // The press handler may have changed the tree; ask again who is under the finger.
        if (Live(state.Pressed) && under == pressed && pressed->IsInteractable()) {
            pressed->OnClick.Raise();
            // The click's own actions may have removed the button.
            if (UIButton* clicked = Live(state.Pressed))
                OnButtonClick.Raise(*clicked);
        }
    }
    // A finger that lifts leaves whatever it was over.
    if (UIButton* hovered = Live(state.Hovered))
        hovered->OnPointerExit.Raise(data);
    CollectGarbage();
}

void UIRoot::PointerCancel(int pointerId) {
    auto it = _pointers.find(pointerId);
    if (it == _pointers.end())
        return;
    PointerState state = it->second;
    _pointers.erase(it);
    // No position comes with a cancel, so the press position stands in for it. A pointer that was
    // only hovering still gets its exit event.
    const PointerEventData data{pointerId, state.PressPosition, state.PressPosition};
    if (UIButton* pressed = Live(state.Pressed)) {
        pressed->OnPointerUp.Raise(data);
        if (UIButton* still = Live(state.Pressed))
            OnButtonRelease.Raise(*still);
    }
    if (UIButton* hovered = Live(state.Hovered))
        hovered->OnPointerExit.Raise(data);
    CollectGarbage();
}

void UIRoot::Tap(Vec2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

std::size_t UIRoot::PressedPointerCount() const {
    return static_cast<std::size_t>(
        std::count_if(_pointers.begin(), _pointers.end(), [](const auto& p) { return p.second.Down; }));
}

std::vector<UIDrawItem> UIRoot::CollectDrawList() const {
    std::vector<UIDrawItem> items;
    // Frame, alpha and press are passed by value, so what one branch changes never leaks into its
    // siblings.
    auto visit = [&](auto& self, const UIElement& e, Frame frame, float alpha, float press) -> void {
        if (!e._active)
            return;
        if (e.Group && e.Group->Enabled)
            alpha *= e.Group->Alpha;
        if (alpha <= 0.0f)
            return; // nothing below can show
        if (e.Kind() == UIKind::Button) {
            const float s = static_cast<const UIButton&>(e).PressScale;
            // Children inherit the shrunk scale through the frame, while press carries the same
            // factor for texts: 0.9 inside 0.9 gives 0.81.
            frame.Scale = Scale(frame.Scale, Vec2{s, s});
            press *= s;
        }
        if (e.Kind() != UIKind::Rect) {
            // The element's own alpha is not handed down, unlike the group's: a fully transparent
            // image is left out but its children still show. Group 0.5 with tint 0.8 gives 0.4.
            const float a = alpha * OwnAlpha(e);
            if (a > 0.0f)
                items.push_back({&e, e.Kind(), ToWorld(frame.Origin, frame.Scale, frame.Local), a, press});
        }
        for (const auto& c : e._children)
            self(self, *c, c->ChildFrame(frame), alpha, press);
    };
    visit(visit, *this, ComputeFrame(), 1.0f, 1.0f);
    return items;
}

// The camera's x and y pass through unchanged, so its screen units must be layout units. A point
// at depth 0 counts as not visible. The camera is not owned and must outlive its use here.
std::optional<Vec3> UIRoot::WorldToLayout(Vec3 world) const {
    if (!_camera)
        return std::nullopt;
    const Vec3 s = _camera->WorldToScreenPoint(world);
    if (s.Z <= 0.0f)
        return std::nullopt;
    return s;
}

} // namespace Engine
