#include "app/SceneSession.h"

#include "app/AppInfo.h"
#include "engine/SystemClock.h"
#include "game/battle/Battle.h"
#include "game/core/SceneSystem.h"
#include "game/core/UICanvasController.h"
#include "game/core/UIManager.h"
#include "game/meta/DateTime.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/shop/ShopUI.h"

namespace App {

namespace {

Game::DateTime LocalNow() {
    return Game::DateTime::FromUnixMicroseconds(Engine::LocalUnixMicroseconds(), Game::DateTimeKind::Local);
}

std::string NameOf(const Game::Core::UICanvasController* c) {
    return c ? c->Object().Name : std::string();
}

} // namespace

SceneSession::SceneSession(Engine::Logger& log, SceneSessionSetup setup)
    : _log(log), _setup(std::move(setup)) {
    auto loaded = Game::LoadMatchContent(_setup.Content);
    if (!loaded.Content) {
        _errors = std::move(loaded.Errors);
        if (_errors.empty())
            _errors.push_back(_setup.Content.string() + ": the content could not be loaded");
        return;
    }
    _content = std::move(loaded.Content);
    const auto data = _setup.DataFolder.empty() ? UserDataDirectory() : _setup.DataFolder;
    if (data.empty()) {
        _errors.push_back("no per-user data folder for the save (pass --data FOLDER)");
        return;
    }
    Game::Core::AppSettings settings;
    settings.Save.PathToFiles = data;
    settings.Save.Now = LocalNow;
    settings.Config = _content->Config.get();
    settings.Layout = &*_content->Layout;
    settings.Seed = _setup.Seed;
    // The battle on the screen models, so the auto-player can play it through them.
    settings.MakeBattle = [this](Game::Core::App& app) {
        Game::SaveData& save = app.Save().Data();
        // Demonstration mode plays a whole match, past the tutorial.
        save.TutorialCompleted = true;
        Game::BattleSetup b{*_content->Config, *_content->Layout,    save, app.Cash(), app.Events,
                            app.Logger(),      app.Random.NextUInt()};
        b.Screens = Game::BattleScreens::Models;
        b.Upgrades = _content->Upgrades.get();
        b.BotSettings = _content->Bot.get();
        return std::make_unique<Game::Battle>(b);
    };
    _app = std::make_unique<Game::Core::App>(std::move(settings), _log);
    _subscriptions.Add(_app->OnBattleCreated.Subscribe([this](Game::Battle& b) { OnBattleCreated(b); }));
    _subscriptions.Add(_app->OnBeforeBattleStep.Subscribe([this](Game::Battle& b) {
        if (_player && &b == _battle)
            _player->Update();
    }));
    _app->Start();
}

SceneSession::~SceneSession() {
    // The scenes go first: the battle's owner still reaches the session's listeners while torn down.
    _player.reset();
    _logView.reset();
    _battleLog.reset();
    _rig.reset();
    _tweens.reset();
    _app.reset();
}

void SceneSession::OnBattleCreated(Game::Battle& battle) {
    _battle = &battle;
    _player.reset();
    _logView.reset();
    _battleLog = std::make_unique<Game::UI::BattleLog>(battle);
    // The log's button is for the play screen, not over the pause, the results or the upgrade window.
    _logView = std::make_unique<BattleLogView>(*_battleLog, _app->Canvas, [this] {
        const Game::Battle* b = CurrentBattle();
        return Holds("state:MainState") && !(b && b->HeroUpgrades && b->HeroUpgrades->IsOpened());
    });
    _rig.reset();
    _tweens = std::make_unique<Engine::TweenRunner>(battle.Scheduler);
    _rig = std::make_unique<Engine::CameraFollower>(battle.Driver, *_tweens, _cameraRandom, _log,
                                                    _content->Camera->Rig);
    const Engine::Vec3 target = _content->Camera->FollowTarget;
    _rig->SetFollowTarget([target] { return Engine::Pose{target, Engine::Quat::Identity()}; });
    _rig->SyncCamera();
    battle.ShopCamera = _rig->CameraComponent();
    _app->Canvas.SetWorldCamera(&_rig->CameraComponent());
    _app->Canvas.PlaneDistance = _content->Camera->CanvasPlaneDistance;
    if (_setup.Autoplay)
        _player = std::make_unique<Game::AutoPlayer>(battle, Game::PlayerStrength::Smart,
                                                     _setup.Seed * 0x9E3779B97F4A7C15ull + 1);
}

void SceneSession::RoutePointers() {
    Engine::UIRoot& ui = _app->Canvas;
    Game::Battle* battle = CurrentBattle();
    for (const Engine::Touch& t : _touches.Touches()) {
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

void SceneSession::StepFrame() {
    _touches.BeginFrame();
    RoutePointers();
    if (!CurrentBattle()) {
        // The battle went with its scene: so do the things that followed it.
        _player.reset();
        if (_battle) {
            _app->Canvas.SetWorldCamera(nullptr);
            _logView.reset();
            _battleLog.reset();
            _rig.reset();
            _tweens.reset();
            _battle = nullptr;
        }
    } else if (_rig) {
        CurrentBattle()->ShopCamera = _rig->CameraComponent();
    }
    _app->StepFrame(1.0f / 120.0f);
    if (_logView)
        _logView->Update(1.0f / 120.0f);
}

void SceneSession::PressKey(const std::string& key) {
    if (key != "Escape" || !CurrentBattle())
        return;
    auto* canvas = dynamic_cast<Game::UI::GameCanvas*>(_app->UI().ActiveCanvas());
    // The results take no pause.
    if (canvas && (canvas->IsPaused() || canvas->ActiveState() == canvas->MainState ||
                   canvas->ActiveState() == nullptr))
        canvas->TogglePause(canvas->PauseFadeDuration);
}

void SceneSession::OnFocus(bool hasFocus) {
    if (!hasFocus)
        _touches.CancelAll();
    _app->OnApplicationFocus(hasFocus);
}

void SceneSession::OnQuit() {
    _app->OnApplicationFocus(false);
}

bool SceneSession::Holds(const std::string& condition) const {
    const auto colon = condition.find(':');
    const std::string kind = condition.substr(0, colon), name = condition.substr(colon + 1);
    auto* ui = _app->World.CachedInstance<Game::Core::UIManager>();
    const Game::Core::UICanvasController* canvas = ui ? ui->ActiveCanvas() : nullptr;
    if (kind == "scene")
        return _app->ActiveSceneName() == name;
    if (kind == "canvas")
        return canvas && NameOf(canvas) == name;
    if (kind == "state")
        return canvas && canvas->ActiveState() && NameOf(canvas->ActiveState()) == name;
    if (kind == "phase")
        return CurrentBattle() && Dump()["phase"] == name;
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
        static const char* const phases[] = {"Shop", "StartWaveEffects", "Fight", "GameOver"};
        j["phase"] = phases[static_cast<int>(b->Phase())];
    }
    return j;
}

} // namespace App
