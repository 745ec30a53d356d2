/*
 * Describes the loader, main menu and game scenes as code and registers a builder for each under
 * its scene name, so the world can fill a scene when it loads. The loader builder makes the kept
 * services and their load screen templates, and the other two place a canvas container under a
 * SceneSetupper, which hands it over on waking. AddMenuScreens is a separate step that extends a
 * menu description before the menu canvas is built from it. The builders capture the App by
 * reference, so it must outlive the registrations.
 */
#include "game/core/Scenes.h"

#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/config/GameConfig.h"
#include "game/core/App.h"
#include "game/core/AppStart.h"
#include "game/core/BattleScene.h"
#include "game/core/CoroutineHelper.h"
#include "game/core/LoadScreenManager.h"
#include "game/core/SceneSetupper.h"
#include "game/core/SceneSystem.h"
#include "game/core/TimeManager.h"
#include "game/core/UIManager.h"
#include "game/core/audio/AudioManager.h"
#include "game/tutorial/MenuTutorial.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/canvases/MainMenuCanvas.h"
#include "game/ui/collection/CollectionUI.h"
#include "game/ui/menu/BottomBar.h"
#include "game/ui/results/MatchHistoryScreen.h"
#include "game/ui/social/MenuSocial.h"
#include "game/ui/social/RatingCanvas.h"

#include <memory>

