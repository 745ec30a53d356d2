#pragma once
// TouchScreen: the platform's touch list, fed by the host and read once per frame. The host reports
// presses, moves and releases as they arrive (in layout units, or in window pixels through the
// window's LayoutMapping); BeginFrame turns them into this frame's list with a phase per touch, in
// the order the touches began. A touch that begins and ends between two frames is seen as began in
// one frame and ended in the next. The mouse is one touch (MouseFingerId).
#include "engine/Geometry.h"
#include "engine/ui/LayoutMapping.h"

#include <vector>

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int FingerId = 0;
    Vec2 Position;
    Vec2 DeltaPosition;
    TouchPhase Phase = TouchPhase::Began;
};

class TouchScreen {
public:
    static constexpr int MouseFingerId = -1;

    explicit TouchScreen(Vec2 screenSize = LogicalLayoutSize) : _screenSize(screenSize) {}

    Vec2 ScreenSize() const { return _screenSize; }
    void SetMapping(const LayoutMapping& mapping) { _mapping = mapping; }
    const LayoutMapping& Mapping() const { return _mapping; }

    // Host input in layout units.
    void Press(int fingerId, Vec2 position);
    void Move(int fingerId, Vec2 position);
    void Release(int fingerId, Vec2 position);
    // The system took the touch away (focus loss, a call).
    void Cancel(int fingerId);
    // Cancels every touch (the window lost focus).
    void CancelAll();
    // Host input in window pixels.
    void PressWindow(int fingerId, Vec2 window) { Press(fingerId, _mapping.WindowToLayout(window)); }
    void MoveWindow(int fingerId, Vec2 window) { Move(fingerId, _mapping.WindowToLayout(window)); }
    void ReleaseWindow(int fingerId, Vec2 window) { Release(fingerId, _mapping.WindowToLayout(window)); }

    // Builds this frame's list.
    void BeginFrame();
    const std::vector<Touch>& Touches() const { return _touches; }
    int TouchCount() const { return static_cast<int>(_touches.size()); }

private:
    struct Finger {
        int Id;
        Vec2 Position;
        Vec2 Reported;
        bool BeganPending = true;
        bool EndPending = false;
        bool CancelPending = false;
        bool Gone = false; // reported as ended or cancelled; dropped next frame
    };
    Finger* Find(int id);

    Vec2 _screenSize;
    LayoutMapping _mapping;
    std::vector<Finger> _fingers;
    std::vector<Touch> _touches;
};

} // namespace Engine
