#include "app/BattleSession.h"

#include "app/AppInfo.h"
#include "engine/ui/UIImage.h"
#include "game/battle/Enemy.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/DateTime.h"

#include <chrono>
#include <ctime>

namespace App {

using Engine::Vec2;

namespace {

Game::DateTime LocalNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    return Game::DateTime::FromUnixMicroseconds(us + static_cast<std::int64_t>(local.tm_gmtoff) * 1'000'000,
                                                Game::DateTimeKind::Local);
}

std::string PhaseName(Game::BattlePhase phase) {
    switch (phase) {
    case Game::BattlePhase::Shop:
        return "Shop";
    case Game::BattlePhase::StartWaveEffects:
        return "StartWaveEffects";
    case Game::BattlePhase::Fight:
        return "Fight";
    case Game::BattlePhase::GameOver:
        return "GameOver";
    }
    return "?";
}

// Every tower type a card can place, in the order the stand-in player brings them.
constexpr Game::TowerTypes PlaceableTypes[] = {
    Game::TowerTypes::Squire,  Game::TowerTypes::Treasurer, Game::TowerTypes::Ladder,
    Game::TowerTypes::Flower,  Game::TowerTypes::Chameleon, Game::TowerTypes::Commander,
    Game::TowerTypes::Slug,    Game::TowerTypes::Stargazer, Game::TowerTypes::CastIron,
    Game::TowerTypes::Snake,   Game::TowerTypes::Professor, Game::TowerTypes::Dynamite,
    Game::TowerTypes::Paladin, Game::TowerTypes::Chest,     Game::TowerTypes::Guardian,
    Game::TowerTypes::Hydra,   Game::TowerTypes::Glass,     Game::TowerTypes::Monk,
};

// Real seconds the stand-in player looks at the shop before it fights.
constexpr double AutoplayShopSeconds = 2.0;

} // namespace

BattleSession::BattleSession(const Engine::Logger& log, SessionSetup setup)
    : _log(log), _setup(std::move(setup)) {
    auto config = Game::LoadGameConfig(_setup.Content);
    for (auto& e : config.Errors)
        _errors.push_back(e);
    auto layout = Game::LoadBoardLayout(_setup.Content);
    for (auto& e : layout.Errors)
        _errors.push_back(e);
    auto camera = Game::Core::LoadCameraSettings(_setup.Content);
    for (auto& e : camera.Errors)
        _errors.push_back(e);
    if (!_errors.empty())
        return;
    _config = std::move(config.Config);
    _layout = std::move(layout.Layout);
    _camera = std::move(camera.Settings);

    _dataFolder = _setup.DataFolder.empty() ? UserDataDirectory() : _setup.DataFolder;
    if (_dataFolder.empty()) {
        _errors.push_back("no per-user data folder for the save (pass --data FOLDER)");
        return;
    }
    Game::SaveSystemSettings saveSettings;
    saveSettings.PathToFiles = _dataFolder;
    saveSettings.Now = LocalNow;
    _save = std::make_unique<Game::SaveSystem>(_log, saveSettings);
    _cash = std::make_unique<Game::Core::CashManager>(_save->Data(), _config->CurrenciesSettings, _log);
    _battle = std::make_unique<Game::Battle>(
        Game::BattleSetup{*_config, *_layout, _save->Data(), *_cash, _global, _log, _setup.Seed});
    _tweens = std::make_unique<Engine::TweenRunner>(_battle->Scheduler);
    _rig = std::make_unique<Engine::CameraFollower>(_battle->Driver, *_tweens, _cameraRandom, _log,
                                                    _camera->Rig);
    const Engine::Vec3 target = _camera->FollowTarget;
    _rig->SetFollowTarget([target] { return Engine::Pose{target, Engine::Quat::Identity()}; });
    _rig->SyncCamera();
    _ui.SetWorldCamera(&_rig->CameraComponent());
    _ui.PlaneDistance = _camera->CanvasPlaneDistance;
    _input.SetUILookup([this] { return &_ui; });

    _battle->Start();
    PlaceOpening();
    BuildOverlay();
    RefreshOverlay();
}

BattleSession::~BattleSession() = default;

void BattleSession::PlaceOpening() {
    const Game::TowerTypes player[] = {Game::TowerTypes::Paladin, Game::TowerTypes::Chest,
                                       Game::TowerTypes::Guardian};
    const Game::TowerTypes bot[] = {Game::TowerTypes::Hydra, Game::TowerTypes::Glass, Game::TowerTypes::Monk};
    for (const bool isBot : {false, true}) {
        const auto& slots = _battle->Board->GetActualTowers(isBot);
        const auto& types = isBot ? bot : player;
        for (std::size_t i = 0; i < std::size(types) && i < slots.size(); ++i)
            if (const auto* config = _config->GetTowerOfType(types[i])) {
                Game::Item item(_battle->Context, *config, isBot);
                slots[i]->TryToSetupItem(item, isBot);
            }
    }
}

