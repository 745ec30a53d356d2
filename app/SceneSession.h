#pragma once
// SceneSession: the window's game through the application framework. It owns the application context
// (loader with its splash, main menu, battle scene), the content the scenes build from, and, while a
// battle scene is loaded, the HUD, the battle log and the hero upgrade window over it (all seen
// through the battle's own camera, which the session only reads), and the smart auto-player that
// plays the player's side through the screen models (demonstration mode). Touches go to the
// interface tree, else to the open upgrade window, else to the HUD, else to the shop's board; a battle
// tutorial's overlay (its touch blocker, its invisible button) takes them before all of these. Keys
// reach the buttons they stand for (Space fight, R reroll, 1 to 5 the skills, Escape pause) only
// when a tap there would.
//
// Each match is recorded as a replay (the battle's seed, its saved state, the content's fingerprint and
// every player action the battle tells of, a person's or the auto-player's, by frame since the battle
// scene was built) and written to the data folder's last replay when the match ends, is left or the
// session finishes. With a replay to play, the session goes from the loader straight into the battle
// scene with the recorded seed and state, does the recorded actions at their frames and ignores the
// live inputs, as the headless playback (ReplayRun) does; it then saves nothing to the person's data
// folder.
//
// Watch in the match history plays a kept replay inside the running game: the person's state is
// written, the session starts again as a playback of that replay (its own scratch state, the recorded
// actions, live taps only on its Back button or Escape), and once the match has ended (a few seconds
// on its result, or a tap there) or Back is pressed it starts again as the person's game, in the
// match history.
// Owned by the application loop.
#include "app/BattleLogView.h"
#include "app/Script.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/input/TouchScreen.h"
#include "engine/tween/Tween.h"
#include "game/core/App.h"
#include "game/match/AutoPlayer.h"
#include "game/match/MatchContent.h"
#include "game/match/Replay.h"
#include "game/match/ReplayRun.h"
#include "game/ui/hud/BattleHud.h"
#include "game/ui/log/BattleLog.h"
#include "game/ui/menu/SettingsPopup.h"
#include "game/ui/upgrades/HeroUpgradeWindow.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Game::Tutorials {
class BattleTutorial;
class TutorialManager;
} // namespace Game::Tutorials

namespace App {

struct SceneSessionSetup {
    std::filesystem::path Content;
    std::filesystem::path DataFolder;
    std::uint64_t Seed = 1;
    // Demonstration mode: the smart auto-player plays the player's side.
    bool Autoplay = false;
    // A replay to play back instead of a match for a person; null: play and record.
    std::shared_ptr<const Game::Replay> Playback;
    // Where the last match's replay goes; empty: the data folder's Game::LastReplayFileName.
    std::filesystem::path ReplayFile;
    // Above 0: the clock starts at this instant (Unix microseconds, local) and advances only with the
    // stepped frames, so a scripted run plays the same match every time; 0: the local clock.
    std::int64_t FixedClockStart = 0;
    // From the loader straight into the battle scene, past the main menu.
    bool StartInBattle = false;
    // The mixer and the haptics the game plays on; null: silent, no vibration.
    std::shared_ptr<Game::Audio::IAudioDevice> Audio;
    std::shared_ptr<Game::Audio::IHapticDevice> Haptics;
    // Hands a link (the feedback mail) to the system; null: links open nowhere. The reminders are
    // kept in the data folder either way.
    std::function<bool(const std::string& url)> OpenURL;
    // The settings screen's export and import of the save file; empty: the data folder is shown.
    Game::UI::SaveFileTransfer SaveTransfer;
};

class SessionHost;

// How the session runs in its host: with the wall clock until the window closes, or scripted.
struct SessionRun {
    // One fixed frame per step of the script, its steps acting between frames.
    bool Scripted = false;
    std::vector<ScriptStep> Steps;
    std::filesystem::path Shots;      // where the shots and dumps go
    std::filesystem::path ScriptFile; // names the script in messages
    bool Verbose = false;             // tell where the time of a scripted run went
};

class SceneSession {
public:
    SceneSession(Engine::Logger& log, SceneSessionSetup setup);
    ~SceneSession();
    SceneSession(const SceneSession&) = delete;
    SceneSession& operator=(const SceneSession&) = delete;

