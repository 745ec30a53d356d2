#pragma once
// InputUpdater: the input step of a frame. It turns the host's reports into this frame's touch list,
// runs the PlayerInput poll, then routes every touch to the interface root as a pointer, so a
// finger, the mouse and a scripted tap all pass through the same hit test.
#include "engine/input/PlayerInput.h"
#include "engine/input/TouchScreen.h"
#include "engine/ui/UIRoot.h"

namespace Engine {

class InputUpdater {
public:
    InputUpdater(TouchScreen& screen, PlayerInput& input) : _screen(screen), _input(input) {}

    // The interface that receives the touches as pointers; none: the touches reach no buttons.
    void SetUIRoot(UIRoot* root) { _root = root; }

    void Update() {
        _screen.BeginFrame();
        _input.Poll(_screen);
        if (!_root)
            return;
        for (const Touch& t : _screen.Touches()) {
            switch (t.Phase) {
            case TouchPhase::Began:
                _root->PointerDown(t.FingerId, t.Position);
                break;
            case TouchPhase::Moved:
                _root->PointerMove(t.FingerId, t.Position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                _root->PointerUp(t.FingerId, t.Position);
                break;
            case TouchPhase::Canceled:
                _root->PointerCancel(t.FingerId);
                break;
            }
        }
    }

private:
    TouchScreen& _screen;
    PlayerInput& _input;
    UIRoot* _root = nullptr;
};

} // namespace Engine
