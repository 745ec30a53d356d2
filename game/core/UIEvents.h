#pragma once
// CanvasEvents: the class-level events of the interface framework, kept by the application context:
// a controller's first set-up (the canvas manager registers it), any popup opened or closed, the
// pause screen's leave-to-menu, and a match's reward paid by the results screen.
#include "engine/Event.h"

namespace Game {
struct MatchReward;
}

namespace Game::Core {

class UICanvasController;
class UIPopup;

struct CanvasEvents {
    Engine::Event<UICanvasController&> OnCreated;
    Engine::Event<UIPopup&> OnOpen;
    Engine::Event<UIPopup&> OnClose;
    Engine::Event<> PauseStateOnMenuLeave;
    // Once per match, just before the paid state is written.
    Engine::Event<const MatchReward&> OnMatchRewardPaid;
};

} // namespace Game::Core