    bool IsReady() const { return _app != nullptr; }
    const std::vector<std::string>& Errors() const { return _errors; }

    // Runs until the window closes (0) or the script ends (0; 2 with the step's message on a
    // timeout; 1 when a shot or dump cannot be written or the window closed first).
    int Run(SessionHost& host, const SessionRun& run, std::ostream& errors);
    // One logic frame of 1/120 s.
    void StepFrame();
    void PressKey(const std::string& key);
    // Typed text for the focused text field (Backspace and Return reach it as keys).
    void TextInput(const std::string& text);
    void OnFocus(bool hasFocus);
    void OnQuit();
    // The device's safe-area insets in layout units, for every canvas, a later battle's too.
    void SetSafeAreaInsets(Engine::SafeAreaInsets insets);
    // The host stops: a match in progress keeps its replay.
    void Finish();
    // Whether the session plays a replay that Watch started; it goes back to the person's game after.
    bool IsWatching() const { return _watching; }
    // The watched match's result stays on screen this long (real seconds) before the way back.
    static constexpr float WatchEndSeconds = 5.0f;
    // Logic frames per frame of real time: a watched replay hurries through the shop, where the
    // recording only waited while its player thought, and plays the rest at the pace it was played.
    int Pace() const;
    static constexpr int WatchShopPace = 4;

    // Told whichever application context runs (a watched replay runs in one of its own): a battle was
    // created (after the session's own views of it), a scene went.
    Engine::Event<Game::Battle&> OnBattleCreated;
    Engine::Event<> OnSceneUnloaded;
    // "scene:NAME", "canvas:NAME", "state:NAME" (and "phase:NAME" in a battle); "replay:done" once a
    // playback reached the recording's last frame or the match's end.
    bool Holds(const std::string& condition) const;
    nlohmann::json Dump() const;

    // Frames since the battle scene was built (the replay's clock).
    long BattleFrame() const { return _battleFrame; }
    const std::filesystem::path& ReplayFile() const { return _replayFile; }
    // After a playback: the result line, and whether it ended as the recording did (else the first
    // JSON path that differs goes to `difference`).
    std::string PlaybackResultLine() const;
    bool PlaybackMatches(std::string& difference) const;
    Game::Core::App& Context() { return *_app; }
    Engine::TouchScreen& Touches() { return _touches; }
    // The battle of the battle scene and the camera that sees it; null outside a battle.
    Game::Battle* CurrentBattle() const { return _app ? _app->CurrentBattle() : nullptr; }
    const Engine::Camera* Camera() const;
    // The hero upgrade window over the current battle; null outside a battle and while the battle is
    // paused (the pause screen shows alone and takes the taps).
    Game::UI::HeroUpgradeWindow* UpgradeWindow() const {
        return _battle && CurrentBattle() == _battle && !IsPaused() ? _upgradeWindow.get() : nullptr;
    }
    bool IsPaused() const;
    // The battle's HUD on its own root (drawn over the shop, under the app canvas); null outside a battle.
    const Game::UI::BattleHud* Hud() const { return CurrentBattle() ? _hud.get() : nullptr; }
    Engine::UIRoot& HudCanvas() { return _hudCanvas; }
    // The battle's log and its button and panel; null outside a battle.
    const Game::UI::BattleLog* Log() const { return _battleLog.get(); }
    // The current battle's tutorial while one is held (its overlay takes touches first and is drawn on
    // top); null outside such a battle and while the game is paused.
    Game::Tutorials::BattleTutorial* Tutorial() const;
    // The overlay of the scene's tutorials: the battle's, else the main menu's; null when none is
    // held and while the game is paused.
    Game::Tutorials::TutorialManager* TutorialOverlay() const;
    // Where the running tutorial points a tap: its invisible button, else its arrow, else its finger,
    // else the text of a tap-anywhere step; and the finger's path for a drag, ending where a held card
    // settles on the taught board slot. None without such a hint.
    std::optional<Engine::Vec2> HintTap() const;
    std::optional<std::pair<Engine::Vec2, Engine::Vec2>> HintDrag() const;
    BattleLogView* LogView() const { return _logView.get(); }

private:
    // Builds the application context from _setup and starts it; End takes it down.
    void Begin();
    void End();
    void AttachBattle(Game::Battle& battle);
    // Between frames: a Watch asked for, or the watched match over.
    void SwitchIfAsked();
    void StartWatching(const std::filesystem::path& replayFile);
    void StopWatching();
    // While watching: live touches reach the Back button only.
    void RouteToWatchBack(const std::vector<Engine::Touch>& touches);
    void RoutePointers(const std::vector<Engine::Touch>& touches);
    // A touch that began on the HUD (and on no app screen) stays with it; false for other touches.
    bool RouteToHud(const Engine::Touch& touch);
    // A playback: the recorded actions due now.
    void PlayActions();
    void ApplyKey(const std::string& key);
    // Something of the interface over the shop's button at `position`.
    bool IsShopButtonCovered(Engine::Vec2 position) const;
    // The match as a replay compares it: result, wave, lives, tokens and the board.
    nlohmann::json MatchSummary() const;
    void FinishRecording();

