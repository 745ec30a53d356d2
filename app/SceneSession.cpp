#include "app/SceneSession.h"

#include "app/AppInfo.h"
#include "engine/SystemClock.h"
#include "game/battle/Battle.h"
#include "game/core/SceneSystem.h"
#include "game/core/UICanvasController.h"
#include "game/core/UIManager.h"
#include "game/meta/DateTime.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <cmath>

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
    if (_setup.FixedClockStart > 0)
        settings.Save.Now = [this] {
            return Game::DateTime::FromUnixMicroseconds(_setup.FixedClockStart + _frames * 1000000 / 120,
                                                        Game::DateTimeKind::Local);
        };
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
    _upgradeWindow.reset();
    _hud.reset();
    _rig.reset();
    _tweens.reset();
    _app.reset();
}

void SceneSession::OnBattleCreated(Game::Battle& battle) {
    _battle = &battle;
    _player.reset();
    _upgradeWindow.reset();
    _onUpgradeWindow.clear();
    _hud.reset();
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
    if (battle.HeroUpgrades && _content->Upgrades)
        _upgradeWindow = std::make_unique<Game::UI::HeroUpgradeWindow>(*battle.HeroUpgrades, battle.Driver,
                                                                       _content->Upgrades->Animations);
    _hudCanvas.SetWorldCamera(&_rig->CameraComponent());
    _hudCanvas.PlaneDistance = _content->Camera->CanvasPlaneDistance;
    _hud = std::make_unique<Game::UI::BattleHud>(
        Game::UI::BattleHudSetup{battle, _hudCanvas, *_tweens, _app->Pools, {}, _setup.Seed + 0x5EED});
    if (_setup.Autoplay)
        _player = std::make_unique<Game::AutoPlayer>(battle, Game::PlayerStrength::Smart,
                                                     _setup.Seed * 0x9E3779B97F4A7C15ull + 1);
}

void SceneSession::RoutePointers() {
    Engine::UIRoot& ui = _app->Canvas;
    Game::Battle* battle = CurrentBattle();
    Game::UI::HeroUpgradeWindow* window = UpgradeWindow();
    for (const Engine::Touch& t : _touches.Touches()) {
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

void SceneSession::StepFrame() {
    _touches.BeginFrame();
    RoutePointers();
    if (!CurrentBattle()) {
        // The battle went with its scene: so do the things that followed it.
        _player.reset();
        _upgradeWindow.reset();
        _onUpgradeWindow.clear();
        if (_battle) {
            _app->Canvas.SetWorldCamera(nullptr);
            _hud.reset();
            _onHud.clear();
            _hudCanvas.SetWorldCamera(nullptr);
            _rig.reset();
            _tweens.reset();
            _battle = nullptr;
        }
    } else if (_rig) {
        CurrentBattle()->ShopCamera = _rig->CameraComponent();
    }
    _app->StepFrame(1.0f / 120.0f);
    _hudCanvas.CollectGarbage();
    ++_frames;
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
    _app->OnApplicationFocus(false);
}

bool SceneSession::Holds(const std::string& condition) const {
    const auto colon = condition.find(':');
    const std::string kind = condition.substr(0, colon), name = condition.substr(colon + 1);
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
    return j;
}

} // namespace App