void BattleSession::PlaceNextType(bool bot) {
    const auto type = PlaceableTypes[static_cast<std::size_t>(_nextType) % std::size(PlaceableTypes)];
    const auto* config = _config->GetTowerOfType(type);
    if (!config)
        return;
    for (Game::LevelSlot* slot : _battle->Board->GetActualTowers(bot))
        if (slot->IsOpen() && slot->IsFree() && slot->IsReadyToSetup(*config)) {
            Game::Item item(_battle->Context, *config, bot);
            slot->TryToSetupItem(item, bot);
            return;
        }
}

void BattleSession::AutoplayStep() {
    if (_battle->Phase() != Game::BattlePhase::Shop) {
        _shopSince = -1.0;
        return;
    }
    const double now = _battle->Time.RealTime();
    if (_shopSince < 0.0) {
        _shopSince = now;
        PlaceNextType(false);
        PlaceNextType(true);
        ++_nextType;
    } else if (now - _shopSince >= AutoplayShopSeconds) {
        _battle->PressFight();
    }
}

void BattleSession::StepFrame() {
    _touches.BeginFrame();
    _input.Poll(_touches);
    for (const Engine::Touch& t : _touches.Touches()) {
        switch (t.Phase) {
        case Engine::TouchPhase::Began:
            _ui.PointerDown(t.FingerId, t.Position);
            break;
        case Engine::TouchPhase::Moved:
            _ui.PointerMove(t.FingerId, t.Position);
            break;
        case Engine::TouchPhase::Ended:
            _ui.PointerUp(t.FingerId, t.Position);
            break;
        case Engine::TouchPhase::Canceled:
            _ui.PointerCancel(t.FingerId);
            break;
        case Engine::TouchPhase::Stationary:
            break;
        }
    }
    _ui.CollectGarbage();
    if (!_paused) {
        if (_setup.Autoplay)
            AutoplayStep();
        _battle->StepFrame();
    }
    RefreshOverlay();
}

void BattleSession::PressKey(const std::string& key) {
    if (key == "Escape")
        SetPaused(!_paused);
}

void BattleSession::SetPaused(bool paused) {
    _paused = paused;
    if (_pausePanel)
        _pausePanel->SetActive(paused);
}

void BattleSession::OnFocus(bool hasFocus) {
    if (!hasFocus) {
        _touches.CancelAll();
        _log.Info("focus lost: saving to " + _save->SavePath().string());
    }
    _save->OnApplicationFocus(hasFocus);
}

void BattleSession::OnQuit() {
    _save->OnApplicationFocus(false);
}

bool BattleSession::Holds(const std::string& condition) const {
    const auto colon = condition.find(':');
    const std::string kind = condition.substr(0, colon), name = condition.substr(colon + 1);
    if (kind == "scene")
        return name == "GameScene";
    if (kind == "phase")
        return PhaseName(_battle->Phase()) == name;
    // No canvases or states are shown before the scenes exist.
    return false;
}

Vec2 BattleSession::FightButtonPosition() const {
    return _fightButton->WorldRect().Center();
}

void BattleSession::BuildOverlay() {
    auto& top = _ui.Add<Engine::UIImage>("TopBar");
    top.SetAnchors({0, 1}, {1, 1});
    top.Pivot = {0.5f, 1.0f};
    top.SizeDelta = {0, 150};
    top.Tint = {0.08f, 0.09f, 0.13f, 0.78f};

    auto& wave = top.Add<Engine::UIText>("WaveText", "Wave");
    wave.SetAnchors({0, 0.5f}, {0, 0.5f});
    wave.Pivot = {0, 0.5f};
    wave.AnchoredPosition = {36, 18};
    wave.SizeDelta = {420, 64};
    wave.FontSize = 52;
    wave.Align = Engine::TextAlign::Left;
    _waveText = &wave;

    auto& lives = top.Add<Engine::UIElement>("Lives");
    lives.SetAnchors({0, 0.5f}, {0, 0.5f});
    lives.Pivot = {0, 0.5f};
    lives.AnchoredPosition = {36, -38};
    lives.SizeDelta = {400, 52};
    _lives = &lives;

    auto& phase = top.Add<Engine::UIText>("PhaseText", "");
    phase.SetAnchors({1, 0.5f}, {1, 0.5f});
    phase.Pivot = {1, 0.5f};
    phase.AnchoredPosition = {-36, 0};
    phase.SizeDelta = {520, 60};
    phase.FontSize = 46;
    phase.Align = Engine::TextAlign::Right;
    _phaseText = &phase;

    auto& fight = _ui.Add<Engine::UIButton>("FightButton");
    fight.SetAnchors({0.5f, 0}, {0.5f, 0});
    fight.AnchoredPosition = {0, 240};
    fight.SizeDelta = {420, 150};
    fight.Tint = {0.22f, 0.62f, 0.3f, 1};
    auto& label = fight.Add<Engine::UIText>("Label", "FIGHT");
    label.Stretch();
    label.FontSize = 64;
    _fightButton = &fight;
    _fightClick = fight.OnClick.Subscribe([this] { _battle->PressFight(); });

    auto& version = _ui.Add<Engine::UIText>("Version", ProductLine());
    version.SetAnchors({0, 0}, {0, 0});
    version.Pivot = {0, 0};
    version.AnchoredPosition = {20, 14};
    version.SizeDelta = {500, 40};
    version.FontSize = 28;
    version.Align = Engine::TextAlign::Left;
    version.Colour = {1, 1, 1, 0.6f};

    auto& pause = _ui.Add<Engine::UIImage>("PausePanel");
    pause.Stretch();
    pause.Tint = {0, 0, 0, 0.6f};
    auto& paused = pause.Add<Engine::UIText>("Title", "Paused");
    paused.SizeDelta = {800, 140};
    paused.FontSize = 120;
    auto& hint = pause.Add<Engine::UIText>("Hint", "Esc to resume");
    hint.SizeDelta = {800, 60};
    hint.AnchoredPosition = {0, -120};
    hint.FontSize = 44;
    pause.SetActive(false);
    _pausePanel = &pause;
}