namespace Game::Core {

namespace {

// The splash: the product's name and version over a dark screen while the loader runs.
class Splash : public Engine::Component {
protected:
    // The picture is built in the application's canvas layer rather than under this component's
    // object, so only the handle kept at the end links the two.
    void Awake() override {
        App& app = App::Of(*this);
        auto& root = app.CanvasLayer().Add<Engine::UIImage>("Splash");
        root.Stretch();
        root.Tint = Engine::Color{0.08f, 0.09f, 0.14f, 1.0f};
        auto& title = root.Add<Engine::UIText>("ProductName", app.Settings().ProductName);
        title.SizeDelta = {1000.0f, 200.0f};
        title.FontSize = 130.0f;
        auto& version = root.Add<Engine::UIText>("Version", "v" + app.Settings().Version);
        // Both anchors are the same point, the middle of the edge at y 0, so the text keeps its
        // own size and sits 90 units in from that edge.
        version.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        version.AnchoredPosition = {0.0f, 90.0f};
        version.SizeDelta = {600.0f, 60.0f};
        _root = root.GetHandle();
    }
    // Destroying this object does not reach the picture in the canvas layer, so it is removed
    // here. The handle answers null if the layer has already dropped it.
    void OnDestroy() override {
        if (auto* root = _root.Get())
            root->Destroy();
    }

private:
    Engine::UIElement::Handle _root;
};

// The order matters, since LoadScreenManager falls back to the first entry, here FadeInOut. The
// factories run long after this function returns. What they capture by reference is the
// application's layer itself, not a local copy, so the layer and the App must outlive the
// templates.
std::vector<LoadScreenTemplate> LoadScreenTemplates(App& app) {
    Engine::UIElement& layer = app.LoadScreenLayer();
    std::vector<LoadScreenTemplate> t;
    t.push_back({LoadScreens::FadeInOut, [&layer](Engine::GameObject& o) -> LoadScreen& {
                     auto& s = o.AddComponent<FadeInOutLoadScreen>(LoadScreens::FadeInOut, layer);
                     s.SetTransitionInTime(0.5f);
                     s.SetTransitionOutTime(0.5f);
                     s.InCurve = Engine::Curves::EaseInOut();
                     s.OutCurve = Engine::Curves::EaseInOut();
                     return s;
                 }});
    // Uses the same component as FadeInOut under another key, in opaque black and with 0.2 in
    // place of 0.5 for each transition time.
    t.push_back({LoadScreens::BlackInOutFast, [&layer](Engine::GameObject& o) -> LoadScreen& {
                     auto& s = o.AddComponent<FadeInOutLoadScreen>(LoadScreens::BlackInOutFast, layer);
                     s.SetTransitionColor(Engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
                     s.SetTransitionInTime(0.2f);
                     s.SetTransitionOutTime(0.2f);
                     return s;
                 }});
    t.push_back({LoadScreens::ImageFillInOut, [&layer](Engine::GameObject& o) -> LoadScreen& {
                     return o.AddComponent<ImageFillOutIn>(LoadScreens::ImageFillInOut, layer);
                 }});
    t.push_back({LoadScreens::BackgroundFillInOut, [&layer, &app](Engine::GameObject& o) -> LoadScreen& {
                     return o.AddComponent<BackgroundFillInOut>(LoadScreens::BackgroundFillInOut, layer,
                                                                app.Tweens);
                 }});
    return t;
}

// AppStart receives the splash time, the first scene to open and the holder of the systems. The
// splash gets an object of its own outside that holder, so it is not held inactive with the
// services.
void BuildLoader(App& app, Engine::Scene& scene) {
    Engine::GameObject& start = scene.CreateObject("AppStart");
    auto& appStart = start.AddComponent<AppStart>();
    appStart.SplashScreenDurationTime = app.Settings().SplashSeconds;
    appStart.SceneNameToLoad = SceneSystem::MAIN_MENU_SCENE;
    appStart.SceneTypeToLoad = SceneTypes::MainMenu;
    scene.CreateObject("Splash").AddComponent<Splash>();

    // The holder stays inactive: each system comes to life when it leaves it.
    Engine::GameObject& systems = scene.CreateObject("Systems");
    systems.SetActive(false);
    systems.CreateChild(SceneSystem::TypeName).AddComponent<SceneSystem>();
    systems.CreateChild(LoadScreenManager::TypeName)
        .AddComponent<LoadScreenManager>(LoadScreenTemplates(app));
    systems.CreateChild(CoroutineHelper::TypeName).AddComponent<CoroutineHelper>();
    systems.CreateChild(TimeManager::TypeName).AddComponent<TimeManager>();
    systems.CreateChild(UIManager::TypeName).AddComponent<UIManager>();
    systems.CreateChild(Audio::AudioManager::TypeName).AddComponent<Audio::AudioManager>();
    // Handed over last, when the holder already has all its children.
    appStart.SystemsRoot = &systems;
}

// Fills a MainMenuSetup from the settings, lets the application adjust it, then builds the canvas
// from it.
void BuildMainMenu(App& app, Engine::Scene& scene) {
    Engine::GameObject& setup = scene.CreateObject("SceneSetupper");
    setup.AddComponent<SceneSetupper>();
    // Has to be a direct child of the setup object, because SceneSetupper looks no deeper for its
    // container.
    Engine::GameObject& container = setup.CreateChild("SceneUIContainer");
    auto& ui = container.AddComponent<SceneUIContainer>();
    UI::MainMenuSetup menu;
    // Levels stays null when no config is set.
    menu.Levels = app.Settings().Config ? &app.Settings().Config->LevelsSettings : nullptr;
    menu.PlayerLevels = app.Settings().PlayerLevels;
    menu.DataFolder = app.Save().PathToFiles().string();
    // The hook runs after the defaults are filled in, so it can override them or add screens, and
    // before the setup is moved into the canvas builder; a change made after that would be lost.
    if (app.Settings().ConfigureMenu)
        app.Settings().ConfigureMenu(app, menu);
    ui.CanvasToActivate = &UI::BuildMainMenuCanvas(container, std::move(menu));
    scene.CreateObject("MenuTutorial").AddComponent<Tutorials::MenuTutorialScene>();
}

void BuildGameScene(Engine::Scene& scene) {
    Engine::GameObject& setup = scene.CreateObject("SceneSetupper");
    setup.AddComponent<SceneSetupper>();
    Engine::GameObject& container = setup.CreateChild("SceneUIContainer");
    auto& ui = container.AddComponent<SceneUIContainer>();
    ui.CanvasToActivate = &UI::BuildGameCanvas(container);
    // Created without settings, so it makes no pools of its own in this scene and just switches
    // itself off on waking.
    scene.CreateObject("PoolsScene").AddComponent<PoolsScene>();
    scene.CreateObject("Battle").AddComponent<BattleScene>();
}

} // namespace

// Adds menu entries in the order Collection, Rating, History, leaving out Collection without a
// config and Rating without leagues. The entries are factories run later, so nothing is built
// here, and the config they point to must still exist when the menu calls them.
void AddMenuScreens(App& app, UI::MainMenuSetup& menu,
                    std::function<void(const std::filesystem::path&)> watchReplay) {
    if (const GameConfig* config = app.Settings().Config)
        menu.Screens.push_back(
            {UI::MenuButton::Collection, [config](Engine::GameObject& m) -> UICanvasController& {
                 return UI::BuildCollectionCanvas(m, *config);
             }});
    if (app.Settings().Leagues) {
        menu.Screens.push_back({UI::MenuButton::Rating, [&app](Engine::GameObject& m) -> UICanvasController& {
                                    return UI::BuildRatingCanvas(m, {app.Leagues(), &app.Users()});
                                }});
        // One component gives both faces; whichever the menu asks for first builds it in the menu's
        // scene, at its top level: its popups are canvases of their own, drawn over the menu.
        auto social = std::make_shared<UI::MenuSocial*>(nullptr);
        // Both lambdas below copy this one, and the copies share the slot through the shared
        // pointer. If the menu asks for League first, that call fills the slot and Search then
        // gets the same component through its other base. The slot does not own the component, and
        // each AddMenuScreens call makes a new one.
        const auto get = [&app, social](Engine::GameObject& m) {
            if (!*social)
                *social = &UI::BuildMenuSocial(app, m.GetScene().CreateObject("MenuSocial"));
            return *social;
        };
        menu.League = [get](Engine::GameObject& m) -> UI::MenuLeagueSteps* { return get(m); };
        menu.Search = [get](Engine::GameObject& m) -> UI::MenuOpponentSearch* { return get(m); };
    }
    menu.Screens.push_back(
        {UI::MenuButton::History, [&app, watchReplay](Engine::GameObject& m) -> UICanvasController& {
             auto& history = UI::BuildMatchHistoryCanvas(m, app.History());
             // Going back only moves the bar to the Battle button. The canvas is looked up when
             // the event fires, and nothing happens if the menu object has none.
             history.Listeners.Add(history.OnBack.Subscribe([&m] {
                 if (auto* canvas = m.GetComponent<UI::MainMenuCanvas>())
                     canvas->Bar().SetState(canvas->BarButton(UI::MenuButton::Battle));
             }));
             // An empty callback leaves CanWatch as the screen set it and subscribes nothing, so
             // the empty function is never called.
             if (watchReplay) {
                 history.CanWatch = true;
                 history.Listeners.Add(history.OnWatch.Subscribe(
                     [watchReplay](const std::filesystem::path& replay) { watchReplay(replay); }));
             }
             return history;
         }});
}

// Only stores the builders; each runs when the world loads a scene of that name. The game scene's
// builder needs nothing from the App, so it captures nothing.
void RegisterScenes(App& app) {
    app.World.RegisterScene(SceneSystem::LOADER_SCENE, [&app](Engine::Scene& s) { BuildLoader(app, s); });
    app.World.RegisterScene(SceneSystem::MAIN_MENU_SCENE,
                            [&app](Engine::Scene& s) { BuildMainMenu(app, s); });
    app.World.RegisterScene(SceneSystem::GAME_SCENE, [](Engine::Scene& s) { BuildGameScene(s); });
}

} // namespace Game::Core
