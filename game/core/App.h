#pragma once
// App: the application context. It owns what lives for the whole run: the clocks, the scheduler and
// frame driver, the tween runner, the interface root everything on screen hangs below, the world of
// scene objects (with its kept-alive scene), the random generator, the global events, the canvas
// events, the pools and the log facade; the saved state's owner and the currency owner are made when
// first reached (the start sequence reaches them first). The framework's services that are scene
// objects (scene switcher, load screens, time manager, canvas manager, coroutine helper) start in the
// loader scene and are reached through the world's singleton rules.
//
// The host (the window, a test, a scripted run) makes one App, calls Start, then steps frames and
// feeds input to Canvas; it draws Canvas and, in the battle scene, CurrentBattle().
#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/pool/PoolManager.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "game/core/GlobalEventsManager.h"
#include "game/core/Log.h"
#include "game/core/UIEvents.h"
#include "game/core/audio/AudioDevice.h"
#include "game/core/audio/HapticDevice.h"
#include "game/core/audio/VibroBtn.h"
#include "game/meta/DateTime.h"
#include "game/meta/SaveSystem.h"
#include "game/platform/Device.h"
#include "game/platform/DeviceSettingsSO.h"
#include "game/social/LeaguesSettingsSO.h"
#include "game/social/UsersConfigSO.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Game {
class Battle;
class GameConfig;
class MatchHistory;
struct PlayerXpConfigSO;
namespace UI {
struct MainMenuSetup;
}
namespace Tutorials {
struct TutorialsContent;
}
namespace Audio {
class AudioManager;
class VibrationsManager;
} // namespace Audio
namespace Platform {
class EmailHelper;
class InAppReviewManager;
class NotificationManager;
} // namespace Platform
} // namespace Game

namespace Game::Core {

class CashManager;
struct CurrenciesSettingsSO;
class CoroutineHelper;
class LoadScreenManager;
class SceneSystem;
class TimeManager;
class UIManager;

// The version the program was built as (the build's project version).
std::string_view BuiltVersion();

class App;

struct AppSettings {
    SaveSystemSettings Save;
    // The running version (compared with the saved one at start, and shown) and the product name.
    std::string Version = std::string(BuiltVersion());
    std::string ProductName = "Crownline";
    // The content the currency owner and the level menu read.
    const GameConfig* Config = nullptr;
    // The simulated users, their colours and the opponent search's settings ("users.json"); none
    // when not given: no simulated users at all.
    std::shared_ptr<const Social::UsersContent> Users;
    // The league ladder; the league screens and steps stay out of the menu without it.
    std::shared_ptr<const Social::LeaguesSettingsSO> Leagues;
    // The player-level table the main menu shows and rewards; none: the menu shows no level.
    const PlayerXpConfigSO* PlayerLevels = nullptr;
    // The tutorials the scenes play; none: no tutorial runs.
    std::shared_ptr<const Tutorials::TutorialsContent> Tutorials;
    // Adds to the main menu's set-up (its screens, league steps, opponent search) each time it is built.
    std::function<void(App&, UI::MainMenuSetup&)> ConfigureMenu;
    float SplashSeconds = 1.0f;
    // Keeps the diagnostic channel on after the start sequence (`--log debug`).
    bool DebugLog = false;
    std::uint64_t Seed = 1;
    // Builds the battle of the battle scene; null: the battle scene stays empty (and says so).
    std::function<std::unique_ptr<Battle>(class App&)> MakeBattle;
    // Seconds of logical frames per App frame.
    float FrameRate = Engine::FrameDriver::DefaultFrameRate;
    // The platform's mixer and haptics; null: silent, no vibration.
    std::shared_ptr<Audio::IAudioDevice> AudioDevice;
    std::shared_ptr<Audio::IHapticDevice> Haptics;
    // The device's notifications, review prompt and links, and their designer data; null: a device
    // without them, and no reminder texts or feedback address.
    std::shared_ptr<Platform::IDevice> Device;
    std::shared_ptr<const Platform::DeviceSettingsSO> DeviceSettings;
};

class App {
public:
    App(AppSettings settings, Engine::Logger& log);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The context of a component's world.
    static App& Of(const Engine::Component& component);

    // Loads the loader scene; its start sequence runs on the first frame.
    void Start();
    // One frame that lasted realDelta seconds; Advance steps fixed frames from real time.
    void StepFrame(float realDelta);
    void StepFrame() { StepFrame(Driver.FrameDelta()); }
    int Advance(float realSeconds) { return Driver.Advance(realSeconds); }
    // Steps fixed frames until the predicate holds or maxFrames ran.
    bool RunUntil(const std::function<bool()>& done, long maxFrames) {
        return Driver.RunUntil(done, maxFrames);
    }
    // The host lost or regained focus: losing it saves the state.
    void OnApplicationFocus(bool hasFocus);

