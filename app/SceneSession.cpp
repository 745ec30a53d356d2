#include "app/SceneSession.h"

#include "app/AppInfo.h"
#include "engine/SystemClock.h"
#include "game/battle/Battle.h"
#include "game/core/AppStart.h"
#include "game/core/BattleScene.h"
#include "game/core/SceneSystem.h"
#include "game/core/Scenes.h"
#include "game/core/UICanvasController.h"
#include "game/core/UIManager.h"
#include "game/match/PlayerAction.h"
#include "game/match/ReplayRun.h"
#include "game/meta/DateTime.h"
#include "game/meta/MatchHistory.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/platform/DesktopDevice.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/tutorial/BattleTutorial.h"
#include "game/tutorial/MenuTutorial.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/canvases/MainMenuCanvas.h"
#include "game/ui/menu/BottomBar.h"
#include "game/ui/menu/SimpleTipPopup.h"
#include "game/ui/shop/ShopUI.h"

#include <cmath>
#include <utility>

namespace App {

namespace {

Game::DateTime LocalNow() {
    return Game::DateTime::FromUnixMicroseconds(Engine::LocalUnixMicroseconds(), Game::DateTimeKind::Local);
}

std::string NameOf(const Game::Core::UICanvasController* c) {
    return c ? c->Object().Name : std::string();
}

// A copy that shares nothing with the original (the saved state's records are shared pointers).
std::shared_ptr<Game::SaveData> DeepCopy(const Game::SaveData& save) {
    return Game::SaveDataFromJson(Game::SaveDataToJson(save));
}

std::string PhaseName(Game::BattlePhase phase) {
    static const char* const phases[] = {"Shop", "StartWaveEffects", "Fight", "GameOver"};
    return phases[static_cast<int>(phase)];
}

} // namespace

SceneSession::SceneSession(Engine::Logger& log, SceneSessionSetup setup)
    : _log(log), _setup(std::move(setup)) {
    auto loaded = Game::LoadMatchContent(_setup.Content);
    if (!loaded.Content) {
        _errors = std::move(loaded.Errors);
        return;
    }
    _content = std::move(loaded.Content);
    _contentFingerprint = Game::ContentFingerprint(_setup.Content);
    Begin();
}

void SceneSession::Begin() {
    const auto data = _setup.DataFolder.empty() ? UserDataDirectory() : _setup.DataFolder;
    auto saveFolder = data;
    if (_setup.Playback) {
        // A playback must leave the person's save alone: its state is the recording's, in a folder
        // of its own that goes with the session.
        _playbackData = std::make_unique<Game::ScratchFolder>("crownline-replay-");
        if (_playbackData->Path().empty()) {
            _errors.push_back("cannot make a temporary folder for the replay's saved state");
            return;
        }
        saveFolder = _playbackData->Path();
    } else if (data.empty()) {
        _errors.push_back("no per-user data folder for the save (pass --data-dir FOLDER)");
        return;
    }
    _replayFile = _setup.ReplayFile.empty() ? data / Game::LastReplayFileName : _setup.ReplayFile;
    Game::Core::AppSettings settings;
    settings.Save.PathToFiles = saveFolder;
    settings.Save.Now = LocalNow;
    if (_setup.FixedClockStart > 0)
        settings.Save.Now = [this] {
            return Game::DateTime::FromUnixMicroseconds(_setup.FixedClockStart + _frames * 1000000 / 120,
                                                        Game::DateTimeKind::Local);
        };
    settings.Config = _content->Config.get();
    settings.Users = _content->Users;
    settings.Leagues = _content->Leagues;
    settings.PlayerLevels = _content->PlayerLevels ? &*_content->PlayerLevels : nullptr;
    settings.ConfigureMenu = [this](Game::Core::App& app, Game::UI::MainMenuSetup& menu) {
        // The history's Watch asks for the replay; the switch waits for the end of the frame.
        Game::Core::AddMenuScreens(app, menu,
                                   [this](const std::filesystem::path& replay) { _watchRequest = replay; });
        menu.SaveTransfer = _setup.SaveTransfer;
    };
    settings.Seed = _setup.Seed;
    settings.AudioDevice = _setup.Audio;
    settings.Haptics = _setup.Haptics;
    settings.Device =
        std::make_shared<Game::Platform::DesktopDevice>(saveFolder, settings.Save.Now, _setup.OpenURL, _log);
    settings.DeviceSettings = _content->Device;
    // The auto-player plays through actions, not by following hints: a demonstration has no tutorial.
    if (!_setup.Autoplay)
        settings.Tutorials = _content->Tutorials;
    // The battle on the screen models, so the auto-player can play it through them.
    settings.MakeBattle = [this](Game::Core::App& app) {
        Game::SaveData& save = app.Save().Data();
        if (const Game::Replay* replay = _setup.Playback.get()) {
            Game::PrepareReplaySave(*replay, save);
            return Game::MakeMatchBattle(*_content, app, save, replay->Seed);
        }
        const std::uint64_t seed = app.Random.NextUInt();
        FinishRecording();
        // The tutorial's taps on its hints are no player actions, so a tutored battle is not recorded.
        if (app.Settings().Tutorials && !save.TutorialCompleted)
            return Game::MakeMatchBattle(*_content, app, save, seed);
        _recording = std::make_unique<Game::Replay>();
        _recording->Seed = seed;
        _recording->Level = save.LastPlayedLevelIndex;
        _recording->Demo = _setup.Autoplay;
        _recording->Content = _contentFingerprint;
        _recording->Save = DeepCopy(save);
        return Game::MakeMatchBattle(*_content, app, save, seed);
    };
    _app = std::make_unique<Game::Core::App>(std::move(settings), _log);
    // A rebuilt context (a watched replay, the way back) keeps the device's safe area.
    _app->Canvas.SetSafeAreaInsets(_insets);
    // A playback's result is the recording's, not a new match of the player's.
    if (!_setup.Playback)
        _subscriptions.Add(
            _app->UIEvents.OnMatchRewardPaid.Subscribe([this](const Game::MatchReward& reward) {
                _app->History().Add(
                    Game::MatchHistory::EntryOf(reward, _app->Save().Data(), _app->Settings().Save.Now()),
                    _lastReplay);
                _lastReplay.clear();
            }));
    _hudClicks = Game::Audio::ButtonClickRelay(_hudCanvas, _app->VibroBtn, _app->Tweens);
    _subscriptions.Add(_app->OnBattleCreated.Subscribe([this](Game::Battle& b) {
        AttachBattle(b);
        OnBattleCreated.Raise(b);
    }));
    _subscriptions.Add(
        _app->World.OnSceneUnloaded.Subscribe([this](Engine::Scene&) { OnSceneUnloaded.Raise(); }));
    _subscriptions.Add(_app->OnBeforeBattleStep.Subscribe([this](Game::Battle& b) {
        if (&b != _battle)
            return;
        ++_step;
        if (_playback)
            PlayActions();
        if (_player)
            _player->Update();
    }));
    _app->Start();
    if (_setup.Playback || _setup.StartInBattle)
        if (auto* start = _app->World.FindObjectOfType<Game::Core::AppStart>()) {
            start->SceneNameToLoad = Game::Core::SceneSystem::GAME_SCENE;
            start->SceneTypeToLoad = Game::Core::SceneTypes::LevelScene;
        }
}

SceneSession::~SceneSession() {
    End();
}

void SceneSession::End() {
    // The scenes go first: the battle's owner still reaches the session's listeners while torn down.
    _player.reset();
    _upgradeWindow.reset();
    _hud.reset();
    _logView.reset();
    _battleLog.reset();
    _tweens.reset();
    _watchClicks.Clear();
    _watchLayer = nullptr;
    _watchBack = nullptr;
    _app.reset();
    _subscriptions.Clear();
    _battleSubscriptions.Clear();
    _playbackData.reset();
    _battle = nullptr;
    _playback.reset();
    _recording.reset();
    _onInterface.clear();
    _onUpgradeWindow.clear();
    _onHud.clear();
    _onWatchBack.clear();
    _hudCanvas.SetWorldCamera(nullptr);
    _battleFrame = 0;
    _step = -1;
    OnSceneUnloaded.Raise();
}

const Engine::Camera* SceneSession::Camera() const {
    const Game::Battle* battle = CurrentBattle();
    return battle ? battle->Camera() : nullptr;
}

void SceneSession::SetSafeAreaInsets(Engine::SafeAreaInsets insets) {
    _insets = insets;
    _app->Canvas.SetSafeAreaInsets(insets);
    _hudCanvas.SetSafeAreaInsets(insets);
    if (_battle)
        _battle->ShopCanvas.SetSafeAreaInsets(insets);
}

void SceneSession::AttachBattle(Game::Battle& battle) {
    _battle = &battle;
    battle.ShopCanvas.SetSafeAreaInsets(_insets);
    const auto* scene = _app->World.FindObjectOfType<Game::Core::BattleScene>();
    _tutorial = scene && scene->GetBattle() == &battle ? scene->GetTutorial() : nullptr;
    _battleFrame = 0;
    _battleSubscriptions.Clear();
    if (_setup.Playback)
        _playback = std::make_unique<Game::ReplayCursor>(*_setup.Playback);
    if (_recording)
        _battleSubscriptions.Add(battle.OnPlayerAction.Subscribe([this](const Game::PlayerAction& action) {
            if (!_recording)
                return;
            _recording->Actions.push_back({_battleFrame, _step, action});
            // The battle stands still from here until a resume; leaving clears its amounts.
            if (action.Kind == Game::PlayerActionKind::Pause)
                _pausedSummary = MatchSummary();
        }));
    _onInterface.clear();
    _player.reset();
    _upgradeWindow.reset();
    _onUpgradeWindow.clear();
    _hud.reset();
    _onHud.clear();
    _logView.reset();
    _battleLog = std::make_unique<Game::UI::BattleLog>(battle);
    // The log's button is for the play screen, not over the pause, the results or the upgrade window,
    // nor over a lesson, whose hints would share the board with the wave's summary.
    _logView = std::make_unique<BattleLogView>(*_battleLog, _app->Canvas, [this] {
        const Game::Battle* b = CurrentBattle();
        return Holds("state:MainState") && !(b && b->HeroUpgrades && b->HeroUpgrades->IsOpened()) &&
               !(_tutorial && _tutorial->Manager().RunningTutorial());
    });
    _tweens = std::make_unique<Engine::TweenRunner>(battle.Scheduler);
    // The window draws through the battle's own camera and never moves it.
    _app->Canvas.SetWorldCamera(battle.Camera());
    if (battle.HeroUpgrades && _content->Upgrades)
        _upgradeWindow = std::make_unique<Game::UI::HeroUpgradeWindow>(
            *battle.HeroUpgrades, battle.Driver, _content->Upgrades->Animations, &battle);
    if (_upgradeWindow)
        _upgradeWindowClicks =
            Game::Audio::ButtonClickRelay(_upgradeWindow->Root(), _app->VibroBtn, _app->Tweens);
    // The upgrade window is the session's: its cards become the tutorial's targets here.
    if (_tutorial && _upgradeWindow)
        for (std::size_t i = 0; i < _upgradeWindow->Cards().size(); ++i)
            if (Engine::UIButton* card = _upgradeWindow->Cards()[i].Button)
                _tutorial->Manager().AddSceneReference(*card, "UpgradeCard" + std::to_string(i));
    _hudCanvas.SetWorldCamera(battle.Camera());
    _hud = std::make_unique<Game::UI::BattleHud>(
        Game::UI::BattleHudSetup{battle, _hudCanvas, *_tweens, _app->Pools, {}, _setup.Seed + 0x5EED});
    // The lives row is the HUD's, so the session names it for the lessons, as the upgrade cards.
    if (_tutorial)
        _tutorial->Manager().AddSceneBox(
            [this]() -> std::optional<Engine::Rect> { return _hud ? _hud->Lifes().Bounds() : std::nullopt; },
            "Lives");
    // A playback plays the auto-player's recorded actions, not the auto-player.
    if (_setup.Autoplay && !_setup.Playback)
        _player = std::make_unique<Game::AutoPlayer>(battle, Game::PlayerStrength::Smart,
                                                     _setup.Seed * 0x9E3779B97F4A7C15ull + 1);
    if (_watching && !_watchLayer) {
        // Over the battle's screens, which its scene made before it: the one thing a tap reaches.
        _watchLayer = &_app->Canvas.Add<Engine::UIElement>("WatchReplay");
        _watchLayer->Stretch();
        _watchLayer->RaycastTarget = false;
        auto& banner = _watchLayer->Add<Engine::UIImage>("WatchBanner");
        // At the foot, over the shop's fight and reroll buttons, which nobody presses in a replay.
        banner.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        banner.Pivot = {0.5f, 0.0f};
        banner.SizeDelta = {0.0f, 130.0f};
        banner.AnchoredPosition = {0.0f, 0.0f};
        banner.Tint = Engine::Color{0.06f, 0.07f, 0.1f, 0.8f};
        banner.RaycastTarget = false;
        auto& title = banner.Add<Engine::UIText>("WatchTitle", "Replay of a past match");
        title.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        title.SizeDelta = {-340.0f, 0.0f};
        title.AnchoredPosition = {-150.0f, 0.0f};
        title.FontSize = 48.0f;
        title.RichText = false;
        title.RaycastTarget = false;
        _watchBack = &banner.Add<Engine::UIButton>("WatchBackButton");
        _watchBack->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
        _watchBack->Pivot = {1.0f, 0.5f};
        _watchBack->AnchoredPosition = {-20.0f, 0.0f};
        _watchBack->SizeDelta = {280.0f, 96.0f};
        _watchBack->Tint = Engine::Color{0.95f, 0.78f, 0.3f, 1.0f};
        auto& label = _watchBack->Add<Engine::UIText>("Label", "Back");
        label.Stretch();
        label.FontSize = 52.0f;
        label.RichText = false;
        label.Colour = Engine::Color{0.1f, 0.1f, 0.14f, 1.0f};
        _watchClicks.Add(_watchBack->OnClick.Subscribe([this] { _leaveWatch = true; }));
    }
}

void SceneSession::RouteToWatchBack(const std::vector<Engine::Touch>& touches) {
    Engine::UIRoot& ui = _app->Canvas;
    // Once the watched match is over, a tap anywhere (its results' Continue) leads back.
    const bool over = Holds("replay:done");
    for (const Engine::Touch& t : touches) {
        if (over && t.Phase == Engine::TouchPhase::Ended)
            _leaveWatch = true;
        if (t.Phase == Engine::TouchPhase::Began && _watchBack &&
            Engine::UIRoot::HandlerOf(ui.HitTest(t.Position)) == _watchBack) {
            _onWatchBack.insert(t.FingerId);
            ui.PointerDown(t.FingerId, t.Position);
            continue;
        }
        if (!_onWatchBack.count(t.FingerId))
            continue;
        switch (t.Phase) {
        case Engine::TouchPhase::Moved:
            ui.PointerMove(t.FingerId, t.Position);
            break;
        case Engine::TouchPhase::Ended:
            ui.PointerUp(t.FingerId, t.Position);
            _onWatchBack.erase(t.FingerId);
            break;
        case Engine::TouchPhase::Canceled:
            ui.PointerCancel(t.FingerId);
            _onWatchBack.erase(t.FingerId);
            break;
        default:
            break;
        }
    }
}

void SceneSession::SwitchIfAsked() {
    if (_watching) {
        if (Holds("replay:done"))
            ++_watchEndFrames;
        if (_leaveWatch || static_cast<float>(_watchEndFrames) >= WatchEndSeconds * 120.0f)
            StopWatching();
        return;
    }
    // The menu's bar selects its first screen when it starts, on the menu's first frame: after that.
    if (_openHistory && Holds("canvas:MainMenuCanvas") && ++_menuFrames > 2) {
        _openHistory = false;
        if (auto* menu = _app->World.FindObjectOfType<Game::UI::MainMenuCanvas>(false);
            menu && menu->ScreenOf(Game::UI::MenuButton::History))
            menu->Bar().SetState(menu->BarButton(Game::UI::MenuButton::History));
    }
    if (_watchRequest.empty())
        return;
    const std::filesystem::path file = std::exchange(_watchRequest, {});
    StartWatching(file);
}

void SceneSession::StartWatching(const std::filesystem::path& replayFile) {
    auto loaded = Game::LoadReplay(replayFile, _contentFingerprint);
    if (!loaded.Value) {
        // A replay of an older game or other content would play another match.
        _log.Warning(loaded.Error);
        if (auto* menu = _app->World.FindObjectOfType<Game::UI::MainMenuCanvas>(false))
            menu->Tip().Show("This match cannot be replayed in this version of the game");
        return;
    }
    // The person's state is on file before their game goes.
    _app->OnApplicationFocus(false);
    End();
    _home = _setup;
    _setup.Playback = std::move(loaded.Value);
    _setup.Autoplay = false;
    _watching = true;
    _leaveWatch = false;
    _watchEndFrames = 0;
    Begin();
}

int SceneSession::Pace() const {
    const Game::Battle* battle = CurrentBattle();
    return _watching && battle && battle->Phase() == Game::BattlePhase::Shop ? WatchShopPace : 1;
}

void SceneSession::StopWatching() {
    End();
    _setup = _home;
    _setup.Playback = nullptr;
    // Back where Watch was pressed: the menu's match history.
    _setup.StartInBattle = false;
    _watching = false;
    _leaveWatch = false;
    _openHistory = true;
    _menuFrames = 0;
    Begin();
}

void SceneSession::RoutePointers(const std::vector<Engine::Touch>& touches) {
    Engine::UIRoot& ui = _app->Canvas;
    Game::Battle* battle = CurrentBattle();
    Game::UI::HeroUpgradeWindow* window = UpgradeWindow();
    Game::Tutorials::TutorialManager* tutorial = TutorialOverlay();
    for (const Engine::Touch& t : touches) {
        // The tutorial's overlay lies over everything of the battle.
        if (tutorial) {
            if (t.Phase == Engine::TouchPhase::Began && tutorial->PointerDown(t.FingerId, t.Position))
                continue;
            if (tutorial->Holds(t.FingerId)) {
                if (t.Phase == Engine::TouchPhase::Moved)
                    tutorial->PointerMove(t.FingerId, t.Position);
                else if (t.Phase == Engine::TouchPhase::Ended)
                    tutorial->PointerUp(t.FingerId, t.Position);
                else if (t.Phase == Engine::TouchPhase::Canceled)
                    tutorial->PointerCancel(t.FingerId);
                continue;
            }
        }
        // Over the open window a pointer is the window's (the canvas above it, the pause, keeps its own).
        if (t.Phase == Engine::TouchPhase::Began && window && window->IsShown() && !ui.IsOverUI(t.Position))
            _onUpgradeWindow.insert(t.FingerId);
        if (_onUpgradeWindow.count(t.FingerId)) {
            Engine::UIRoot* root = window ? &window->Root() : nullptr;
            switch (t.Phase) {
            case Engine::TouchPhase::Began:
                if (root)
                    root->PointerDown(t.FingerId, t.Position);
                break;
            case Engine::TouchPhase::Moved:
                if (root)
                    root->PointerMove(t.FingerId, t.Position);
                break;
            case Engine::TouchPhase::Ended:
                if (root)
                    root->PointerUp(t.FingerId, t.Position);
                _onUpgradeWindow.erase(t.FingerId);
                break;
            case Engine::TouchPhase::Canceled:
                if (root)
                    root->PointerCancel(t.FingerId);
                _onUpgradeWindow.erase(t.FingerId);
                break;
            case Engine::TouchPhase::Stationary:
                break;
            }
            if (root)
                root->CollectGarbage();
            continue;
        }
        if (RouteToHud(t))
            continue;
        if (t.Phase == Engine::TouchPhase::Began)
            _onInterface[t.FingerId] = ui.IsOverUI(t.Position) || !battle || !battle->Shop;
        const auto at = _onInterface.find(t.FingerId);
        const bool onUi = at == _onInterface.end() || at->second || !battle || !battle->Shop;
        switch (t.Phase) {
        case Engine::TouchPhase::Began:
            onUi ? ui.PointerDown(t.FingerId, t.Position) : battle->Shop->PointerDown(t.Position, t.FingerId);
            break;
        case Engine::TouchPhase::Moved:
            onUi ? ui.PointerMove(t.FingerId, t.Position) : battle->Shop->PointerMove(t.Position, t.FingerId);
            break;
        case Engine::TouchPhase::Ended:
            onUi ? ui.PointerUp(t.FingerId, t.Position) : battle->Shop->PointerUp(t.Position, t.FingerId);
            _onInterface.erase(t.FingerId);
            break;
        case Engine::TouchPhase::Canceled:
            onUi ? ui.PointerCancel(t.FingerId) : battle->Shop->PointerUp(t.Position, t.FingerId);
            _onInterface.erase(t.FingerId);
            break;
        case Engine::TouchPhase::Stationary:
            break;
        }
    }
}

bool SceneSession::RouteToHud(const Engine::Touch& t) {
    // The HUD's buttons act on the battle: none without it.
    if (!_hud || !CurrentBattle()) {
        _onHud.clear();
        return false;
    }
    if (t.Phase == Engine::TouchPhase::Began)
        _onHud[t.FingerId] = !_app->Canvas.IsOverUI(t.Position) && _hudCanvas.IsOverUI(t.Position);
    const auto at = _onHud.find(t.FingerId);
    if (at == _onHud.end() || !at->second)
        return false;
    switch (t.Phase) {
    case Engine::TouchPhase::Began:
        _hudCanvas.PointerDown(t.FingerId, t.Position);
        break;
    case Engine::TouchPhase::Moved:
        _hudCanvas.PointerMove(t.FingerId, t.Position);
        break;
    case Engine::TouchPhase::Ended:
        _hudCanvas.PointerUp(t.FingerId, t.Position);
        _onHud.erase(at);
        break;
    case Engine::TouchPhase::Canceled:
        _hudCanvas.PointerCancel(t.FingerId);
        _onHud.erase(at);
        break;
    case Engine::TouchPhase::Stationary:
        break;
    }
    return true;
}

void SceneSession::PlayActions() {
    if (!_playback || !_battle || CurrentBattle() != _battle)
        return;
    _playback->Play(_battleFrame, _step, Game::ReplayTargets(*_app),
                    [this](std::size_t index, Game::ActionRefusal r) {
                        _log.Warning("replay: /actions/" + std::to_string(index) +
                                     ": refused: " + std::string(Game::ActionRefusalText(r)));
                    });
}

void SceneSession::StepFrame() {
    _touches.BeginFrame();
    // A playback does the recorded actions and ignores the live inputs (but a watch's Back button).
    if (_setup.Playback) {
        PlayActions();
        if (_watching)
            RouteToWatchBack(_touches.Touches());
    } else {
        RoutePointers(_touches.Touches());
    }
    if (!CurrentBattle()) {
        // The battle went with its scene: so do the things that followed it.
        _player.reset();
        _upgradeWindow.reset();
        _onUpgradeWindow.clear();
        if (_battle) {
            _hud.reset();
            _onHud.clear();
            _hudCanvas.SetWorldCamera(nullptr);
            // The match was left: its replay ends here.
            FinishRecording();
            _battleSubscriptions.Clear();
            _playback.reset();
            _app->Canvas.SetWorldCamera(nullptr);
            _logView.reset();
            _battleLog.reset();
            _tweens.reset();
            _battle = nullptr;
            _tutorial = nullptr;
        }
    }
    _app->StepFrame(1.0f / 120.0f);
    // Until the next frame's battle steps, an action is done before them.
    _step = -1;
    if (!CurrentBattle()) {
        // The battle's camera went with it during the step.
        _app->Canvas.SetWorldCamera(nullptr);
        _hudCanvas.SetWorldCamera(nullptr);
    }
    _hudCanvas.CollectGarbage();
    ++_frames;
    if (_battle)
        ++_battleFrame;
    if (_recording && CurrentBattle() && CurrentBattle()->IsGameOver())
        FinishRecording();
    if (_logView)
        _logView->Update(1.0f / 120.0f);
    SwitchIfAsked();
}

void SceneSession::PressKey(const std::string& key) {
    // A playback plays the recorded keys only; Escape leaves a watched one.
    if (_watching && key == "Escape")
        _leaveWatch = true;
    if (_setup.Playback)
        return;
    if (key == "Backspace" || key == "Return")
        _app->OnTextInput.Raise(key == "Backspace" ? "\b" : "\n");
    ApplyKey(key);
}

void SceneSession::TextInput(const std::string& text) {
    if (_app && !_setup.Playback)
        _app->OnTextInput.Raise(text);
}

bool SceneSession::IsShopButtonCovered(Engine::Vec2 position) const {
    // What covers the shop (a tutorial's overlay, a load screen) takes the key's press there first.
    if (Game::Tutorials::TutorialManager* tutorial = TutorialOverlay())
        if (tutorial->Canvas().IsOverUI(position))
            return true;
    return _app->Canvas.IsOverUI(position);
}

void SceneSession::ApplyKey(const std::string& key) {
    Game::Battle* battle = CurrentBattle();
    if (!battle)
        return;
    auto* canvas = dynamic_cast<Game::UI::GameCanvas*>(_app->UI().ActiveCanvas());
    if (!canvas)
        return;
    const auto targets = Game::PlayerActionTargets::Of(*battle, canvas);
    if (key == "Escape") {
        Game::ExecuteAction(canvas->IsPaused() ? Game::PlayerAction::Resume() : Game::PlayerAction::Pause(),
                            targets);
        return;
    }
    // The keys act as the buttons of the play screen would: not under the results or the upgrade window.
    const bool playing = canvas->ActiveState() == canvas->MainState || canvas->ActiveState() == nullptr;
    if (!playing || (battle->HeroUpgrades && battle->HeroUpgrades->IsOpened()))
        return;
    if (key == "Space" && battle->Shop) {
        if (!IsShopButtonCovered(battle->Shop->GetFightButton().Position()))
            Game::ExecuteAction(Game::PlayerAction::Fight(), targets);
    } else if (key == "R" && battle->Shop) {
        if (!IsShopButtonCovered(battle->Shop->GetRerollButton().Button().WorldRect().Center()))
            Game::ExecuteAction(Game::PlayerAction::Reroll(), targets);
    } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '5' && battle->Skills) {
        // The skill buttons, in the order of the battle's skills.
        const auto& skills = battle->Skills->Skills();
        const auto index = static_cast<std::size_t>(key[0] - '1');
        if (index < skills.size())
            Game::ExecuteAction(Game::PlayerAction::FireSkill(skills[index].Config->Type), targets);
    }
}