void BattleSession::RefreshOverlay() {
    const auto& level = *_battle->Level;
    _waveText->SetText("Wave " + std::to_string(level.CurrentWave() + 1) + "/" +
                       std::to_string(level.WavesCount()));
    const auto& lives = level.GetLifes();
    while (_lives->ChildCount() < lives.size()) {
        auto& icon = _lives->Add<Engine::UIImage>("Life");
        icon.SetAnchors({0, 0.5f}, {0, 0.5f});
        icon.Pivot = {0, 0.5f};
        icon.SizeDelta = {52, 52};
        icon.AnchoredPosition = {static_cast<float>(_lives->ChildCount() - 1) * 62.0f, 0};
    }
    for (std::size_t i = 0; i < _lives->ChildCount(); ++i) {
        auto& icon = static_cast<Engine::UIImage&>(_lives->Child(i));
        icon.SetActive(i < lives.size());
        if (i < lives.size())
            icon.Sprite = lives[i] ? "life_on" : "life_off";
    }
    std::string phase;
    switch (_battle->Phase()) {
    case Game::BattlePhase::Shop:
        phase = "Shop";
        break;
    case Game::BattlePhase::StartWaveEffects:
        phase = "Start of wave";
        break;
    case Game::BattlePhase::Fight:
        phase = "Fight!";
        break;
    case Game::BattlePhase::GameOver:
        phase = _battle->Result() == Game::GameOverType::Win ? "Victory" : "Defeat";
        break;
    }
    _phaseText->SetText(phase);
    _fightButton->SetActive(_battle->Phase() == Game::BattlePhase::Shop && !_paused);
}

nlohmann::json BattleSession::Dump() const {
    using nlohmann::json;
    const auto tower = [](const Game::Tower* t) -> json {
        if (!t)
            return nullptr;
        return {{"type", std::string(Game::TowerTypesTable.Name(t->Type()))},
                {"level", t->Level()},
                {"health", t->Health()},
                {"attack", t->Attack()},
                {"standing", t->IsActive() && t->IsAlive()}};
    };
    json board;
    for (const bool bot : {false, true}) {
        json row = json::array();
        const auto& slots = _battle->Board->GetActualTowers(bot);
        for (std::size_t i = 0; i < slots.size(); ++i)
            row.push_back(
                {{"index", i}, {"open", slots[i]->IsOpen()}, {"tower", tower(slots[i]->GetTower())}});
        board[bot ? "bot" : "player"] = row;
    }
    board["royal"] = tower(_battle->Board->RoyalTower());
    json enemies;
    for (const bool bot : {false, true}) {
        json list = json::array();
        for (const Game::Enemy* e : _battle->Fight->SpawnedEnemies(bot))
            if (e->IsActive())
                list.push_back({{"key", e->Config().EnemyKey()},
                                {"health", e->Health()},
                                {"attack", e->Attack()},
                                {"distance", e->Follower().Distance()},
                                {"dead", e->IsDead()}});
        enemies[bot ? "bot" : "player"] = list;
    }
    const auto& level = *_battle->Level;
    return {{"scene", "GameScene"},
            {"canvas", nullptr},
            {"state", nullptr},
            {"phase", PhaseName(_battle->Phase())},
            {"paused", _paused},
            {"wave", level.CurrentWave() + 1},
            {"waves", level.WavesCount()},
            {"lives", level.GetLifes()},
            {"gameTime", _battle->Time.GameTime()},
            {"board", board},
            {"enemies", enemies}};
}

} // namespace App