    const AppSettings& Settings() const { return _settings; }
    Engine::Logger& Logger() const { return _log; }
    // The local time now (the saved state's clock).
    DateTime Now() const;

    Engine::Time Time;
    Engine::Scheduler Scheduler{Time};
    Engine::FrameDriver Driver;
    Engine::TweenRunner Tweens{Scheduler};
    Engine::Random Random;
    GlobalEventsManager Events;
    CanvasEvents UIEvents;
    CustomLog::Log Log;
    Engine::PoolManager Pools;
    // The fixed simulation step of the platform, and the frame-rate policy the start sequence sets.
    float FixedDeltaTime = 0.02f;
    int VSyncCount = 1;
    int TargetFrameRate = -1;
    // The window's size in pixels, for the canvas manager's screen-shape queries.
    Engine::Vec2 ScreenSize = Engine::LogicalLayoutSize;

    Engine::UIRoot Canvas;
    // The buttons' click feedback (haptic preset, click sound); the canvas's clicks are relayed here.
    Audio::VibroBtnEvents VibroBtn;

    SaveSystem& Save();
    bool HasSave() const { return _save != nullptr; }
    CashManager& Cash();
    bool HasCash() const { return _cash != nullptr; }
    // The last matches with their replays, in the save's data folder (read on first use).
    MatchHistory& History();
    const Social::UsersConfigSO& Users() const { return _users->Users; }
    const Social::UsersContent& UsersContent() const { return *_users; }
    const Social::LeaguesSettingsSO* Leagues() const { return _settings.Leagues.get(); }

    // The framework services, by their singleton rules (made on demand when missing).
    TimeManager& Timing();
    SceneSystem& Scenes();
    UIManager& UI();
    CoroutineHelper& Coroutines();
    Audio::AudioManager& Audio();
    const std::shared_ptr<Audio::IAudioDevice>& AudioDevice() const { return _audioDevice; }
    // Made by the start sequence, or when first reached.
    Audio::VibrationsManager& Vibrations();
    bool HasVibrations() const { return _vibrations != nullptr; }
    // The device services, made when first reached; the review routine runs on the coroutine helper.
    Platform::IDevice& Device() { return *_device; }
    const Platform::DeviceSettingsSO& DeviceSettings() const { return *_deviceSettings; }
    Platform::NotificationManager& Notifications();
    Platform::InAppReviewManager& InAppReview();
    Platform::EmailHelper& Email();
    // None before the start sequence brought it up.
    LoadScreenManager* LoadScreens();

    // Where canvases and load screens hang; load screens lie above every canvas.
    Engine::UIElement& CanvasLayer() { return *_canvasLayer; }
    Engine::UIElement& LoadScreenLayer() { return *_loadScreenLayer; }
    // The save system's notice to the player, above everything else; hidden while there is none.
    const Engine::UIText& SaveNotice() const { return *_saveNotice; }

    // The battle of the battle scene while it is loaded.
    Battle* CurrentBattle() const { return _battle; }
    void SetCurrentBattle(Battle* battle) { _battle = battle; }
    // Raised when the battle scene has built its battle, before it starts; and before each of the
    // battle's logical frames (players of the player's side act there).
    Engine::Event<Battle&> OnBattleCreated;
    Engine::Event<Battle&> OnBeforeBattleStep;
    // Text the player typed, from the host: "\b" erases, "\n" is Return (the focused text field takes it).
    Engine::Event<const std::string&> OnTextInput;

    // The name of the loaded scene.
    const std::string& ActiveSceneName() { return World.ActiveScene().Name(); }
    // The diagnostic channel goes quiet unless the host asked for it (start sequence).
    void DisableDefaultLogger();

private:
    AppSettings _settings;
    Engine::Logger& _log;
    std::shared_ptr<const Social::UsersContent> _users;
    std::unique_ptr<CurrenciesSettingsSO> _noCurrencies;
    std::unique_ptr<SaveSystem> _save;
    std::unique_ptr<CashManager> _cash;
    std::unique_ptr<MatchHistory> _history;
    std::shared_ptr<Audio::IAudioDevice> _audioDevice;
    std::unique_ptr<Audio::VibrationsManager> _vibrations;
    std::shared_ptr<Platform::IDevice> _device;
    std::shared_ptr<const Platform::DeviceSettingsSO> _deviceSettings;
    std::unique_ptr<Platform::NotificationManager> _notifications;
    std::unique_ptr<Platform::InAppReviewManager> _review;
    std::unique_ptr<Platform::EmailHelper> _email;
    Audio::ButtonClickRelay _canvasClicks;
    Engine::UIElement* _canvasLayer = nullptr;
    Engine::UIElement* _loadScreenLayer = nullptr;
    Engine::UIText* _saveNotice = nullptr;
    Engine::Subscription _saveNoticeChanges;
    Battle* _battle = nullptr;

public:
    // Declared last: scene objects may reach every member above while they are torn down.
    Engine::World World;
};

} // namespace Game::Core
