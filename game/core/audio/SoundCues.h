#pragma once
// BattleSoundCues: the sounds of one battle's events, made when the battle scene has built its battle
// and dropped with the scene. It only listens: hits and deaths on both rows, the player's placements,
// merges (a tower's level rising), sales, rerolls and taps on a card the purse cannot pay, each
// skill, the wave's start, the hero upgrade window's opening and the card taken there, and the clicks
// of the shop's buttons. Wins and losses are voiced by the audio manager from the global game over.
#include "engine/Event.h"
#include "game/core/audio/VibroBtn.h"

namespace Game {
class Battle;
}

namespace Game::Audio {

class AudioManager;

class BattleSoundCues {
public:
    BattleSoundCues(AudioManager& audio, Battle& battle);

private:
    ButtonClickRelay _shopButtons;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::Audio