void SceneSession::FinishRecording() {
    if (!_recording)
        return;
    std::unique_ptr<Game::Replay> replay = std::move(_recording);
    replay->Frames = _battleFrame;
    // A match left from the pause ends as it stood when paused: a playback, which does not leave,
    // stops at that frame with the game paused.
    replay->End = CurrentBattle() || _pausedSummary.is_null() ? MatchSummary() : _pausedSummary;
    _pausedSummary = nullptr;
    std::string error;
    if (!Game::WriteReplay(*replay, _replayFile, error))
        _log.Warning(error);
    _lastReplay = Game::ReplayToJson(*replay).dump();
}

void SceneSession::Finish() {
    FinishRecording();
}

bool SceneSession::IsPaused() const {
    auto* ui = _app ? _app->World.CachedInstance<Game::Core::UIManager>() : nullptr;
    const auto* canvas = ui ? dynamic_cast<const Game::UI::GameCanvas*>(ui->ActiveCanvas()) : nullptr;
    return canvas && canvas->IsPaused();
}

void SceneSession::OnFocus(bool hasFocus) {
    if (!hasFocus)
        _touches.CancelAll();
    _app->OnApplicationFocus(hasFocus);
}

void SceneSession::OnQuit() {
    FinishRecording();
    _app->OnApplicationFocus(false);
}

