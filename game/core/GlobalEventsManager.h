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

class GlobalEventsManager {
public:
    Engine::Event<const GameOverEvent&> OnGameOver;

    void GameOver(const GameOverEvent& data) { OnGameOver.Raise(data); }
};

} // namespace Game::Core
