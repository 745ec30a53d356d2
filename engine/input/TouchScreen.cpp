/*
 * Host calls only mark a finger's record; BeginFrame alone turns the marks into the published
 * touches, so the list stays fixed between frames. A finger reports one phase per frame, and its
 * record stays for a frame after its last report, ignored by Find, so a new press with the same id
 * opens a fresh record.
 */
#include "engine/input/TouchScreen.h"

#include <algorithm>

namespace Engine {

TouchScreen::Finger* TouchScreen::Find(int id) {
    for (auto& f : _fingers)
        if (f.Id == id && !f.Gone && !f.EndPending && !f.CancelPending)
            return &f;
    return nullptr;
}

void TouchScreen::Press(int fingerId, Vec2 position) {
    if (Finger* f = Find(fingerId)) {
        // A second press without a release: the finger only moved.
        f->Position = position;
        return;
    }
    _fingers.push_back(Finger{fingerId, position, position});
}

void TouchScreen::Move(int fingerId, Vec2 position) {
    if (Finger* f = Find(fingerId))
        f->Position = position;
}

void TouchScreen::Release(int fingerId, Vec2 position) {
    if (Finger* f = Find(fingerId)) {
        f->Position = position;
        f->EndPending = true;
    }
}

void TouchScreen::Cancel(int fingerId) {
    if (Finger* f = Find(fingerId))
        f->CancelPending = true;
}

void TouchScreen::CancelAll() {
    // A finger already released keeps its pending end and finishes as Ended, not Canceled.
    for (auto& f : _fingers)
        if (!f.Gone && !f.EndPending)
            f.CancelPending = true;
}

void TouchScreen::BeginFrame() {
    std::erase_if(_fingers, [](const Finger& f) { return f.Gone; });
    _touches.clear();
    for (auto& f : _fingers) {
        Touch t;
        t.FingerId = f.Id;
        t.Position = f.Position;
        // Measured from the last reported position, so moves within a frame add up: reported at x
        // 10, moved to 14 and then 17, the delta is 7.
        t.DeltaPosition = f.Position - f.Reported;
        if (f.BeganPending) {
            t.Phase = TouchPhase::Began;
            t.DeltaPosition = {};
            f.BeganPending = false;
            // A release that came with the press shows next frame.
        } else if (f.EndPending) {
            t.Phase = TouchPhase::Ended;
            f.Gone = true;
        } else if (f.CancelPending) {
            t.Phase = TouchPhase::Canceled;
            f.Gone = true;
        } else {
            t.Phase = f.Position == f.Reported ? TouchPhase::Stationary : TouchPhase::Moved;
        }
        f.Reported = f.Position;
        _touches.push_back(t);
    }
}

} // namespace Engine
