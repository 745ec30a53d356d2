#pragma once
// MenuTutorial: the main menu's script, once the collection is open: a card upgraded in the
// collection, back to the lobby, then the player's profile. Each part runs until its saved flag says
// it was completed (CollectionTutorialComplete, ProfileTutorialComplete), so a menu visit with both
// set plays nothing.
//
// MenuTutorialScene: the menu scene's holder of its TutorialManager and of the script. It registers
// the menu's targets by id, found when a lesson asks ("CollectionButton", "UpgradableCard" (the first
// tile ready for an upgrade), "UpgradeButton" (the card popup's), "BattleButton", "ProfileButton"),
// and starts the script when the menu is free: the collection open, no popup on screen, no input
// blocked. Made with the menu scene; it removes itself when nothing is left to teach.
#include "engine/Event.h"
#include "engine/scene/GameObject.h"
#include "game/tutorial/TutorialManager.h"

#include <memory>
#include <string>

namespace Game {
struct SaveData;
}

namespace Game::Tutorials {

class MenuTutorial {
public:
    MenuTutorial(TutorialManager& manager, SaveData& save);
    ~MenuTutorial();
    MenuTutorial(const MenuTutorial&) = delete;
    MenuTutorial& operator=(const MenuTutorial&) = delete;

    // The id of each menu tutorial that ended with its saved flag.
    Engine::Event<const std::string&> OnTutorialComplete;

    // Starts the first part not completed; false when none is left.
    bool Init();
    bool IsTutorialRunning() const { return _tutorialManager.RunningTutorial() != nullptr; }

private:
    // Starts the record and calls `then` when it ends; one that cannot start is passed over.
    void Lesson(const std::string& id, std::function<void()> then);
    void StartUpgradeCollectionCard();
    void StartBackToLobby();
    void StartPlayerProfile();

    TutorialManager& _tutorialManager;
    SaveData& _save;
    const MenuTutorialIds& _ids;
    Engine::Subscription _listening;
    Engine::Lifetime _lifetime;
};

class MenuTutorialScene : public Engine::Component {
public:
    MenuTutorialScene();
    ~MenuTutorialScene() override;
    // Null until the scene has woken, and once nothing is left to teach.
    TutorialManager* Manager() const { return _manager.get(); }
    MenuTutorial* Script() const { return _script.get(); }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void RegisterTargets();

    std::unique_ptr<TutorialManager> _manager;
    std::unique_ptr<MenuTutorial> _script;
    bool _started = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::Tutorials
