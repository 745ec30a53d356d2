#pragma once
// GlobalEventsManager: the application-wide event hub. The application context owns the one hub and
// hands it to what raises or listens; each raiser simply fires its event, handlers run synchronously
// in subscription order.
#include "engine/Event.h"
#include "game/config/BattleEnums.h"

namespace Game::Core {

struct EventData {};

// How a match ended.
struct GameOverEvent : EventData {
    ::Game::GameOverType GameOverType = ::Game::GameOverType::Win;
};

// Whether game time has just been frozen or unfrozen. The time manager reuses one record for every
// notice: read it during the call, do not keep it.
struct TimeEvent : EventData {
    bool IsFreezed = false;
};

class GlobalEventsManager {
public:
    Engine::Event<const GameOverEvent&> OnGameOver;
    Engine::Event<const TimeEvent&> OnTimeFreezeChanged;
    Engine::Event<> OnMainMenuReturn;
    Engine::Event<> OnLevelSceneStartLoading;

    void GameOver(const GameOverEvent& data) { OnGameOver.Raise(data); }
    void ChangeTimeFreeze(const TimeEvent& data) { OnTimeFreezeChanged.Raise(data); }
    void ReturnMainManuFromLevel() { OnMainMenuReturn.Raise(); }
    void StartLevelSceneLoading() { OnLevelSceneStartLoading.Raise(); }
};

} // namespace Game::Core
