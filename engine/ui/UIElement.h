#pragma once
// UIElement: one rectangle of the interface tree on the logical layout (1080 x 1920, origin at the
// bottom-left corner, y up). Its place follows its parent's rectangle through anchors, a pivot, an
// anchored position and a size delta; its scale applies around its pivot and to its children.
// Children are drawn after their parent and after their earlier siblings, so later ones lie on top.
// A parent owns its children; Destroy() takes an element out of the tree at once and frees it when
// its root next collects (never under a running handler), so a button may close its own screen.
#include "engine/Geometry.h"
#include "engine/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Engine {

class UIRoot;

struct Rect {
    Vec2 Min, Max;
    float Width() const { return Max.X - Min.X; }
    float Height() const { return Max.Y - Min.Y; }
    Vec2 Size() const { return {Width(), Height()}; }
    Vec2 Center() const { return {(Min.X + Max.X) * 0.5f, (Min.Y + Max.Y) * 0.5f}; }
    bool Contains(Vec2 p) const { return p.X >= Min.X && p.X <= Max.X && p.Y >= Min.Y && p.Y <= Max.Y; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// An alpha group over an element and its children. Switched off, it has no effect at all.
struct AlphaGroup {
    bool Enabled = true;
    float Alpha = 1.0f;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

// Fits the element to the root's safe area on the chosen axes (meant for a full-screen container).
struct SafeAreaFit {
    bool Horizontal = true;
    bool Vertical = true;
};

enum class UIKind { Rect, Image, Text, Button };

class UIElement {
public:
    explicit UIElement(std::string name = {});
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;
    virtual ~UIElement();

    virtual UIKind Kind() const { return UIKind::Rect; }
    // Receives pointer events (a button); hits on its children reach it too.
    virtual bool IsPointerHandler() const { return false; }

    std::string Name;
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 AnchoredPosition;
    Vec2 SizeDelta{100.0f, 100.0f};
    Vec2 LocalScale{1.0f, 1.0f};
    // Whether a hit test may stop at this element.
    bool RaycastTarget = false;
    std::optional<AlphaGroup> Group;
    std::optional<SafeAreaFit> SafeArea;

    // Stretches over the whole parent (anchors 0..1, no offsets).
    void Stretch();
    void SetAnchors(Vec2 min, Vec2 max) {
        AnchorMin = min;
        AnchorMax = max;
    }

    bool IsActiveSelf() const { return _active; }
    void SetActive(bool active) { _active = active; }
    bool IsActiveInHierarchy() const;

    // Tree.
    template <class T = UIElement, class... Args> T& Add(Args&&... args) {
        static_assert(std::is_base_of_v<UIElement, T>);
        auto child = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *child;
        Adopt(std::move(child));
        return ref;
    }
    // Moves an element (with its children) under this one, as the last child.
    void Adopt(std::unique_ptr<UIElement> child);
    // Takes the child out of this element and hands it over; null when it is not a child.
    std::unique_ptr<UIElement> Detach(UIElement& child);
    // Moves this element (it must have a parent) to the end of another parent's children.
    void SetParent(UIElement& parent);
    void Destroy();

    UIElement* Parent() const { return _parent; }
    UIRoot* Root();
    const UIRoot* Root() const;
    std::size_t ChildCount() const { return _children.size(); }
    UIElement& Child(std::size_t index) const { return *_children[index]; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // The first descendant with that name, depth first.
    UIElement* Find(std::string_view name);
    // Every descendant (not this element) in drawing order.
    void ForEachDescendant(const std::function<void(UIElement&)>& fn);

    // Layout, in logical units.
    Rect WorldRect() const;
    // Where the pivot lies on the layout.
    Vec2 WorldPosition() const;
    // Moves the element so that its pivot lies at `p` on the layout.
    void SetWorldPosition(Vec2 p);
    Vec2 WorldScale() const;
    // A layout point in this element's own frame, relative to its pivot (unscaled units).
    Vec2 WorldToLocal(Vec2 p) const;

    // Group effects along the chain of parents.
    float GroupAlpha() const;
    bool IsInteractableInHierarchy() const;
    bool BlocksRaycastsInHierarchy() const;

    // Owns tweens and delayed calls that act on this element; they end with it.
    Lifetime& Animations() { return _animations; }

    // A weak reference that notices when the element is gone.
    class Handle {
    public:
        Handle() = default;
        explicit Handle(UIElement* e)
            : _ptr(e), _life(e ? std::weak_ptr<int>(e->_life) : std::weak_ptr<int>()) {}
        UIElement* Get() const { return _life.expired() ? nullptr : _ptr; }
        explicit operator bool() const { return Get() != nullptr; }
        friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }

    private:
        UIElement* _ptr = nullptr;
        std::weak_ptr<int> _life;
    };
    Handle GetHandle() { return Handle(this); }

protected:
    // The element's own rectangle, relative to its pivot, and where the pivot lies.
    struct Frame {
        Vec2 Origin;
        Vec2 Scale{1.0f, 1.0f};
        Rect Local;
    };
    virtual Frame ComputeFrame() const;
    Frame ChildFrame(const Frame& parent) const;

private:
    friend class UIRoot;
    UIElement* _parent = nullptr;
    std::vector<std::unique_ptr<UIElement>> _children;
    bool _active = true;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    Lifetime _animations;
};

} // namespace Engine
