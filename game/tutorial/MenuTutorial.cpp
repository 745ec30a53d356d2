/*
 * Plays the menu's lessons as a chain and holds what that chain needs while the menu scene lives.
 * The scene component makes the manager and the script on waking, waits in its update until the
 * menu is free, then calls Init once. From there the end of one lesson starts the next through
 * Lesson, and two saved flags mark how far the player has come. The script listens to the
 * manager's tutorials, so it has to go before the manager does.
 */
#include "game/tutorial/MenuTutorial.h"

#include "game/core/App.h"
#include "game/core/UIManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/ui/canvases/MainMenuCanvas.h"
#include "game/ui/collection/CardUI.h"
#include "game/ui/collection/CollectionUI.h"
#include "game/ui/menu/PlayerDataPanel.h"

namespace Game::Tutorials {

MenuTutorial::MenuTutorial(TutorialManager& manager, SaveData& save)
    : _tutorialManager(manager), _save(save), _ids(manager.Content().Menu) {}

// The delayed `finish` and the subscription both call back into this object, so both are cut
// before its fields go.
MenuTutorial::~MenuTutorial() {
    _lifetime.End();
    _listening.Reset();
}

// Starts one part only, since the collection part runs on into the profile part by itself. With
// the collection flag set and the profile flag not, it goes straight to the profile.
bool MenuTutorial::Init() {
    if (!_save.CollectionTutorialComplete) {
        StartUpgradeCollectionCard();
        return true;
    }
    if (!_save.ProfileTutorialComplete) {
        StartPlayerProfile();
        return true;
    }
    return false;
}

// `then` runs whether the record is played or passed over, so a record already seen does not stall
// the chain. The subscription is dropped before `then`, because `then` may call Lesson again and
// store a new one in the same field.
void MenuTutorial::Lesson(const std::string& id, std::function<void()> then) {
    Tutorial* tutorial = _tutorialManager.Find(id);
    auto finish = [this, then = std::move(then)] {
        _listening.Reset();
        if (then)
            then();
    };
    // An id the manager does not know is passed over too, and so is a lesson asked for while
    // another tutorial runs.
    if (!tutorial || !_tutorialManager.CanStartTutorial(*tutorial)) {
        // Seen before (a menu left midway): on to what follows it.
        _tutorialManager.Scheduler().Delay(_lifetime, 0.0f, Engine::Clock::Real, finish);
        return;
    }
    // Subscribed before the start: a record whose targets are all missing can run to its end
    // inside TryStartTutorial, and that end would otherwise go unheard.
    _listening = tutorial->OnCompleteCurrent.Subscribe(finish);
    _tutorialManager.TryStartTutorial(tutorial);
}

void MenuTutorial::StartUpgradeCollectionCard() {
    Lesson(_ids.UpgradeCollectionCard, [this] {
        OnTutorialComplete.Raise(_ids.UpgradeCollectionCard);
        // Saved before the lesson that leads back to the lobby, so a menu left during that lesson
        // resumes at the profile.
        _save.CollectionTutorialComplete = true;
        StartBackToLobby();
    });
}

void MenuTutorial::StartBackToLobby() {
    Lesson(_ids.BackToLobby, [this] { StartPlayerProfile(); });
}

void MenuTutorial::StartPlayerProfile() {
    Lesson(_ids.PlayerProfile, [this] {
        OnTutorialComplete.Raise(_ids.PlayerProfile);
        _save.ProfileTutorialComplete = true;
    });
}

// --- The menu scene's holder.

MenuTutorialScene::MenuTutorialScene() = default;
MenuTutorialScene::~MenuTutorialScene() = default;

void MenuTutorialScene::Awake() {
    Core::App& app = Core::App::Of(*this);
    const TutorialsContent* content = app.Settings().Tutorials.get();
    SaveData& save = app.Save().Data();
    if (!content || content->Menu.UpgradeCollectionCard.empty() ||
        (save.CollectionTutorialComplete && save.ProfileTutorialComplete))
        return;
    _manager = std::make_unique<TutorialManager>(TutorialManagerSetup{
        *content, save.TutorialsCompleted, GetWorld().GetScheduler(), app.Logger(), nullptr,
        [&app](int soft, int hard, int tokens) { app.Cash().UpdateCurrencies(soft, hard, tokens); }});
    _manager->Canvas().SetSafeAreaInsets(app.Canvas.Insets());
    _subscriptions.Add(app.Canvas.OnSafeAreaChanged.Subscribe(
        [this, &app] { _manager->Canvas().SetSafeAreaInsets(app.Canvas.Insets()); }));
    RegisterTargets();
    _script = std::make_unique<MenuTutorial>(*_manager, save);
}

// Finders rather than fixed elements, because the canvas or an upgradable card may not be there
// yet when the scene wakes. A null result makes the step that asked for the target skip itself.
void MenuTutorialScene::RegisterTargets() {
    Core::App& app = Core::App::Of(*this);
    auto menu = [&app]() { return app.UI().GetCanvas<UI::MainMenuCanvas>(); };
    auto collection = [menu]() -> UI::CollectionUI* {
        UI::MainMenuCanvas* m = menu();
        return m ? dynamic_cast<UI::CollectionUI*>(m->ScreenOf(UI::MenuButton::Collection)) : nullptr;
    };
    _manager->AddSceneFinder(
        [menu]() -> Engine::UIElement* {
            UI::MainMenuCanvas* m = menu();
            return m ? &m->BarButton(UI::MenuButton::Collection).Element() : nullptr;
        },
        "CollectionButton");
    _manager->AddSceneFinder(
        [menu]() -> Engine::UIElement* {
            UI::MainMenuCanvas* m = menu();
            return m ? &m->BarButton(UI::MenuButton::Battle).Element() : nullptr;
        },
        "BattleButton");
    _manager->AddSceneFinder(
        [menu]() -> Engine::UIElement* {
            UI::MainMenuCanvas* m = menu();
            return m ? &m->Panel().Element() : nullptr;
        },
        "ProfileButton");
    _manager->AddSceneFinder(
        [collection]() -> Engine::UIElement* {
            UI::CollectionUI* c = collection();
            if (!c)
                return nullptr;
            for (const TowerFractionTypes fraction : UI::CollectionUI::RowFractions)
                for (const auto& tile : c->Row(fraction))
                    if (tile->IsReadyToUpgrade())
                        return &tile->Button();
            return nullptr;
        },
        "UpgradableCard");
    _manager->AddSceneFinder(
        [collection]() -> Engine::UIElement* {
            UI::CollectionUI* c = collection();
            return c ? &c->Popup().UpgradeButton() : nullptr;
        },
        "UpgradeButton");
}

void MenuTutorialScene::Update() {
    if (!_script || _started)
        return;
    Core::App& app = Core::App::Of(*this);
    UI::MainMenuCanvas* menu = app.UI().GetCanvas<UI::MainMenuCanvas>();
    // After the collection's announcement and the menu's other popups.
    if (!menu || !app.Save().Data().CollectionUnlocked || menu->IsInputBlocked() ||
        menu->Popups().GetActivePopup())
        return;
    _started = true;
    if (!_script->Init()) {
        _script.reset();
        _manager.reset();
    }
}

void MenuTutorialScene::LateUpdate() {
    if (_manager)
        _manager->LateUpdate();
}

// The script goes first: the manager's destructor force-stops a running tutorial, which raises its
// completion, and a script still listening would take that for the lesson's end and could set a
// saved flag.
void MenuTutorialScene::OnDestroy() {
    _subscriptions.Clear();
    _script.reset();
    _manager.reset();
}

} // namespace Game::Tutorials
