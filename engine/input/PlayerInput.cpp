/*
 * Turns each frame's touch list into positions, movements and events. Poll handles touch 0 first,
 * then the further touches by their place in the list, and raises the events as it goes, so
 * handlers run in the middle of a poll. Two movements are kept for a touch: the step since the
 * last poll and the distance from a centre, which is set when the touch begins and can be moved by
 * ResetPositions. The UI queries use the last stored positions, so they can be asked between
 * polls.
 */
#include "engine/input/PlayerInput.h"

#include "engine/ui/UIRoot.h"

#include <algorithm>

namespace Engine {

// For touch 0 the movement is cleared even when there is no touch to take a centre from. Touches
// 1..3 must be in the current list; other indices are ignored.
void PlayerInput::ResetPositions(int touchIndex) {
    if (touchIndex == 0) {
        if (!_touches.empty())
            _centerTouchPos = At(_touches[0]);
        _moveDelta = {};
        _moveDeltaNormalized = {};
        return;
    }
    if (touchIndex > 0 && touchIndex < TotalTouchesSupported &&
        touchIndex < static_cast<int>(_touches.size())) {
        const auto i = static_cast<std::size_t>(touchIndex);
        _multiCenterTouchPos[i] = At(_touches[i]);
        _multiMoveDelta[i] = {};
    }
}

void PlayerInput::ResetPositions(Vec3 newCenter, int touchIndex) {
    if (touchIndex == 0) {
        _centerTouchPos = newCenter;
        _moveDelta = {};
        _moveDeltaNormalized = {};
        return;
    }
    if (touchIndex > 0 && touchIndex < TotalTouchesSupported &&
        touchIndex < static_cast<int>(_touches.size())) {
        const auto i = static_cast<std::size_t>(touchIndex);
        _multiCenterTouchPos[i] = newCenter;
        _multiMoveDelta[i] = {};
    }
}

void PlayerInput::Poll(const TouchScreen& screen) {
    _touches = screen.Touches();
    _screenSize = screen.ScreenSize();
    const int count = static_cast<int>(_touches.size());
    // A frame without touches raises no event and keeps the last positions and movements readable.
    if (count == 0)
        return;

    const Touch& t0 = _touches[0];
    const Vec3 p = At(t0);
    if (t0.Phase == TouchPhase::Began) {
        ResetPositions(0);
        _isOnTouch = true;
        if (!_firstTouchWas) {
            _firstTouchWas = true;
            OnFirstTouch.Raise();
        }
        // Stored before the event, so handlers of OnTouchBegan read the new position, and the step
        // computed below is 0 in this frame.
        _lastTouchPos = p;
        OnTouchBegan.Raise();
    } else if (t0.Phase == TouchPhase::Ended) {
        _isOnTouch = false;
        OnTouchEnded.Raise();
    }
    // A touch that began at x = 100, was at 130 and is now at 150 has a step of 20 and a distance
    // of 50 from its centre. A handler above that moved the centre already affects the distance in
    // this frame.
    _touchMoveDelta = p - _lastTouchPos;
    _lastTouchPos = p;
    _moveDelta = _lastTouchPos - _centerTouchPos;
    // A share of the screen: 540 on a width of 1080 gives 0.5. A size of 0 gives 0 instead of a
    // division by zero.
    _moveDeltaNormalized = {_screenSize.X > 0 ? _moveDelta.X / _screenSize.X : 0.0f,
                            _screenSize.Y > 0 ? _moveDelta.Y / _screenSize.Y : 0.0f, 0.0f};
    if (t0.Phase == TouchPhase::Moved)
        OnTouchMoved.Raise();
    OnTouch.Raise();

    if (count == 1) {
        // Further touches can leave the list without an Ended phase. Slots still marked are closed
        // here, so their listeners get the end too.
        if (_isMultiTouchActive) {
            _isMultiTouchActive = false;
            for (int i = 1; i < TotalTouchesSupported; ++i) {
                if (!_isOnMultiTouch[static_cast<std::size_t>(i)])
                    continue;
                _isOnMultiTouch[static_cast<std::size_t>(i)] = false;
                On2AndMoreTouchEnded.Raise(i);
            }
        }
        return;
    }

    // Touches past the fourth are ignored, which keeps the index inside the arrays.
    const int last = std::min(count, TotalTouchesSupported);
    for (int i = 1; i < last; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const Touch& t = _touches[k];
        const Vec3 q = At(t);
        if (t.Phase == TouchPhase::Began) {
            _isOnMultiTouch[k] = true;
            ResetPositions(i);
            _multiLastTouchPos[k] = q;
            On2AndMoreTouchBegan.Raise(i);
            _isMultiTouchActive = true;
        } else if (t.Phase == TouchPhase::Ended) {
            _isOnMultiTouch[k] = false;
            _multiMoveDelta[k] = {};
            _multiTouchMoveDelta[k] = {};
            if (count == 2)
                _isMultiTouchActive = false;
            On2AndMoreTouchEnded.Raise(i);
        }
        _multiTouchMoveDelta[k] = q - _multiLastTouchPos[k];
        _multiLastTouchPos[k] = q;
        _multiMoveDelta[k] = _multiLastTouchPos[k] - _multiCenterTouchPos[k];
        if (t.Phase == TouchPhase::Moved)
            On2AndMoreTouchMoved.Raise(i);
        On2AndMoreTouch.Raise(i);
    }
}

UIElement* PlayerInput::TopmostAt(Vec3 p) const {
    // The root is looked up anew for each query, so a replaced root is noticed and no pointer to
    // an old one is kept.
    UIRoot* root = _uiLookup ? _uiLookup() : nullptr;
    if (!root)
        return nullptr;
    return root->HitTest({p.X, p.Y});
}

bool PlayerInput::IsTouchOnUI() const {
    return TopmostAt(_lastTouchPos) != nullptr;
}

UIElement* PlayerInput::GetCurrentTouchUIElement() const {
    return TopmostAt(_lastTouchPos);
}

bool PlayerInput::IsMultiTouchOnUI(int touchIndex) const {
    if (touchIndex < 0 || touchIndex >= TotalTouchesSupported)
        return false;
    return TopmostAt(_multiLastTouchPos[static_cast<std::size_t>(touchIndex)]) != nullptr;
}

} // namespace Engine
