#pragma once
// BattleScene: the battle scene's owner of its Game::Battle. It builds the battle when it wakes
// (through the application's battle factory), starts it
// on its first frame and steps it every frame by the application's scaled time, in the battle's own
// fixed frames, so a paused or slowed game pauses or slows the whole battle; while the battle follows
// the battle speed (the fight) it runs that many of its frames per fixed frame. While the saved battle
// tutorial is not completed it also holds the battle's tutorial (manager, overlay and script), started
// with the battle. The battle and its tutorial die with the scene.
#include "engine/scene/GameObject.h"

#include <memory>

namespace Game {
class Battle;
namespace Tutorials {
class BattleTutorial;
}
} // namespace Game

namespace Game::Core {

class BattleScene : public Engine::Component {
public:
    BattleScene();
    ~BattleScene() override;
    Battle* GetBattle() const { return _battle.get(); }
    // The battle's tutorial; null when none runs in this battle.
    Tutorials::BattleTutorial* GetTutorial() const { return _tutorial.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Battle> _battle;
    std::unique_ptr<Tutorials::BattleTutorial> _tutorial;
    double _accumulator = 0.0;
};

} // namespace Game::Core
