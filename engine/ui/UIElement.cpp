/*
 * Keeps a tree of interface elements and works out where each lies from its anchors, pivot and
 * scale. Parents own their children through unique_ptr and children point back up, so moving an
 * element means Detach followed by Adopt. Frames are computed on request by walking up to the top
 * element and building back down, with nothing cached, so a changed field shows in the next query.
 * Active state and group settings are likewise found by walking up the parents.
 */
#include "engine/ui/UIElement.h"

#include "engine/Math.h"
#include "engine/ui/UIRoot.h"

#include <algorithm>

namespace Engine {

namespace {
// Divides per axis and answers 0 for a zero divisor, so a parent of zero size or scale gives no
// infinities.
Vec2 Divide(Vec2 a, Vec2 b) {
    return {b.X != 0.0f ? a.X / b.X : 0.0f, b.Y != 0.0f ? a.Y / b.Y : 0.0f};
}
} // namespace

UIElement::UIElement(std::string name) : Name(std::move(name)) {}

UIElement::~UIElement() = default;

// With no offset and no extra size the element covers its parent's rectangle whatever its pivot;
// LocalScale is left alone.
void UIElement::Stretch() {
    AnchorMin = {0.0f, 0.0f};
    AnchorMax = {1.0f, 1.0f};
    AnchoredPosition = {};
    SizeDelta = {};
}

bool UIElement::IsActiveInHierarchy() const {
    for (const UIElement* e = this; e; e = e->_parent)
        if (!e->_active)
            return false;
    return true;
}

void UIElement::Adopt(std::unique_ptr<UIElement> child) {
    if (!child || child.get() == this)
        return;
    child->_parent = this;
    _children.push_back(std::move(child));
}

// Ownership passes to the new parent and the element becomes its last child. Its layout fields are
// kept, so its place is worked out against the new parent and may change.
void UIElement::SetParent(UIElement& parent) {
    if (_parent == &parent || &parent == this)
        return;
    for (const UIElement* e = &parent; e; e = e->_parent)
        if (e == this)
            return; // would make a loop
    if (!_parent)
        return; // owned outside any tree; only its owner can hand it over
    parent.Adopt(_parent->Detach(*this));
}

// Searches direct children only and answers null for others. The caller owns the result; dropping
// it frees the element.
std::unique_ptr<UIElement> UIElement::Detach(UIElement& child) {
    auto it =
        std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end())
        return nullptr;
    std::unique_ptr<UIElement> out = std::move(*it);
    _children.erase(it);
    out->_parent = nullptr;
    return out;
}

void UIElement::Destroy() {
    if (!_parent)
        return;
    // Looked up before Detach, which cuts the link that Root() climbs.
    UIRoot* root = Root();
    // Without a root, self frees this element on return, so no member may be used after that.
    std::unique_ptr<UIElement> self = _parent->Detach(*this);
    _animations.End();
    if (root)
        root->Bury(std::move(self));
    // Without a root nobody can be running inside this element's handlers: free it now.
}

UIRoot* UIElement::Root() {
    UIElement* top = this;
    while (top->_parent)
        top = top->_parent;
    // Null when the top of the tree is not a UIRoot, as in a subtree not yet attached.
    return dynamic_cast<UIRoot*>(top);
}

const UIRoot* UIElement::Root() const {
    return const_cast<UIElement*>(this)->Root();
}

std::size_t UIElement::SiblingIndex() const {
    if (!_parent)
        return 0;
    const auto& siblings = _parent->_children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return i;
    return 0;
}

void UIElement::SetSiblingIndex(std::size_t index) {
    if (!_parent)
        return;
    auto& siblings = _parent->_children;
    const std::size_t from = SiblingIndex();
    // The list holds at least this element, so size() - 1 can't wrap around.
    index = std::min(index, siblings.size() - 1);
    if (from == index)
        return;
    std::unique_ptr<UIElement> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    // The index counts positions after the removal: moving A to 2 in A, B, C, D gives B, C, A, D.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void UIElement::SetAsLastSibling() {
    if (_parent)
        SetSiblingIndex(_parent->_children.size() - 1);
}

// Searches depth first without testing this element itself, so a match deep under the first child
// wins over a later direct child.
UIElement* UIElement::Find(std::string_view name) {
    for (auto& c : _children) {
        if (c->Name == name)
            return c.get();
        if (UIElement* found = c->Find(name))
            return found;
    }
    return nullptr;
}

void UIElement::ForEachDescendant(const std::function<void(UIElement&)>& fn) {
    // The size is read anew each turn, so fn may add children. It must not free the element it is
    // given, which is visited next, and removing that element makes the loop pass over the
    // following sibling.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        UIElement& c = *_children[i];
        fn(c);
        c.ForEachDescendant(fn);
    }
}