Game::Tutorials::BattleTutorial* SceneSession::Tutorial() const {
    return _tutorial && CurrentBattle() == _battle && !IsPaused() ? _tutorial : nullptr;
}

Game::Tutorials::TutorialManager* SceneSession::TutorialOverlay() const {
    if (Game::Tutorials::BattleTutorial* battle = Tutorial())
        return &battle->Manager();
    if (!_app || CurrentBattle() || IsPaused())
        return nullptr;
    auto* menu = _app->World.FindObjectOfType<Game::Tutorials::MenuTutorialScene>();
    return menu ? menu->Manager() : nullptr;
}

std::optional<Engine::Vec2> SceneSession::HintTap() const {
    const Game::Tutorials::TutorialManager* overlay = TutorialOverlay();
    if (!overlay)
        return std::nullopt;
    const Game::Tutorials::TutorialManager& m = *overlay;
    // Only a lesson on screen points anywhere; tools fading out after one do not.
    const Game::Tutorials::Tutorial* running = m.RunningTutorial();
    if (!running)
        return std::nullopt;
    if (const auto* button = m.ButtonIfMade(); button && button->Element().IsActiveInHierarchy())
        return button->Element().WorldRect().Center();
    if (const auto* arrow = m.ArrowIfMade(); arrow && arrow->IsShown())
        return arrow->Tip();
    const Game::Tutorials::BattleTutorial* battle = Tutorial();
    if (const auto* finger = m.FingerIfMade();
        finger && finger->IsShown() && !(battle && battle->Script().IsFingerAnimating()))
        return finger->Tip();
    if (running->Step(running->StepIndex()).Data().Kind == Game::Tutorials::StepKind::TapOnScreen)
        for (const auto& box : m.TextBoxes())
            if (box->IsBusy())
                return box->Box().WorldRect().Center();
    return std::nullopt;
}

