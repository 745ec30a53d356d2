#pragma once
// UIRoot: the top of one interface tree, covering the logical layout (1080 x 1920 by default). It
// owns the safe-area insets, the hit test, the routing of pointers to buttons, the list of what to
// draw in order, and the projection of world points onto the layout through the world camera.
// Owned by whoever shows the interface (the application context); everything on screen hangs below.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIElement.h"

#include <map>
#include <optional>
#include <vector>

namespace Engine {

class Camera;

inline constexpr Vec2 LogicalLayoutSize{1080.0f, 1920.0f};

struct SafeAreaInsets {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool IsZero() const { return Left == 0 && Right == 0 && Top == 0 && Bottom == 0; }
    friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

struct UIDrawItem {
    const UIElement* Element = nullptr;
    UIKind Kind = UIKind::Rect;
    Rect WorldRect;
    // Group alpha times the element's own colour alpha.
    float Alpha = 1.0f;
    // The press scale of the buttons it lies on (itself included): texts shrink with them.
    float PressScale = 1.0f;
};

class UIRoot : public UIElement {
public:
    explicit UIRoot(Vec2 layoutSize = LogicalLayoutSize);
    ~UIRoot() override;

    Vec2 LayoutSize() const { return _layoutSize; }

    // Insets in logical units; settable so a phone's notch can be tried on a desktop.
    void SetSafeAreaInsets(SafeAreaInsets insets);
    const SafeAreaInsets& Insets() const { return _insets; }
    Rect SafeRect() const;
    Event<> OnSafeAreaChanged;

    // Every raycast target under the point, topmost first. Inactive elements and those under an alpha
    // group that lets rays through are skipped; elements drawn later lie on top.
    std::vector<UIElement*> RaycastAll(Vec2 point);
    UIElement* HitTest(Vec2 point);
    bool IsOverUI(Vec2 point) { return HitTest(point) != nullptr; }
    // The button a hit reaches (the element itself or its nearest button parent), or none.
    static UIButton* HandlerOf(UIElement* hit);

    // Pointer routing; ids are touch ids (the mouse is one of them).
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    // The pointer was taken away (focus loss): release without a click.
    void PointerCancel(int pointerId);
    // Shortcut for scripted taps: down and up at one point.
    void Tap(Vec2 position, int pointerId = 0);
    std::size_t PressedPointerCount() const;
    // Every click of a button of this tree, raised after the button's own OnClick.
    Event<const UIButton&> OnButtonClick;
    // A button of this tree taken by a pointer, after its own OnPointerDown; and let go (lifted
    // anywhere or cancelled), after its own OnPointerUp.
    Event<UIButton&> OnButtonPress;
    Event<UIButton&> OnButtonRelease;

    // What to draw, back to front; invisible (alpha 0) and plain rectangles left out. A pressed
    // button and what lies on it are drawn shrunk by its press scale.
    std::vector<UIDrawItem> CollectDrawList() const;

    // The camera whose view the interface lies over; used to place markers over world points.
    void SetWorldCamera(const Camera* camera) { _camera = camera; }
    const Camera* WorldCamera() const { return _camera; }
    // A world point on the layout (x, y) with its depth in front of the camera (z); none without a
    // camera or behind it.
    std::optional<Vec3> WorldToLayout(Vec3 world) const;

    // Frees destroyed elements. Called after pointer routing; hosts call it once per frame too.
    void CollectGarbage() { _graveyard.clear(); }

protected:
    Frame ComputeFrame() const override;

private:
    friend class UIElement;
    struct PointerState {
        Handle Pressed;
        Handle Hovered;
        Vec2 PressPosition;
        bool Down = false;
    };
    void Bury(std::unique_ptr<UIElement> element) { _graveyard.push_back(std::move(element)); }
    UIButton* Live(const Handle& h);
    void Hover(PointerState& state, UIButton* now, const PointerEventData& data);

    Vec2 _layoutSize;
    SafeAreaInsets _insets;
    const Camera* _camera = nullptr;
    std::map<int, PointerState> _pointers;
    std::vector<std::unique_ptr<UIElement>> _graveyard;
};

} // namespace Engine
