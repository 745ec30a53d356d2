/*
 * Wires up what one application run shares and hands it out. The constructor fills in default
 * content and devices and stacks the canvas layers, while the save, currency, history and device
 * services are built by their getters on first use. A getter pulls in what it depends on, so
 * reaching the currency owner or the vibrations also creates the save. Services that are scene
 * objects are looked up in the world instead of being held here.
 */
#include "game/core/App.h"

#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/GameConfig.h"
#include "game/core/CoroutineHelper.h"
#include "game/core/LoadScreenManager.h"
#include "game/core/SceneSystem.h"
#include "game/core/Scenes.h"
#include "game/core/TimeManager.h"
#include "game/core/UIManager.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/audio/VibrationsManager.h"
#include "game/meta/MatchHistory.h"
#include "game/platform/EmailHelper.h"
#include "game/platform/InAppReviewManager.h"
#include "game/platform/NotificationManager.h"
#include "game/shop/CashManager.h"

#include <cassert>

namespace Game::Core {

std::string_view BuiltVersion() {
    return CROWNLINE_VERSION;
}

// Driver and Random are declared before _settings, so they read the parameter while it is still
// whole; the move into _settings runs after them. Member order in the class decides this, not the
// order written here.
App::App(AppSettings settings, Engine::Logger& log)
    : Driver(Time, Scheduler, settings.FrameRate), Random(settings.Seed), Log(log), Pools(Scheduler, log),
      _settings(std::move(settings)), _log(log), World(Driver, log) {
    World.SetContext<App>(this);
    // Content and devices that were not given become empty or silent defaults, so the accessors
    // can dereference these pointers without a null check.
    _users = _settings.Users ? _settings.Users : std::make_shared<const Social::UsersContent>();
    _audioDevice =
        _settings.AudioDevice ? _settings.AudioDevice : std::make_shared<Audio::SilentAudioDevice>();
    _device = _settings.Device ? _settings.Device : std::make_shared<Platform::NoDevice>();
    _deviceSettings = _settings.DeviceSettings ? _settings.DeviceSettings
                                               : std::make_shared<const Platform::DeviceSettingsSO>();
    _canvasClicks = Audio::ButtonClickRelay(Canvas, VibroBtn, Tweens);
    // Creation order is stacking order: canvases, then load screens, then the save notice on top.
    _canvasLayer = &Canvas.Add<Engine::UIElement>("Canvases");
    _canvasLayer->Stretch();
    _loadScreenLayer = &Canvas.Add<Engine::UIElement>("LoadScreens");
    _loadScreenLayer->Stretch();
    _saveNotice = &Canvas.Add<Engine::UIText>("SaveNotice");
    // Spans the top edge, hung from its top centre: 24 units down, 160 high, and as wide as the
    // parent less 48, which leaves 24 free on each side.
    _saveNotice->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    _saveNotice->Pivot = {0.5f, 1.0f};
    _saveNotice->AnchoredPosition = {0.0f, -24.0f};
    _saveNotice->SizeDelta = {-48.0f, 160.0f};
    _saveNotice->FontSize = 32.0f;
    _saveNotice->RichText = false;
    _saveNotice->Colour = Engine::Color{1.0f, 0.55f, 0.5f, 1.0f};
    _saveNotice->SetActive(false);
    RegisterScenes(*this);
}

App::~App() = default;

App& App::Of(const Engine::Component& component) {
    App* app = component.GetWorld().GetContext<App>();
    assert(app && "a framework component outside an application's world");
    return *app;
}

void App::Start() {
    World.LoadSceneNow(SceneSystem::LOADER_SCENE);
}

void App::StepFrame(float realDelta) {
    Driver.Step(realDelta);
    Canvas.CollectGarbage();
}

void App::OnApplicationFocus(bool hasFocus) {
    // A focus change that comes before the save exists is dropped; it does not create one.
    if (_save)
        _save->OnApplicationFocus(hasFocus);
}

DateTime App::Now() const {
    return _settings.Save.Now ? _settings.Save.Now() : DateTime{};
}

void App::DisableDefaultLogger() {
    _log.SetDebugEnabled(_settings.DebugLog);
}

MatchHistory& App::History() {
    if (!_history)
        _history = std::make_unique<MatchHistory>(_settings.Save.PathToFiles, _log, _settings.Save.Storage);
    return *_history;
}

SaveSystem& App::Save() {
    if (!_save) {
        _save = std::make_unique<SaveSystem>(_log, _settings.Save);
        auto show = [this](const std::string& notice) {
            _saveNotice->SetText(notice);
            _saveNotice->SetActive(!notice.empty());
        };
        // Shown once by hand, because a notice set while the SaveSystem was being constructed came
        // before the subscription. An empty notice hides the text.
        show(_save->Notice());
        _saveNoticeChanges = _save->OnNoticeChanged.Subscribe(show);
    }
    return *_save;
}

CashManager& App::Cash() {
    if (!_cash) {
        const CurrenciesSettingsSO* currencies =
            _settings.Config ? &_settings.Config->CurrenciesSettings : nullptr;
        if (!currencies) {
            _log.Error("App: no content given, the currency owner starts without currency settings");
            // The empty settings sit in a member declared before _cash, so they outlive the
            // manager that is given a reference to them.
            _noCurrencies = std::make_unique<CurrenciesSettingsSO>();
            currencies = _noCurrencies.get();
        }
        _cash = std::make_unique<CashManager>(Save().Data(), *currencies, _log);
    }
    return *_cash;
}

TimeManager& App::Timing() {
    return *TimeManager::Instance(World);
}
SceneSystem& App::Scenes() {
    return *SceneSystem::Instance(World);
}
UIManager& App::UI() {
    return *UIManager::Instance(World);
}
CoroutineHelper& App::Coroutines() {
    return *CoroutineHelper::Instance(World);
}
Audio::AudioManager& App::Audio() {
    return *Audio::AudioManager::Instance(World);
}

Audio::VibrationsManager& App::Vibrations() {
    if (!_vibrations)
        _vibrations =
            std::make_unique<Audio::VibrationsManager>(Save().Data(), Time, _settings.Haptics, VibroBtn);
    return *_vibrations;
}

Platform::NotificationManager& App::Notifications() {
    // The clock goes in as a callback, so the manager gets the time of each call, not of its own
    // creation.
    if (!_notifications)
        _notifications = std::make_unique<Platform::NotificationManager>(
            *_device, *_deviceSettings, _settings.ProductName, Random, [this] { return Now(); });
    return *_notifications;
}

Platform::InAppReviewManager& App::InAppReview() {
    // The coroutine helper is looked up whenever a routine is handed over, not when this manager
    // is made.
    if (!_review)
        _review = std::make_unique<Platform::InAppReviewManager>(
            *_device, _log, [this](Engine::Task routine) { Coroutines().Run(std::move(routine)); });
    return *_review;
}

Platform::EmailHelper& App::Email() {
    if (!_email)
        _email = std::make_unique<Platform::EmailHelper>(*_device, _deviceSettings->FeedbackAddress, _log);
    return *_email;
}

LoadScreenManager* App::LoadScreens() {
    return World.CachedInstance<LoadScreenManager>();
}

} // namespace Game::Core