    Engine::Logger& _log;
    SceneSessionSetup _setup;
    std::vector<std::string> _errors;
    std::unique_ptr<const Game::MatchContent> _content;
    std::unique_ptr<Game::Core::App> _app;

    Game::Battle* _battle = nullptr;
    Game::Tutorials::BattleTutorial* _tutorial = nullptr;
    std::unique_ptr<Engine::TweenRunner> _tweens;
    std::unique_ptr<Game::AutoPlayer> _player;
    std::unique_ptr<Game::UI::HeroUpgradeWindow> _upgradeWindow;
    Engine::UIRoot _hudCanvas;
    std::unique_ptr<Game::UI::BattleHud> _hud;
    std::map<int, bool> _onHud;
    std::unique_ptr<Game::UI::BattleLog> _battleLog;
    std::unique_ptr<BattleLogView> _logView;
    Engine::SubscriptionSet _subscriptions;

    Engine::TouchScreen _touches;
    Engine::SafeAreaInsets _insets;
    std::map<int, bool> _onInterface;
    // Pointers that went down over the open upgrade window stay with it until they end.
    std::set<int> _onUpgradeWindow;
    long long _frames = 0;

    long _battleFrame = 0;
    std::filesystem::path _replayFile;
    std::string _contentFingerprint;
    std::unique_ptr<Game::ScratchFolder> _playbackData; // the throwaway data folder of a playback
    std::unique_ptr<Game::Replay> _recording;           // the match being recorded; null once written
    std::string _lastReplay; // the text of the last replay written, for the match history
    std::unique_ptr<Game::ReplayCursor> _playback;
    nlohmann::json _pausedSummary; // the recorded match as it stood at the last pause
    // The battle step of the frame being run, -1 before the frame's battle steps.
    int _step = -1;
    Engine::SubscriptionSet _battleSubscriptions;
    // The HUD's and the upgrade window's button clicks, to the buttons' feedback.
    Game::Audio::ButtonClickRelay _hudClicks;
    Game::Audio::ButtonClickRelay _upgradeWindowClicks;
    // Watching: the person's set-up to come back to, the replay asked for, the Back button and the
    // frames shown since the watched match ended.
    bool _watching = false;
    SceneSessionSetup _home;
    std::filesystem::path _watchRequest;
    bool _leaveWatch = false;
    bool _openHistory = false;
    int _menuFrames = 0;
    Engine::UIElement* _watchLayer = nullptr;
    Engine::UIButton* _watchBack = nullptr;
    std::set<int> _onWatchBack;
    long _watchEndFrames = 0;
    Engine::SubscriptionSet _watchClicks;
};

} // namespace App