UIElement::Frame UIElement::ChildFrame(const Frame& parent) const {
    const Vec2 pMin = parent.Local.Min;
    const Vec2 pSize = parent.Local.Size();
    // Works on copies, so the element's own anchors survive and a changed safe area counts in the
    // next computation.
    Vec2 aMin = AnchorMin;
    Vec2 aMax = AnchorMax;
    if (SafeArea) {
        if (const UIRoot* root = Root()) {
            // The safe rectangle of the layout, seen in the parent's frame, gives the anchors.
            const Rect safe = root->SafeRect();
            // Turns layout coordinates into fractions of the parent. For an unscaled parent 1000
            // wide at 0, a safe span from 50 to 950 gives anchors 0.05 and 0.95.
            const Vec2 lo = Divide(Divide(safe.Min - parent.Origin, parent.Scale) - pMin, pSize);
            const Vec2 hi = Divide(Divide(safe.Max - parent.Origin, parent.Scale) - pMin, pSize);
            if (SafeArea->Horizontal) {
                aMin.X = lo.X;
                aMax.X = hi.X;
            }
            if (SafeArea->Vertical) {
                aMin.Y = lo.Y;
                aMax.Y = hi.Y;
            }
        }
    }
    const Vec2 amin = pMin + Scale(aMin, pSize);
    const Vec2 amax = pMin + Scale(aMax, pSize);
    // SizeDelta adds to the span between the anchors. In a 200 by 100 parent with anchors and
    // pivot at 0.5, SizeDelta (50, 20) and AnchoredPosition (10, 0) put the pivot at (110, 50).
    const Vec2 size = (amax - amin) + SizeDelta;
    const Vec2 anchorRef = amin + Scale(amax - amin, Pivot);
    const Vec2 pivotLocal = anchorRef + AnchoredPosition;
    Frame f;
    f.Origin = parent.Origin + Scale(parent.Scale, pivotLocal);
    f.Scale = Scale(parent.Scale, LocalScale);
    // Local is measured from the pivot, which is its zero point: a 50 by 20 element with a centred
    // pivot spans (-25, -10) to (25, 10).
    f.Local = {Vec2{0.0f, 0.0f} - Scale(Pivot, size), Scale(Vec2{1.0f - Pivot.X, 1.0f - Pivot.Y}, size)};
    return f;
}

UIElement::Frame UIElement::ComputeFrame() const {
    if (_parent)
        return ChildFrame(_parent->ComputeFrame());
    return ChildFrame(Frame{});
}

Rect UIElement::WorldRect() const {
    const Frame f = ComputeFrame();
    const Vec2 a = f.Origin + Scale(f.Scale, f.Local.Min);
    const Vec2 b = f.Origin + Scale(f.Scale, f.Local.Max);
    // A negative scale swaps the corners, so they are sorted to keep Min below Max.
    return {{std::min(a.X, b.X), std::min(a.Y, b.Y)}, {std::max(a.X, b.X), std::max(a.Y, b.Y)}};
}

Vec2 UIElement::WorldPosition() const {
    return ComputeFrame().Origin;
}

Vec2 UIElement::WorldScale() const {
    return ComputeFrame().Scale;
}

void UIElement::SetWorldPosition(Vec2 p) {
    const Frame now = ComputeFrame();
    const Frame parent = _parent ? _parent->ComputeFrame() : Frame{};
    // The pivot moves by the difference, seen in the parent's (scaled) frame.
    AnchoredPosition = AnchoredPosition + Divide(p - now.Origin, parent.Scale);
}

Vec2 UIElement::WorldToLocal(Vec2 p) const {
    const Frame f = ComputeFrame();
    // The result counts from the pivot, in the same units as the frame's Local rectangle.
    return Divide(p - f.Origin, f.Scale);
}

float UIElement::GroupAlpha() const {
    float alpha = 1.0f;
    // Enabled groups multiply: two nested ones at 0.5 give 0.25. Disabled groups are passed over.
    for (const UIElement* e = this; e; e = e->_parent)
        if (e->Group && e->Group->Enabled)
            alpha *= e->Group->Alpha;
    return alpha;
}

bool UIElement::IsInteractableInHierarchy() const {
    // One enabled group that forbids interaction, here or above, decides; a group further down
    // can't allow it again.
    for (const UIElement* e = this; e; e = e->_parent)
        if (e->Group && e->Group->Enabled && !e->Group->Interactable)
            return false;
    return true;
}

bool UIElement::BlocksRaycastsInHierarchy() const {
    for (const UIElement* e = this; e; e = e->_parent)
        if (e->Group && e->Group->Enabled && !e->Group->BlocksRaycasts)
            return false;
    return true;
}

} // namespace Engine