std::optional<std::pair<Engine::Vec2, Engine::Vec2>> SceneSession::HintDrag() const {
    const Game::Tutorials::BattleTutorial* tutorial = Tutorial();
    const Game::Battle* battle = CurrentBattle();
    const auto path = tutorial ? tutorial->Script().FingerPath() : std::nullopt;
    if (!path || !battle || !battle->Shop)
        return std::nullopt;
    // A finger holds the card above itself: the drag ends where the card settles on the slot.
    return std::pair{path->first, battle->Shop->PointerTargetForCard(path->second, false)};
}

bool SceneSession::Holds(const std::string& condition) const {
    const auto colon = condition.find(':');
    const std::string kind = condition.substr(0, colon), name = condition.substr(colon + 1);
    if (kind == "tutorial") {
        const Game::Tutorials::TutorialManager* tutorial = TutorialOverlay();
        const Game::Tutorials::Tutorial* running = tutorial ? tutorial->RunningTutorial() : nullptr;
        return running ? running->Id() == name : name == "none";
    }
    auto* ui = _app->World.CachedInstance<Game::Core::UIManager>();
    const Game::Core::UICanvasController* canvas = ui ? ui->ActiveCanvas() : nullptr;
    if (kind == "scene")
        return _app->ActiveSceneName() == name;
    // The hero upgrade window is a popup over the battle's canvas, waited for by its model's name.
    if (kind == "canvas" && name == "HeroUpgradeCanvas")
        return UpgradeWindow() && UpgradeWindow()->IsShown() && !UpgradeWindow()->Model().IsInputBlocked();
    if (kind == "canvas")
        return canvas && NameOf(canvas) == name;
    if (kind == "state")
        return canvas && canvas->ActiveState() && NameOf(canvas->ActiveState()) == name;
    if (kind == "phase")
        return CurrentBattle() && PhaseName(CurrentBattle()->Phase()) == name;
    if (condition == "replay:done")
        return _setup.Playback && (_battle || _battleFrame > 0) &&
               (_battleFrame >= _setup.Playback->Frames ||
                (CurrentBattle() && CurrentBattle()->IsGameOver()));
    return false;
}

