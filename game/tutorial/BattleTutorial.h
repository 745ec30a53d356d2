#pragma once
// BattleTutorial: what a battle scene holds for its tutorial: the TutorialManager with its overlay
// (seen through the battle's camera, with the screen's safe-area insets) and the battle script. It
// registers the battle's targets by id: "ShopSlot0".. (the shop's slots), "FightButton",
// "RerollButton", "InfoPanel" (the card info panel while shown), "BoardSlot0".. (the player's board
// slots in the world) and "BotBoardSlot0"..; a host adds its own screens' targets (the hero upgrade
// window's cards) through Manager(). The manager's late hook runs in the battle's late pass and
// its game-time freeze stops the battle's clock.
//
// Made by the battle scene after its battle when there are tutorials to play; dies before the battle.
#include "game/shop/upgrades/TimeFreeze.h"
#include "game/tutorial/GameTutorial.h"
#include "game/tutorial/TutorialManager.h"

#include <memory>

namespace Game {
class Battle;
struct SaveData;
} // namespace Game
namespace Engine {
class UIRoot;
}

namespace Game::Tutorials {

class BattleTutorial {
public:
    // `screen`: the canvas whose safe-area insets the overlay keeps.
    BattleTutorial(Battle& battle, const TutorialsContent& content, Engine::UIRoot& screen);
    ~BattleTutorial();
    BattleTutorial(const BattleTutorial&) = delete;
    BattleTutorial& operator=(const BattleTutorial&) = delete;

    // Whether a battle on this saved state has anything to teach: the script, or the life-lost lesson
    // that is shown once, also after the script.
    static bool HasLessonsFor(const TutorialsContent& content, const SaveData& save);

    // The battle's first frame.
    void Start() { _script->Start(); }
    TutorialManager& Manager() const { return *_manager; }
    GameTutorial& Script() const { return *_script; }

private:
    void RegisterTargets(Battle& battle);

    TimeFreeze _freeze;
    std::unique_ptr<TutorialManager> _manager;
    std::unique_ptr<GameTutorial> _script;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::Tutorials
