#include "app/SceneSession.h"

#include "app/AppInfo.h"
#include "engine/SystemClock.h"
#include "game/battle/Battle.h"
#include "game/core/AppStart.h"
#include "game/core/SceneSystem.h"
#include "game/core/UICanvasController.h"
#include "game/core/UIManager.h"
#include "game/match/PlayerAction.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveJSONSerializer.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <cmath>
#include <random>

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
    const auto data = _setup.DataFolder.empty() ? UserDataDirectory() : _setup.DataFolder;
    auto saveFolder = data;
    if (_setup.Playback) {
        // A playback must leave the person's save alone: its state is the recording's, in a folder
        // of its own that goes with the session.
        // A fresh folder: a name that already exists (a file, a link) is never taken over.
        std::random_device entropy;
        std::error_code ec;
        const auto temp = std::filesystem::temp_directory_path(ec);
        for (int attempt = 0; attempt < 100 && !ec && _playbackData.empty(); ++attempt) {
            const auto candidate = temp / ("crownline-replay-" + std::to_string(entropy()));
            if (std::filesystem::create_directory(candidate, ec))
                _playbackData = candidate;
            else
                ec.clear();
        }
        if (_playbackData.empty()) {
            _errors.push_back("cannot make a temporary folder for the replay's saved state");
            return;
        }
        saveFolder = _playbackData;
    } else if (data.empty()) {
        _errors.push_back("no per-user data folder for the save (pass --data-dir FOLDER)");
        return;
    }
    _replayFile = _setup.ReplayFile.empty() ? data / LastReplayFileName : _setup.ReplayFile;
    Game::Core::AppSettings settings;
    settings.Save.PathToFiles = saveFolder;
    settings.Save.Now = LocalNow;
    if (_setup.FixedClockStart > 0)
        settings.Save.Now = [this] {
            return Game::DateTime::FromUnixMicroseconds(_setup.FixedClockStart + _frames * 1000000 / 120,
                                                        Game::DateTimeKind::Local);
        };
    settings.Config = _content->Config.get();
    settings.Seed = _setup.Seed;
    // The battle on the screen models, so the auto-player can play it through them.
    settings.MakeBattle = [this](Game::Core::App& app) {
        Game::SaveData& save = app.Save().Data();
        std::uint64_t seed = app.Random.NextUInt();
        if (const Replay* replay = _setup.Playback.get()) {
            save = *DeepCopy(*replay->Save);
            save.LastPlayedLevelIndex = replay->Level;
            seed = replay->Seed;
        }
        // No battle tutorial exists yet, so every battle (a person's and a demonstration) plays its
        // normal variants: a timed shop, random stock and a random upgrade offer. That holds in
        // memory only; the file keeps the stored flag, which only the tutorial may set.
        if (!_storedTutorialCompleted)
            _storedTutorialCompleted = save.TutorialCompleted;
        save.TutorialCompleted = true;
        if (!_setup.Playback) {
            FinishRecording();
            _recording = std::make_unique<Replay>();
            _recording->Seed = seed;
            _recording->Level = save.LastPlayedLevelIndex;
            _recording->Demo = _setup.Autoplay;
            _recording->DemoSeed = _setup.Seed * 0x9E3779B97F4A7C15ull + 1;
            _recording->Save = DeepCopy(save);
        }
        Game::BattleSetup b{*_content->Config, *_content->Layout, save, app.Cash(),
                            app.Events,        app.Logger(),      seed};
        b.Screens = Game::BattleScreens::Models;
        b.Upgrades = _content->Upgrades.get();
        b.BotSettings = _content->Bot.get();
        b.Camera = &*_content->Camera;
        return std::make_unique<Game::Battle>(b);
    };
    _app = std::make_unique<Game::Core::App>(std::move(settings), _log);
    _subscriptions.Add(_app->OnBattleCreated.Subscribe([this](Game::Battle& b) { OnBattleCreated(b); }));
    _subscriptions.Add(_app->OnBeforeBattleStep.Subscribe([this](Game::Battle& b) {
        if (_player && &b == _battle)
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
    // The scenes go first: the battle's owner still reaches the session's listeners while torn down.
    _player.reset();
    _upgradeWindow.reset();
    _hud.reset();
    _logView.reset();
    _battleLog.reset();
    _tweens.reset();
    _app.reset();
    if (!_playbackData.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_playbackData, ec);
    }
}

const Engine::Camera* SceneSession::Camera() const {
    const Game::Battle* battle = CurrentBattle();
    return battle ? battle->Camera() : nullptr;
}

void SceneSession::OnBattleCreated(Game::Battle& battle) {
    _battle = &battle;
    _battleFrame = 0;
    _playbackNext = 0;
    _onInterface.clear();
    _player.reset();
    _upgradeWindow.reset();
    _onUpgradeWindow.clear();
    _hud.reset();
    _onHud.clear();
    _logView.reset();
    _battleLog = std::make_unique<Game::UI::BattleLog>(battle);
    // The log's button is for the play screen, not over the pause, the results or the upgrade window.
    _logView = std::make_unique<BattleLogView>(*_battleLog, _app->Canvas, [this] {
        const Game::Battle* b = CurrentBattle();
        return Holds("state:MainState") && !(b && b->HeroUpgrades && b->HeroUpgrades->IsOpened());
    });
    _tweens = std::make_unique<Engine::TweenRunner>(battle.Scheduler);
    // The window draws through the battle's own camera and never moves it.
    _app->Canvas.SetWorldCamera(battle.Camera());
    if (battle.HeroUpgrades && _content->Upgrades)
        _upgradeWindow = std::make_unique<Game::UI::HeroUpgradeWindow>(*battle.HeroUpgrades, battle.Driver,
                                                                       _content->Upgrades->Animations);
    _hudCanvas.SetWorldCamera(battle.Camera());
    _hud = std::make_unique<Game::UI::BattleHud>(
        Game::UI::BattleHudSetup{battle, _hudCanvas, *_tweens, _app->Pools, {}, _setup.Seed + 0x5EED});
    const bool demo = _setup.Playback ? _setup.Playback->Demo : _setup.Autoplay;
    if (demo)
        _player = std::make_unique<Game::AutoPlayer>(
            battle, Game::PlayerStrength::Smart,
            _setup.Playback ? _setup.Playback->DemoSeed : _setup.Seed * 0x9E3779B97F4A7C15ull + 1);
}

void SceneSession::RoutePointers(const std::vector<Engine::Touch>& touches) {
    Engine::UIRoot& ui = _app->Canvas;
    Game::Battle* battle = CurrentBattle();
    Game::UI::HeroUpgradeWindow* window = UpgradeWindow();
    for (const Engine::Touch& t : touches) {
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

void SceneSession::RecordTouches() {
    if (!_recording)
        return;
    for (const Engine::Touch& t : _touches.Touches()) {
        ReplayInputKind kind = ReplayInputKind::Down;
        switch (t.Phase) {
        case Engine::TouchPhase::Began:
            break;
        case Engine::TouchPhase::Moved:
            kind = ReplayInputKind::Move;
            break;
        case Engine::TouchPhase::Ended:
            kind = ReplayInputKind::Up;
            break;
        case Engine::TouchPhase::Canceled:
            kind = ReplayInputKind::Cancel;
            break;
        case Engine::TouchPhase::Stationary:
            continue;
        }
        _recording->Inputs.push_back({_battleFrame, kind, t.FingerId, t.Position, {}});
    }
}

void SceneSession::PlayInputs() {
    std::vector<Engine::Touch> touches;
    const auto& inputs = _setup.Playback->Inputs;
    while (_battle && _playbackNext < inputs.size() && inputs[_playbackNext].Frame <= _battleFrame) {
        const ReplayInput& in = inputs[_playbackNext++];
        static constexpr Engine::TouchPhase phases[] = {Engine::TouchPhase::Began, Engine::TouchPhase::Moved,
                                                        Engine::TouchPhase::Ended,
                                                        Engine::TouchPhase::Canceled};
        if (in.Kind == ReplayInputKind::Key)
            ApplyKey(in.Key);
        else
            touches.push_back({in.Finger, in.Position, {}, phases[static_cast<int>(in.Kind)]});
    }
    RoutePointers(touches);
}

void SceneSession::StepFrame() {
    _touches.BeginFrame();
    if (_setup.Playback) {
        PlayInputs();
    } else {
        RecordTouches();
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
            _app->Canvas.SetWorldCamera(nullptr);
            _logView.reset();
            _battleLog.reset();
            _tweens.reset();
            _battle = nullptr;
            RestoreStoredTutorialFlag();
        }
    }
    _app->StepFrame(1.0f / 120.0f);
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
}

void SceneSession::PressKey(const std::string& key) {
    // A playback plays the recorded keys only.
    if (_setup.Playback)
        return;
    if (_recording && IsReplayKey(key))
        _recording->Inputs.push_back({_battleFrame, ReplayInputKind::Key, 0, {}, key});
    ApplyKey(key);
}

bool SceneSession::IsShopButtonCovered(Engine::Vec2 position) const {
    // What covers the shop (a tutorial's overlay, a load screen) takes the key's press there first.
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
    std::unique_ptr<Replay> replay = std::move(_recording);
    replay->Frames = _battleFrame;
    replay->End = MatchSummary();
    std::string error;
    if (!WriteReplay(*replay, _replayFile, error))
        _log.Warning(error);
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
    SaveOnFocus(hasFocus);
}

void SceneSession::OnQuit() {
    FinishRecording();
    SaveOnFocus(false);
}

void SceneSession::SaveOnFocus(bool hasFocus) {
    if (!_storedTutorialCompleted || !_app->HasSave()) {
        _app->OnApplicationFocus(hasFocus);
        return;
    }
    // The battle's in-memory flag never reaches the file.
    Game::SaveData& save = _app->Save().Data();
    const bool playing = save.TutorialCompleted;
    save.TutorialCompleted = *_storedTutorialCompleted;
    _app->OnApplicationFocus(hasFocus);
    save.TutorialCompleted = playing;
}

void SceneSession::RestoreStoredTutorialFlag() {
    if (_storedTutorialCompleted && _app->HasSave())
        _app->Save().Data().TutorialCompleted = *_storedTutorialCompleted;
    _storedTutorialCompleted.reset();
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
    j["match"] = MatchSummary();
    return j;
}

nlohmann::json SceneSession::MatchSummary() const {
    using nlohmann::json;
    const Game::Battle* b = CurrentBattle();
    if (!b)
        return {{"left", true}};
    const auto tower = [](const Game::Tower* t) -> json {
        if (!t)
            return nullptr;
        return {{"type", std::string(Game::TowerTypesTable.Name(t->Type()))},
                {"level", t->Level()},
                {"health", t->Health()},
                {"attack", t->Attack()}};
    };
    json board;
    for (const bool bot : {false, true}) {
        json row = json::array();
        for (const Game::LevelSlot* slot : b->Board->GetActualTowers(bot))
            row.push_back(tower(slot->GetTower()));
        board[bot ? "bot" : "player"] = row;
    }
    board["royal"] = tower(b->Board->RoyalTower());
    json result = nullptr;
    if (b->IsGameOver())
        result = b->Result() == Game::GameOverType::Win ? "Win" : "Lose";
    return {{"result", result},
            {"wave", b->Level->CurrentWave()},
            {"waves", b->Level->WavesCount()},
            {"lives", b->Level->GetLifes()},
            {"tokens", std::lround(b->Cash.GetAmountInGame(Game::Core::Currencies::Tokens))},
            {"board", board}};
}

std::string SceneSession::PlaybackResultLine() const {
    const nlohmann::json m = MatchSummary();
    if (m.contains("left"))
        return "replay: the match was left before its end";
    const int wave = m["wave"].get<int>(), waves = m["waves"].get<int>();
    if (m["result"] == "Win")
        return "replay: Win after " + std::to_string(waves) + " waves";
    if (m["result"] == "Lose")
        return "replay: Lose at wave " + std::to_string(wave + 1) + " of " + std::to_string(waves);
    return "replay: stopped at wave " + std::to_string(wave + 1) + " of " + std::to_string(waves) +
           " (the recording ended before the match did)";
}

bool SceneSession::PlaybackMatches(std::string& difference) const {
    if (!_setup.Playback || _setup.Playback->End.empty())
        return true;
    const nlohmann::json patch = nlohmann::json::diff(_setup.Playback->End, MatchSummary());
    if (patch.empty())
        return true;
    difference = patch[0].value("path", std::string("/"));
    return false;
}

} // namespace App
