#pragma once
// PlayerInput: the one reader of the touch screen. Once per frame Poll reads this frame's touch list
// and keeps the state of up to four touches (touch 0 in the single fields, touches 1..3 in the
// arrays), announcing what happened through its events. A touch is known by its place in the
// frame's list, not by its finger. Positions are layout units (z 0). Owned by the application
// context; the UI queries ask the interface root found through the lookup it is given.
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/input/TouchScreen.h"

#include <array>
#include <functional>
#include <vector>

namespace Engine {

class UIRoot;
class UIElement;

class PlayerInput {
public:
    static constexpr int TotalTouchesSupported = 4;

    Event<> OnFirstTouch;
    Event<> OnTouchBegan;
    Event<> OnTouchEnded;
    Event<> OnTouchMoved;
    Event<> OnTouch;
    Event<int> On2AndMoreTouchBegan;
    Event<int> On2AndMoreTouchEnded;
    Event<int> On2AndMoreTouchMoved;
    Event<int> On2AndMoreTouch;

    void Poll(const TouchScreen& screen);

    void ResetFirstTouch() { _firstTouchWas = false; }
    void ResetPositions(int touchIndex);
    void ResetPositions(Vec3 newCenter, int touchIndex);

    // Where UI queries look; none (or a lookup answering none) makes every query answer no.
    void SetUILookup(std::function<UIRoot*()> lookup) { _uiLookup = std::move(lookup); }
    bool IsTouchOnUI() const;
    // The topmost element under touch 0, or none.
    UIElement* GetCurrentTouchUIElement() const;
    bool IsMultiTouchOnUI(int touchIndex) const;

    bool IsOnTouch() const { return _isOnTouch; }
    const std::array<bool, 4>& IsOnMultiTouch() const { return _isOnMultiTouch; }
    bool IsMultiTouchActive() const { return _isMultiTouchActive; }
    Vec3 CenterTouchPos() const { return _centerTouchPos; }
    Vec3 LastTouchPos() const { return _lastTouchPos; }
    Vec3 TouchMoveDelta() const { return _touchMoveDelta; }
    Vec3 MoveDelta() const { return _moveDelta; }
    Vec3 MoveDeltaNormalized() const { return _moveDeltaNormalized; }
    const std::array<Vec3, 4>& MultiCenterTouchPos() const { return _multiCenterTouchPos; }
    const std::array<Vec3, 4>& MultiLastTouchPos() const { return _multiLastTouchPos; }
    const std::array<Vec3, 4>& MultiTouchMoveDelta() const { return _multiTouchMoveDelta; }
    const std::array<Vec3, 4>& MultiMoveDelta() const { return _multiMoveDelta; }

private:
    static Vec3 At(const Touch& t) { return {t.Position.X, t.Position.Y, 0.0f}; }
    UIElement* TopmostAt(Vec3 p) const;

    std::function<UIRoot*()> _uiLookup;
    std::vector<Touch> _touches; // this frame's list, for the resets
    Vec2 _screenSize{1080.0f, 1920.0f};
    bool _firstTouchWas = false;
    bool _isOnTouch = false;
    std::array<bool, 4> _isOnMultiTouch{};
    bool _isMultiTouchActive = false;
    Vec3 _centerTouchPos, _lastTouchPos, _touchMoveDelta, _moveDelta, _moveDeltaNormalized;
    std::array<Vec3, 4> _multiCenterTouchPos{}, _multiLastTouchPos{}, _multiTouchMoveDelta{},
        _multiMoveDelta{};
};

} // namespace Engine
