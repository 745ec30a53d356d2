#pragma once
// CanvasEvents: the class-level events of the interface framework, kept by the application context:
// a controller's first set-up (the canvas manager registers it), any popup opened or closed, and the
// pause screen's leave-to-menu.
#include "engine/Event.h"

namespace Game::Core {

class UICanvasController;
class UIPopup;

struct CanvasEvents {
    Engine::Event<UICanvasController&> OnCreated;
    Engine::Event<UIPopup&> OnOpen;
    Engine::Event<UIPopup&> OnClose;
    Engine::Event<> PauseStateOnMenuLeave;
};

} // namespace Game::Core
