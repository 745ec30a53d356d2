/*
 * Runs one match against the bot for the window. The constructor loads content, finds the data
 * folder, then builds the save system, the match, the hero upgrade window and the overlay; a
 * failure on the way leaves no match. After that StepFrame polls input, hands each pointer to the
 * upgrade window, the overlay or the shop, steps the battle unless paused, and copies its state
 * into the overlay. Holds and Dump read the same battle for scripts. Nearly everything goes
 * through Battle(), which dereferences the match, so callers must check IsReady first.
 */
#include "app/BattleSession.h"

#include "app/AppInfo.h"
#include "engine/SystemClock.h"
#include "engine/ui/UIImage.h"
#include "game/battle/Enemy.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/DateTime.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <algorithm>
#include <cmath>

namespace App {

using Engine::Vec2;

namespace {

// The clock handed to the save system. The local count and the Local kind belong together:
// changing one alone would mislabel the time.
Game::DateTime LocalNow() {
    return Game::DateTime::FromUnixMicroseconds(Engine::LocalUnixMicroseconds(), Game::DateTimeKind::Local);
}

// These names are what scripts compare in Holds and read in Dump, so renaming one changes that
// interface. The on-screen wording is chosen separately in RefreshOverlay.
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

} // namespace

// Each early return leaves _match null, which is how IsReady reports failure, with the reasons in
// _errors. The overlay is not built then either, so its element pointers stay null.
BattleSession::BattleSession(const Engine::Logger& log, SessionSetup setup)
    : _log(log), _setup(std::move(setup)) {
    auto loaded = Game::LoadMatchContent(_setup.Content);
    if (!loaded.Content) {
        _errors = std::move(loaded.Errors);
        return;
    }
    _content = std::move(loaded.Content);
    // A folder given in the setup wins; the per-user one is looked up only when that is empty.
    _dataFolder = _setup.DataFolder.empty() ? UserDataDirectory() : _setup.DataFolder;
    if (_dataFolder.empty()) {
        _errors.push_back("no per-user data folder for the save (pass --data-dir FOLDER)");
        return;
    }
    Game::SaveSystemSettings saveSettings;
    saveSettings.PathToFiles = _dataFolder;
    saveSettings.Now = LocalNow;
    _save = std::make_unique<Game::SaveSystem>(_log, saveSettings);

    Game::MatchOptions options;
    options.Seed = _setup.Seed;
    options.Player = Game::PlayerStrength::Smart;
    _match = std::make_unique<Game::Match>(*_content, options, _log);
    Game::Battle& battle = _match->GetBattle();
    // The overlay lies over the battle's own camera, the one the shop's drops go through.
    _ui.SetWorldCamera(battle.Camera());
    // The lambda keeps this pointer, which holds because a session can be neither copied nor
    // moved.
    _input.SetUILookup([this] { return &_ui; });
    _upgradeWindow = std::make_unique<Game::UI::HeroUpgradeWindow>(*battle.HeroUpgrades, battle.Driver,
                                                                   _content->Upgrades->Animations);

    _match->Start();
    // BuildOverlay must come first, since RefreshOverlay writes through the element pointers it
    // sets. Refreshing here replaces the placeholder texts before the first StepFrame.
    BuildOverlay();
    RefreshOverlay();
}

// Members go in reverse order of declaration: the interface root first, then the upgrade window,
// the match, the save and the content. The window and the root were given parts of the battle, and
// the match was given the content, so keep that order in the header.
BattleSession::~BattleSession() = default;

// Chooses a pointer's receiver when it goes down and keeps it until it ends, wherever it moves. A
// finger that goes down on a shop card and is released over the top bar still sends its PointerUp
// to the shop.
void BattleSession::RoutePointers() {
    Game::Battle& battle = Battle();
    for (const Engine::Touch& t : _touches.Touches()) {
        // Over the open window a pointer is the window's (the overlay above it, the pause, keeps its own).
        if (t.Phase == Engine::TouchPhase::Began && _upgradeWindow->IsShown() && !_ui.IsOverUI(t.Position))
            _onUpgradeWindow.insert(t.FingerId);
        // Tests the recorded finger, not whether the window is shown, so a press that began on the
        // window still gets its end there if the window closes meanwhile.
        if (_onUpgradeWindow.count(t.FingerId)) {
            Engine::UIRoot& root = _upgradeWindow->Root();
            if (t.Phase == Engine::TouchPhase::Began)
                root.PointerDown(t.FingerId, t.Position);
            else if (t.Phase == Engine::TouchPhase::Moved)
                root.PointerMove(t.FingerId, t.Position);
            else if (t.Phase == Engine::TouchPhase::Ended)
                root.PointerUp(t.FingerId, t.Position);
            else if (t.Phase == Engine::TouchPhase::Canceled)
                root.PointerCancel(t.FingerId);
            // Without this a later press with the same finger id would go to the window even when
            // it is closed.
            if (t.Phase == Engine::TouchPhase::Ended || t.Phase == Engine::TouchPhase::Canceled)
                _onUpgradeWindow.erase(t.FingerId);
            // StepFrame collects only the overlay's root, so the window's own root is collected
            // here.
            root.CollectGarbage();
            continue;
        }
        if (t.Phase == Engine::TouchPhase::Began)
            _onOverlay[t.FingerId] = _ui.IsOverUI(t.Position) || !battle.Shop;
        // A finger with no recorded start counts as the overlay's, so the shop never gets a move
        // or an end without its start.
        const bool overlay = _onOverlay.count(t.FingerId) ? _onOverlay[t.FingerId] : true;
        switch (t.Phase) {
        case Engine::TouchPhase::Began:
            if (overlay)
                _ui.PointerDown(t.FingerId, t.Position);
            else
                battle.Shop->PointerDown(t.Position, t.FingerId);
            break;
        case Engine::TouchPhase::Moved:
            if (overlay)
                _ui.PointerMove(t.FingerId, t.Position);
            else
                battle.Shop->PointerMove(t.Position, t.FingerId);
            break;
        case Engine::TouchPhase::Ended:
            if (overlay)
                _ui.PointerUp(t.FingerId, t.Position);
            else
                battle.Shop->PointerUp(t.Position, t.FingerId);
            _onOverlay.erase(t.FingerId);
            break;
        case Engine::TouchPhase::Canceled:
            // A finger taken away lets go where it last was, without a click on the overlay.
            if (overlay)
                _ui.PointerCancel(t.FingerId);
            else
                battle.Shop->PointerUp(t.Position, t.FingerId);
            _onOverlay.erase(t.FingerId);
            break;
        case Engine::TouchPhase::Stationary:
            break;
        }
    }
}

// Touches are polled and routed before the battle steps, so input acts in the same frame. A pause
// skips only the battle's step: pointers are still routed and the overlay still refreshes.
void BattleSession::StepFrame() {
    _touches.BeginFrame();
    _input.Poll(_touches);
    RoutePointers();
    _ui.CollectGarbage();
    if (!_paused) {
        Game::Battle& battle = Battle();
        // After the match the world still runs, so the last fall plays out.
        if (!_setup.Autoplay || !_match->Step())
            battle.StepFrame();
    }
    RefreshOverlay();
}

void BattleSession::PressKey(const std::string& key) {
    if (key == "Escape")
        SetPaused(!_paused);
}

void BattleSession::SetPaused(bool paused) {
    _paused = paused;
    // The panel is null if construction failed early; the flag is still kept.
    if (_pausePanel)
        _pausePanel->SetActive(paused);
}

// Needs a ready session, as _save is null otherwise. The save system is told of both loss and
// return of focus, but touches are cancelled only on a loss.
void BattleSession::OnFocus(bool hasFocus) {
    if (!hasFocus) {
        _touches.CancelAll();
        _log.Info("focus lost: saving to " + _save->SavePath().string());
    }
    _save->OnApplicationFocus(hasFocus);
}

// Uses the save system's focus-loss path, so closing the window and losing focus write the save
// the same way.
void BattleSession::OnQuit() {
    _save->OnApplicationFocus(false);
}

// Splits at the first colon: "phase:Fight" gives kind "phase" and name "Fight". With no colon,
// find returns npos and npos + 1 wraps to 0, so both parts are the whole string; a bare "phase"
// matches no phase name and yields false. Unknown kinds are false too.
bool BattleSession::Holds(const std::string& condition) const {
    const auto colon = condition.find(':');
    const std::string kind = condition.substr(0, colon), name = condition.substr(colon + 1);
    if (kind == "scene")
        return name == "GameScene";
    if (kind == "phase")
        return PhaseName(Battle().Phase()) == name;
    // Until the scenes bring their canvases, the hero upgrade window is the one canvas a battle shows.
    if (kind == "canvas" && name == "HeroUpgradeCanvas") {
        // Turns false once a card is taken, even while the window is still open; heroUpgradesOpen
        // in Dump ignores the card, so the two can differ.
        const auto* window = Battle().HeroUpgrades.get();
        return window && window->IsOpened() && !window->IsCardTaken();
    }
    return false;
}

// Needs a battle that has a shop, as the pointer is not checked here.
Vec2 BattleSession::FightButtonPosition() const {
    return Battle().Shop->GetFightButton().Position();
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
    // Left empty here; RefreshOverlay adds the icons once it knows how many lives the level has.
    _lives = &lives;

    auto& phase = top.Add<Engine::UIText>("PhaseText", "");
    phase.SetAnchors({1, 0.5f}, {1, 0.5f});
    phase.Pivot = {1, 0.5f};
    phase.AnchoredPosition = {-36, 0};
    phase.SizeDelta = {520, 60};
    phase.FontSize = 46;
    phase.Align = Engine::TextAlign::Right;
    _phaseText = &phase;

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
    // Matches the initial value of _paused. SetPaused changes both together, so use it rather than
    // setting either alone.
    pause.SetActive(false);
    _pausePanel = &pause;
}

void BattleSession::RefreshOverlay() {
    const Game::Battle& battle = Battle();
    const auto& level = *battle.Level;
    // After the last wave the index stands past the end.
    const int shownWave = std::min(level.CurrentWave() + 1, level.WavesCount());
    _waveText->SetText("Wave " + std::to_string(shownWave) + "/" + std::to_string(level.WavesCount()));
    const auto& lives = level.GetLifes();
    while (_lives->ChildCount() < lives.size()) {
        auto& icon = _lives->Add<Engine::UIImage>("Life");
        icon.SetAnchors({0, 0.5f}, {0, 0.5f});
        icon.Pivot = {0, 0.5f};
        icon.SizeDelta = {52, 52};
        // The new icon is already counted, hence the minus one: the third sits at 2 * 62 = 124,
        // leaving 10 units between icons 52 wide.
        icon.AnchoredPosition = {static_cast<float>(_lives->ChildCount() - 1) * 62.0f, 0};
    }
    // Surplus icons are hidden, not removed, so they can be reused. The cast relies on every child
    // of _lives being a UIImage; another kind of element added there would break it.
    for (std::size_t i = 0; i < _lives->ChildCount(); ++i) {
        auto& icon = static_cast<Engine::UIImage&>(_lives->Child(i));
        icon.SetActive(i < lives.size());
        if (i < lives.size())
            icon.Sprite = lives[i] ? "life_on" : "life_off";
    }
    std::string phase;
    switch (Battle().Phase()) {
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
        phase = battle.Result() == Game::GameOverType::Win ? "Victory" : "Defeat";
        break;
    }
    _phaseText->SetText(phase);
}

nlohmann::json BattleSession::Dump() const {
    using nlohmann::json;
    // An empty slot comes out as JSON null, so scripts can tell it from a tower that is there but
    // not standing.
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
        // A default json value is null; starting from an array makes an empty side dump as []
        // instead.
        json row = json::array();
        const auto& slots = Battle().Board->GetActualTowers(bot);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Where the slot lies on the layout, for scripts that drag cards onto it.
            const auto at = _ui.WorldToLayout(slots[i]->Position());
            // The position is null when the slot has no place on the layout, and otherwise rounded
            // to whole units.
            row.push_back({{"index", i},
                           {"open", slots[i]->IsOpen()},
                           {"at", at ? json::array({std::round(at->X), std::round(at->Y)}) : json(nullptr)},
                           {"tower", tower(slots[i]->GetTower())}});
        }
        board[bot ? "bot" : "player"] = row;
    }
    board["royal"] = tower(Battle().Board->RoyalTower());
    json enemies;
    for (const bool bot : {false, true}) {
        json list = json::array();
        // Inactive enemies are left out, while one that is dead but still active is listed with
        // its dead flag set.
        for (const Game::Enemy* e : Battle().Fight->SpawnedEnemies(bot))
            if (e->IsActive())
                list.push_back({{"key", e->Config().EnemyKey()},
                                {"health", e->Health()},
                                {"attack", e->Attack()},
                                {"distance", e->Follower().Distance()},
                                {"dead", e->IsDead()}});
        enemies[bot ? "bot" : "player"] = list;
    }
    const auto& level = *Battle().Level;
    // The wave number here is not clamped as it is on screen: with 10 waves, index 10 is dumped as
    // 11.
    return {{"scene", "GameScene"},
            {"canvas", nullptr},
            {"state", nullptr},
            {"phase", PhaseName(Battle().Phase())},
            {"paused", _paused},
            {"wave", level.CurrentWave() + 1},
            {"waves", level.WavesCount()},
            {"lives", level.GetLifes()},
            {"gameTime", Battle().Time.GameTime()},
            {"heroUpgradesOpen", Battle().HeroUpgrades && Battle().HeroUpgrades->IsOpened()},
            {"tokens", _match->Cash().GetAmountInGame(Game::Core::Currencies::Tokens)},
            {"board", board},
            {"enemies", enemies}};
}

} // namespace App