nlohmann::json SceneSession::Dump() const {
    nlohmann::json j;
    auto* ui = _app->World.CachedInstance<Game::Core::UIManager>();
    const Game::Core::UICanvasController* canvas = ui ? ui->ActiveCanvas() : nullptr;
    j["scene"] = _app->ActiveSceneName();
    j["canvas"] = NameOf(canvas);
    j["state"] = canvas ? NameOf(canvas->ActiveState()) : std::string();
    if (Game::Battle* b = CurrentBattle()) {
        j["phase"] = PhaseName(b->Phase());
        if (b->PlayerUpgradesManager) {
            // The player's picks by card key, and where the open window's cards lie for scripted taps.
            nlohmann::json upgrades;
            upgrades["owned"] = b->PlayerUpgradesManager->Upgrades();
            const Game::UI::HeroUpgradeWindow* window = UpgradeWindow();
            upgrades["open"] = window && window->IsShown();
            nlohmann::json cards = nlohmann::json::array();
            if (window && window->IsShown())
                for (std::size_t i = 0; i < window->Cards().size(); ++i) {
                    const Game::HeroUpgradeCard& card = *window->Model().Cards()[i];
                    if (!card.IsShown || !card.UpgradeCard())
                        continue;
                    const Engine::Vec2 at = window->CardPosition(static_cast<int>(i));
                    cards.push_back({{"key", card.UpgradeCard()->UpgradeKey()},
                                     {"at", {std::round(at.X), std::round(at.Y)}}});
                }
            upgrades["cards"] = cards;
            j["heroUpgrades"] = upgrades;
        }
    }
    if (auto* game = dynamic_cast<Game::UI::GameCanvas*>(ui ? ui->ActiveCanvas() : nullptr))
        j["speed"] = game->Speed();
    j["battleFrame"] = _battleFrame;
    j["watching"] = _watching;
    j["pace"] = Pace();
    // The safe area each canvas lays out in, so a host can check what it passed on.
    const auto insets = [](const Engine::SafeAreaInsets& i) {
        return nlohmann::json{{"left", i.Left}, {"right", i.Right}, {"top", i.Top}, {"bottom", i.Bottom}};
    };
    j["insets"] = {{"app", insets(_app->Canvas.Insets())}, {"hud", insets(_hudCanvas.Insets())}};
    if (const Game::Battle* b = CurrentBattle())
        j["insets"]["shop"] = insets(b->ShopCanvas.Insets());
    j["match"] = MatchSummary();
    if (const Game::Tutorials::TutorialManager* tutorial = TutorialOverlay()) {
        // Where the tutorial points, so a script follows the hints without positions of its own.
        const Game::Tutorials::TutorialManager& m = *tutorial;
        const Game::Tutorials::Tutorial* running = m.RunningTutorial();
        const auto point = [](Engine::Vec2 p) { return nlohmann::json{std::round(p.X), std::round(p.Y)}; };
        nlohmann::json t;
        t["running"] = running ? running->Id() : std::string();
        t["step"] = running ? running->Step(running->StepIndex()).Name() : std::string();
        t["blocking"] = m.IsBlockerShown();
        t["tap"] = HintTap() ? point(*HintTap()) : nlohmann::json();
        const auto drag = HintDrag();
        t["drag"] = drag ? nlohmann::json{point(drag->first), point(drag->second)} : nlohmann::json();
        nlohmann::json texts = nlohmann::json::array();
        for (const auto& box : m.TextBoxes())
            if (box->IsBusy())
                texts.push_back(box->Text().Text());
        t["texts"] = texts;
        t["completed"] = _app->Save().Data().TutorialsCompleted;
        j["tutorial"] = t;
    }
    return j;
}

nlohmann::json SceneSession::MatchSummary() const {
    return Game::ReplaySummary(CurrentBattle());
}

std::string SceneSession::PlaybackResultLine() const {
    return Game::ReplayResultLine(MatchSummary());
}

bool SceneSession::PlaybackMatches(std::string& difference) const {
    return !_setup.Playback || Game::ReplayEndsTheSame(*_setup.Playback, MatchSummary(), difference);
}

} // namespace App
