/*
 * Puts the main menu's tree together and runs it: the battle page with its level carousel, the
 * bar, the popups and the season countdown. Build makes the screens first, because the bar looks
 * them up, then the layers over them. Start orders those layers and launches a coroutine, which
 * waits for the reminder and league popups by polling flags that their callbacks set. The save
 * data is the shared state: it decides which levels are open and whether the collection is
 * unlocked. Play passes a load callback to the canvas, which gives it to the opponent search or
 * calls it at once.
 */
#include "game/ui/canvases/MainMenuCanvas.h"

#include "engine/ui/UITweens.h"
#include "game/config/LevelSettingsSO.h"
#include "game/core/App.h"
#include "game/core/CanvasTransitions.h"
#include "game/core/SceneSystem.h"
#include "game/core/TimeManager.h"
#include "game/core/UIManager.h"
#include "game/core/audio/AudioManager.h"
#include "game/meta/PlayerXpManager.h"
#include "game/meta/SaveData.h"
#include "game/ui/collection/CollectionUI.h"
#include "game/ui/menu/PlayerDataPanel.h"
#include "game/ui/menu/PlayerProfilePopup.h"
#include "game/ui/menu/ReminderPopup.h"
#include "game/ui/menu/ReviewPopup.h"
#include "game/ui/menu/SettingsPopup.h"
#include "game/ui/menu/SimpleTipPopup.h"
#include "game/ui/menu/UnlockedFeaturePopup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Game::UI {

// Only the widgets are made here. Whatever depends on the save waits for SetUp, so the pages carry
// no level pictures yet and the texts are empty.
BattleState::BattleState(const GlobalLevelsSettingsSO* levelsSettings, int pagesInScene)
    : UICanvasController("BattleState"), _levelsSettings(levelsSettings) {
    _biomesScrollingSystem = std::make_unique<BiomeCarousel>(Content());
    for (int i = 0; i < pagesInScene; ++i)
        _pans.push_back(_biomesScrollingSystem->AddPage());
    const auto text = [this](const char* name, float y, float size) {
        auto& t = Content().Add<Engine::UIText>(name);
        t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        t.AnchoredPosition = {0.0f, y};
        t.SizeDelta = {900.0f, 110.0f};
        t.FontSize = size;
        return &t;
    };
    _biomeName = text("BiomeName", -300.0f, 72.0f);
    _wavesCount = text("WavesCount", -400.0f, 48.0f);
    _playButton = &Content().Add<Engine::UIButton>("PlayButton");
    _playButton->SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    _playButton->AnchoredPosition = {0.0f, 320.0f};
    _playButton->SizeDelta = {560.0f, 200.0f};
    _playButton->Tint = Engine::Color{0.35f, 0.75f, 0.35f, 1.0f};
    // The play button needs its own alpha group: EnablePlayButton and DisablePlayButton write
    // through Group without checking it.
    _playButton->Group = Engine::AlphaGroup{};
    auto& label = _playButton->Add<Engine::UIText>("Label", "Play");
    label.Stretch();
    label.FontSize = 80.0f;
    // Invisible, but stretched over the page and added last, so while active it lies above the
    // carousel and the play button and catches their input.
    _blockCanvas = &Content().Add<Engine::UIImage>("BlockCanvas");
    _blockCanvas->Stretch();
    _blockCanvas->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    _blockCanvas->SetActive(false);
}

// Maps a page index to its level: the configured levels first, then the looped ones over and over.
// With 10 configured and 3 looped levels, index 14 gives looped level (14 - 10) % 3 = 1. The
// result is null for a negative index, without settings, or past the configured levels when there
// are no looped ones, so callers must check it.
const LevelSettingsSO* BattleState::LevelAt(int index) const {
    if (!_levelsSettings || index < 0)
        return nullptr;
    const auto& levels = _levelsSettings->Levels;
    const auto& looped = _levelsSettings->LoopedLevels;
    if (static_cast<std::size_t>(index) < levels.size())
        return &levels[static_cast<std::size_t>(index)];
    if (looped.empty())
        return nullptr;
    return &looped[(static_cast<std::size_t>(index) - levels.size()) % looped.size()];
}

// False for every level until SetUp has fetched the save.
bool BattleState::IsCompleted(int level) const {
    return _save && std::find(_save->CompletedLevels.begin(), _save->CompletedLevels.end(), level) !=
                        _save->CompletedLevels.end();
}

void BattleState::InitReferences() {
    UICanvasController::InitReferences();
    // SetUp clones pages and subscribes handlers, so a second run would double both; the flag lets
    // it through once.
    if (!_setUp)
        SetUp();
}

void BattleState::SetUp() {
    _setUp = true;
    _save = &Context().Save().Data();
    const int configured = _levelsSettings ? static_cast<int>(_levelsSettings->Levels.size()) : 0;
    // Each won level adds one playable place after the configured ones: 5 configured and 2 won
    // give 7. SelectBiome compares against this count, so it must be set before the first
    // selection below. The loop that follows adds one page per won level to match.
    _levelsCount = static_cast<int>(_save->CompletedLevels.size()) + configured;
    const int b = _save->GetLastOpenedLevel();
    for (std::int32_t c : _save->CompletedLevels) {
        if (_pans.empty())
            break;
        // A won level beyond the pages there are copies the last page.
        BiomePage& page = _biomesScrollingSystem->ClonePage(static_cast<std::size_t>(std::max(c, 0)));
        // A cloned page starts covered: a lock alpha of 1 hides the biome and 0 shows it. The
        // loops below uncover the pages that are open.
        page.Lock->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
        if (const LevelSettingsSO* level = LevelAt(c))
            page.Icon->Sprite = level->BiomeIcon;
        _pans.push_back(page);
    }
    // If the last opened level cannot be played, this leaves the selected index at 0 and only dims
    // the play button.
    SelectBiome(b);
    ShowLevelInfo(b);
    if (!_pans.empty())
        _pans[0].Lock->Tint.A = 0.0f;
    // Winning level c opens page c + 1, so wins on 0 and 1 uncover pages 1 and 2. The first page
    // needs no win and is uncovered above. The bounds drop a successor that has no page.
    for (std::int32_t c : _save->CompletedLevels)
        if (c + 1 < _levelsCount && c + 1 >= 0 && static_cast<std::size_t>(c + 1) < _pans.size())
            _pans[static_cast<std::size_t>(c + 1)].Lock->Tint.A = 0.0f;
    // Pictures go by page position, which also replaces the one a clone was given above. The lock
    // gets the same sprite as the icon, so a black lock shows as the biome's silhouette.
    for (std::size_t i = 0; i < _pans.size(); ++i) {
        if (const LevelSettingsSO* level = LevelAt(static_cast<int>(i))) {
            _pans[i].Icon->Sprite = level->BiomeIcon;
            _pans[i].Lock->Sprite = level->BiomeIcon;
        }
    }
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp is undefined if
    // the upper bound is below the lower.
    _biomesScrollingSystem->Select(
        std::clamp(_selectedBiomeIndex, 0, std::max(0, static_cast<int>(_pans.size()) - 1)));
    _biomesScrollingSystem->Start();
    // Subscribed after Select and Start, so a change they raise at once does not reach these
    // handlers; the page's state was already set directly above.
    _wires.Add(_playButton->OnClick.Subscribe([this] { LoadGame(); }));
    _wires.Add(
        _biomesScrollingSystem->OnSelectedPageChanged.Subscribe([this](int page) { SelectBiome(page); }));
    _wires.Add(_biomesScrollingSystem->OnScrollingChanged.Subscribe([this](bool s) { SetBiomeInfo(s); }));
}

// Indices count from 0 and the texts from 1: index 2 reads "3." and, while index 1 is not won,
// asks the player to win level 2. An index without a level leaves the old texts in place.
void BattleState::ShowLevelInfo(int index) {
    const LevelSettingsSO* level = LevelAt(index);
    if (!level)
        return;
    _biomeName->SetText(std::to_string(index + 1) + ". " + level->BiomeData.Name);
    std::string waves = "Waves: " + std::to_string(level->Waves.size());
    // A dimmed play button alone does not say why the level cannot be played.
    if (index > 0 && !IsCompleted(index - 1))
        waves += " · win level " + std::to_string(index) + " to open it";
    _wavesCount->SetText(waves);
}

void BattleState::Start() {
    if (!_save || !_save->ShowNewBiomeAnimation)
        return;
    // Cleared before the animation starts, so the unlock plays once per newly opened biome and not
    // on each visit.
    _save->ShowNewBiomeAnimation = false;
    DisablePlayButton();
    const int page = _biomesScrollingSystem->SelectedPage();
    if (page < 0 || static_cast<std::size_t>(page) >= _pans.size())
        return;
    Engine::UIImage& lock = *_pans[static_cast<std::size_t>(page)].Lock;
    // SetUp has already uncovered this page, so the lock is put back at full alpha to have
    // something to fade.
    lock.Tint.A = 1.0f;
    // The completion handler enables the play button without checking the selection again, so the
    // player must not be able to scroll to another page during the fade.
    SetBlock(true);
    Engine::UITweens::Fade(Context().Tweens, lock, 0.0f, UnlockAnimationTime, Engine::Clock::Real)
        .OnComplete([this] {
            EnablePlayButton();
            SetBlock(false);
        });
}

// Chooses a page if it lies within the count and is the first one or follows a won level.
// Otherwise the button is dimmed and the selected index stays on the last playable page. With 7
// places and levels 0 and 1 won, page 2 can be chosen and page 3 cannot.
void BattleState::SelectBiome(int i) {
    if (i < _levelsCount && (i == 0 || IsCompleted(i - 1))) {
        EnablePlayButton();
        _selectedBiomeIndex = i;
    } else {
        DisablePlayButton();
    }
}

void BattleState::EnablePlayButton() {
    _playButton->Interactable = true;
    _playButton->Group->Alpha = 1.0f;
    _playButton->Group->Interactable = true;
    _playButton->Group->BlocksRaycasts = true;
}

// With raycasts off, a tap on the dimmed button goes to whatever lies beneath it.
void BattleState::DisablePlayButton() {
    _playButton->Interactable = false;
    _playButton->Group->Alpha = 0.5f;
    _playButton->Group->Interactable = false;
    _playButton->Group->BlocksRaycasts = false;
}

void BattleState::SetBlock(bool isBlocked) {
    _blockCanvas->SetActive(isBlocked);
}

// Shrinks the name and wave count away while the carousel moves, then fills in the new page's
// texts and grows them back once it stops.
void BattleState::SetBiomeInfo(bool isScrolling) {
    // Scrolling can start again before the last animation ends; killing both tweens keeps two of
    // them from driving the same scale.
    _nameTween.Kill();
    _wavesTween.Kill();
    float target = 0.0f;
    if (!isScrolling) {
        const int p = _biomesScrollingSystem->SelectedPage();
        const int configured = _levelsSettings ? static_cast<int>(_levelsSettings->Levels.size()) : 0;
        if (p >= configured && _save && p > _save->GetLastOpenedLevel()) {
            _biomeName->SetText(std::to_string(p + 1) + ". ???");
            _wavesCount->SetText("Waves: ???");
        } else {
            ShowLevelInfo(p);
        }
        target = 1.0f;
    }
    auto& tweens = Context().Tweens;
    _nameTween =
        Engine::UITweens::Scale(tweens, *_biomeName, target, BiomeInfoAnimationTime, Engine::Clock::Real);
    _wavesTween =
        Engine::UITweens::Scale(tweens, *_wavesCount, target, BiomeInfoAnimationTime, Engine::Clock::Real);
}

void BattleState::LoadGame() {
    Core::App& app = Context();
    if (_save)
        _save->LastPlayedLevelIndex = _selectedBiomeIndex;
    // The match's seed is the moment Play was pressed; it is set when the battle loads, so the
    // opponent search's draws in between do not change the match.
    const auto seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(app.Now().Ticks) & 0xffffffffu);
    // Captures the app and the seed but not this page, because the opponent search may call it
    // later.
    auto load = [&app, seed] {
        app.Random.Seed(seed);
        app.Scenes().LoadSceneSwitch(Core::SceneSystem::GAME_SCENE, Core::SceneTypes::LevelScene,
                                     Core::LoadScreens::FadeInOut);
    };
    // A menu canvas decides whether a search comes first; with no such canvas the battle loads
    // directly.
    if (auto* menu = app.UI().GetCanvas<MainMenuCanvas>())
        menu->ShowSearchOpponentWindow(std::move(load));
    else
        load();
}

namespace {

struct BarButtonLook {
    MenuButton Button;
    const char* Name;
    const char* Label;
    const char* Icon;
};
// The order here is the order in which the buttons are added to the bar. The first row is also
// what BarButton falls back to.
constexpr BarButtonLook BarButtons[] = {
    {MenuButton::Shop, "ShopButton", "Shop", "currency_hard"},
    {MenuButton::Collection, "CollectionButton", "Cards", "icon_cards"},
    {MenuButton::Battle, "BattleButton", "Battle", "icon_attack"},
    {MenuButton::Rating, "RatingButton", "Rating", "currency_trophy"},
    {MenuButton::History, "HistoryButton", "History", "icon_history"},
};

// Gives the popup its own child object, renames that object after the popup's element and
// registers it. Registration matters: Start raises the manager's popups above the input blocker,
// and the review prompt asks the manager whether one is open.
template <class T, class... Args>
T& AddPopup(Engine::GameObject& menu, PopupManager& popups, Args&&... args) {
    Engine::GameObject& o = menu.CreateChild("Popup");
    auto& popup = o.AddComponent<T>(std::forward<Args>(args)...);
    o.Name = popup.CanvasElement().Name;
    popups.Register(popup);
    return popup;
}

} // namespace

MainMenuCanvas::MainMenuCanvas() : UICanvasController("MainMenuCanvas") {}

// Defined here because the header only forward-declares some types held by unique_ptr, and
// deleting them needs the full types.
MainMenuCanvas::~MainMenuCanvas() = default;

// Must run before Start, which uses the bar, the layers and the panel without checking them. The
// steps depend on each other: screens before bar buttons, the tip before the bar, the experience
// manager before the panel.
void MainMenuCanvas::Build(MainMenuSetup setup) {
    _setup = std::move(setup);
    Core::App& app = Context();
    Engine::GameObject& object = Object();

    // One page per configured level; SetUp adds the won levels' pages after them, which keeps
    // pages and playable places equal in number.
    const int pages = _setup.Levels ? static_cast<int>(_setup.Levels->Levels.size()) : 0;
    Battle = &object.CreateChild("BattleState").AddComponent<BattleState>(_setup.Levels, pages);
    PresetState(Battle);
    _screens.emplace_back(MenuButton::Battle, Battle);
    // An entry for the battle button is skipped because that screen is already registered, as is
    // an entry without a builder.
    for (const MenuScreenEntry& entry : _setup.Screens)
        if (entry.Build && entry.Button != MenuButton::Battle)
            _screens.emplace_back(entry.Button, &entry.Build(object));

    // Layers above the screens, bottom to top: panel and bar, input blocker, popups, tip and flying copies.
    _overlay = &Content().Add<Engine::UIElement>("Overlay");
    _overlay->Stretch();
    _leagueTimer = &_overlay->Add<Engine::UIText>("LeagueTimer");
    _leagueTimer->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    _leagueTimer->AnchoredPosition = {0.0f, -PlayerDataPanel::Height - 50.0f};
    _leagueTimer->SizeDelta = {700.0f, 70.0f};
    _leagueTimer->FontSize = 44.0f;
    _leagueTimer->SetActive(false);
    _imageBlockRaycasts = &Content().Add<Engine::UIImage>("ImageBlockRaycasts");
    _imageBlockRaycasts->Stretch();
    _imageBlockRaycasts->Tint = Engine::Color::Clear();
    _imageBlockRaycasts->SetActive(false);
    _topLayer = &Content().Add<Engine::UIElement>("TopLayer");
    _topLayer->Stretch();

    // The bar keeps working with this tip, so it is made first; as the earlier member it is also
    // destroyed after the bar.
    _tip = std::make_unique<SimpleTipPopup>(*_topLayer, app.Tweens);
    _bottomBar = std::make_unique<BottomBar>(*_overlay, app.Tweens, *_tip);
    _bottomBar->SetMainCanvas(this);
    for (const BarButtonLook& look : BarButtons) {
        BottomBarButton& b = _bottomBar->AddButton(look.Name, look.Label, look.Icon);
        _buttons.emplace_back(look.Button, &b);
        // A button without a screen gets no state to switch to.
        if (Core::UICanvasController* screen = ScreenOf(look.Button))
            _bottomBar->SetButtonState(b, {screen, nullptr});
    }
    _bottomBar->SetMainState(BarButton(MenuButton::Battle));
    _bottomBar->SetItemsCollectionButton(BarButton(MenuButton::Collection));

    // Without a level table the manager stays null; the panel is handed that null and Start skips
    // it.
    if (_setup.PlayerLevels) {
        _xp = std::make_unique<PlayerXpManager>(*_setup.PlayerLevels, app.Cash());
        if (auto* audio = Audio::AudioManager::Instance(app.World))
            _wires.Add(audio->VoicePlayerLevelUps(*_xp));
    }
    _playerDataPanel = std::make_unique<PlayerDataPanel>(*_overlay, app, _popups, app.Users(), _xp.get());

    auto& profile = AddPopup<PlayerProfilePopup>(object, _popups, app.Users(), app.OnTextInput);
    (void)profile;
    AddPopup<LevelUpPopup>(object, _popups);
    auto& settings = AddPopup<SettingsPopup>(object, _popups, _setup.DataFolder, _setup.SaveTransfer);
    auto& confirm = AddPopup<ConfirmPopup>(object, _popups, SettingsPopup::ResetQuestion, "Reset", "Cancel");
    settings.SetConfirmPopup(confirm);
    _wires.Add(_playerDataPanel->SettingsButton().OnClick.Subscribe([&settings] { settings.Show(); }));
    _reminderPopup = &AddPopup<ReminderPopup>(object, _popups);
    _reviewPopup = &AddPopup<ReviewPopup>(object, _popups);
    _buttomBarFeatureUnlocked = &AddPopup<ButtomBarUnlockedFeaturePopup>(object, _popups, *_topLayer);
    _buttomBarFeatureUnlocked->Object().AddComponent<Core::CanvasGroupAlphaTransition>();
    // The announcement reuses the bar button's sprite and icon, so this entry has to come after
    // the buttons are made.
    if (Core::UICanvasController* collection = ScreenOf(MenuButton::Collection)) {
        BottomBarButton& b = BarButton(MenuButton::Collection);
        _buttomBarFeatureUnlocked->BottomBarUnlocks.push_back(
            {collection,
             b.Icon().Sprite,
             {240.0f, 240.0f},
             "Your card collection is open: upgrade your towers there!",
             &b.Icon()});
    }

    // Both hooks are optional and may also return null; later code checks the stored pointers, not
    // the hooks.
    if (_setup.League)
        _leagueState = _setup.League(object);
    if (_setup.Search)
        _searchOpponentWindow = _setup.Search(object);
}

Core::UICanvasController* MainMenuCanvas::ScreenOf(MenuButton button) const {
    for (const auto& [b, screen] : _screens)
        if (b == button)
            return screen;
    return nullptr;
}

// Unlike ScreenOf this never reports a miss: an unknown button yields the first one. The list must
// not be empty, so call it only after Build has added the buttons.
BottomBarButton& MainMenuCanvas::BarButton(MenuButton button) const {
    for (const auto& [b, element] : _buttons)
        if (b == button)
            return *element;
    return *_buttons.front().second;
}

bool MainMenuCanvas::IsInputBlocked() const {
    return _imageBlockRaycasts->IsActiveSelf();
}

// Sibling order is drawing order, so each SetAsLastSibling call puts its element above those
// raised before it. Swapping the blocker and the popups would leave open popups unable to take
// input.
void MainMenuCanvas::Start() {
    Core::App& app = Context();
    // The popups lie above the panel, the bar and the blocker; the tip and flying copies above all.
    _overlay->SetAsLastSibling();
    _imageBlockRaycasts->SetAsLastSibling();
    for (Core::UIPopup* popup : _popups.Popups())
        popup->CanvasElement().SetAsLastSibling();
    _topLayer->SetAsLastSibling();

    SaveData& save = app.Save().Data();
    _bottomBar->SetItemsCollectionButtonLockState(save.CollectionUnlocked);
    _bottomBar->Start();
    // The mark needs the collection's own change event and check, so another kind of screen behind
    // this button gets none.
    if (auto* collection = dynamic_cast<CollectionUI*>(ScreenOf(MenuButton::Collection))) {
        BottomBarButton& button = BarButton(MenuButton::Collection);
        _collectionMark = std::make_unique<Tutorials::AttentionMark>(
            button.Element(),
            Tutorials::AttentionTarget{&collection->OnAttentionNeedChange, [this, collection] {
                                           return Context().Save().Data().CollectionUnlocked &&
                                                  collection->IsAttentionNeeded();
                                       }});
        // The runner holds a plain pointer to the mark, which the canvas owns; the mark is
        // declared before the runner and so outlives it.
        _attention.TopAttentionObjects = {_collectionMark.get()};
        // No mark on the screen that is shown.
        _markOnBar = _bottomBar->OnClick.Subscribe([this, &button](BottomBarButton& b) {
            &b == &button ? _collectionMark->HideTemporary() : _collectionMark->ShowTemporary();
        });
    }
    _attention.Run();
    _playerDataPanel->Start();
    if (_xp)
        _xp->Start();

    app.Timing().ResetTimeToDefault();
    app.Cash();
    SetupPopups();
    SetupLeagueTimer();
    save.LastOnlineTime = app.Now();
}

void MainMenuCanvas::OnDestroy() {
    KillCancellationToken();
    UICanvasController::OnDestroy();
}

// Ends the popup sequence and a pending feature popup delay, as both are bound to this lifetime.
// The flag is reset here because a cancelled coroutine never reaches the line that clears it.
void MainMenuCanvas::KillCancellationToken() {
    _cts.End();
    _sequenceRunning = false;
}

void MainMenuCanvas::SetupPopups() {
    // Ending the earlier run first means a repeated call restarts the sequence instead of running
    // two side by side.
    KillCancellationToken();
    _sequenceRunning = true;
    GetWorld().GetScheduler().Start(_cts, PopupSequence());
}

// Shows one league popup and finishes when it reports that it closed. Needs a league;
// PopupSequence checks for one first.
Engine::Task MainMenuCanvas::WaitLeague(bool seasonEnd) {
    // The flag is shared because the popup may hold the callback after a cancelled coroutine's
    // frame, with its locals, is gone.
    auto closed = std::make_shared<bool>(false);
    auto done = [closed] { *closed = true; };
    if (seasonEnd)
        _leagueState->ShowSeasonEnd(done);
    else
        _leagueState->ShowAfterMatch(done);
    while (!*closed)
        co_await Engine::NextFrame();
}

Engine::Task MainMenuCanvas::ShowDueReminders() {
    Platform::IInGamePrompts* prompts = Context().Device().Prompts();
    if (!prompts)
        co_return;
    const std::vector<Platform::Notification> due = prompts->TakeDueNotifications();
    for (const Platform::Notification& reminder : due) {
        // A new flag for each reminder, so a late callback from one cannot end the wait for the
        // next. Three due reminders thus show as three popups in turn.
        auto closed = std::make_shared<bool>(false);
        _reminderPopup->SetResultCallback([closed](Core::PopupResults) { *closed = true; });
        _reminderPopup->Show(reminder);
        while (!*closed)
            co_await Engine::NextFrame();
    }
}

Engine::Task MainMenuCanvas::PopupSequence() {
    co_await ShowDueReminders();
    if (_leagueState)
        co_await WaitLeague(_leagueState->CheckLeagueFinish());
    co_await _playerDataPanel->TryShowLevelUpPopup();
    // Not awaited: it only schedules its popup, and the sequence goes on meanwhile.
    TryShowNewFeaturePopup();
    if (!_leagueState) {
        _sequenceRunning = false;
        co_return;
    }
    // With a league the coroutine never returns by itself; it checks for the season's end each
    // frame until the lifetime is ended.
    for (;;) {
        while (!_leagueState->CheckLeagueFinish())
            co_await Engine::NextFrame();
        co_await WaitLeague(true);
    }
}

void MainMenuCanvas::TryShowNewFeaturePopup() {
    // The game starts in this menu, so the collection opens on the first visit after a battle, when
    // the first match rewards bring card parts to spend, not before the player has seen a tower.
    const SaveData& save = Context().Save().Data();
    // A save without analytics data counts as one with no games played.
    if (!save.CollectionUnlocked && save.AnalyticsData && save.AnalyticsData->GamesPlayedCount > 0)
        ShowCollectionFeaturePopup();
}

void MainMenuCanvas::ShowCollectionFeaturePopup() {
    // Nothing to announce until the collection has its screen.
    Core::UICanvasController* collection = ScreenOf(MenuButton::Collection);
    if (!collection)
        return;
    // Input is blocked before the delay, so the player cannot open something else in that half
    // second. The popup lies above the blocker and stays usable; closing it lifts the block.
    SetImageBlockRaycasts(true);
    GetWorld().GetScheduler().Delay(_cts, FeaturePopupDelay, Engine::Clock::Real, [this, collection] {
        _buttomBarFeatureUnlocked->SetTargetBarButtonCanvas(collection);
        _buttomBarFeatureUnlocked->Show([this](Core::PopupResults r) { OnCardsUnlockedPopupCloseFull(r); });
    });
}

// Any way of closing the popup unlocks the collection, so the result is ignored. The unlock flag
// is set before the mark's Init because the mark's condition reads it, and it is saved at once so
// that the announcement does not come again.
void MainMenuCanvas::OnCardsUnlockedPopupCloseFull(Core::PopupResults) {
    Core::App& app = Context();
    app.Save().Data().CollectionUnlocked = true;
    app.Save().SaveData();
    _bottomBar->SetItemsCollectionButtonLockState(true);
    if (_collectionMark)
        _collectionMark->Init();
    SetImageBlockRaycasts(false);
}

// Also holds back the review prompt, which checks IsInputBlocked.
void MainMenuCanvas::SetImageBlockRaycasts(bool blocked) {
    _imageBlockRaycasts->SetActive(blocked);
}

// The callback must not be empty: without a search window it is called right here, and an empty
// std::function throws.
void MainMenuCanvas::ShowSearchOpponentWindow(std::function<void()> callback) {
    if (_searchOpponentWindow)
        _searchOpponentWindow->Show(std::move(callback));
    else
        callback();
}

void MainMenuCanvas::SetupLeagueTimer() {
    _leagueTimer->SetActive(false);
    // A negative end time means that no countdown runs; Update tests for it.
    _leagueTimerEnd = -1.0;
    if (!_leagueState || !Context().Save().Data().MenuTutorialComplete)
        return;
    const double left = _leagueState->SecondsLeft();
    // Written as a negated range so that NaN is refused too. Whether to show the countdown is
    // decided by this call alone; Update only advances one already started.
    if (!(left > 0.0 && left < LeagueTimerMaxSeconds))
        return;
    const double now = GetWorld().GetScheduler().GetTime().RealTime();
    // The end is kept as a point in real time, so the remaining time does not drift with the
    // refreshes. With 125.4 seconds left at time 50, the end is 175.4 and the text starts from
    // 126, rounded up.
    _leagueTimerEnd = now + left;
    _leagueTimerRefresh = now;
    _leagueTimer->SetActive(true);
    _leagueTimer->SetText("Season ends in " +
                          Core::TimeManager::FormatTime00x00(static_cast<int>(std::ceil(left))));
}

void MainMenuCanvas::Update() {
    // Comes before the early returns below, so the prompt is checked even when no countdown runs.
    TryShowReviewPrompt();
    if (_leagueTimerEnd < 0.0)
        return;
    const double now = GetWorld().GetScheduler().GetTime().RealTime();
    if (now >= _leagueTimerEnd) {
        _leagueTimer->SetActive(false);
        _leagueTimerEnd = -1.0;
        return;
    }
    // Rewrites the text only after more than a second has passed. Refreshed at 50.0, it changes
    // next at about 51.02, when 124.38 seconds are left and 125 is shown.
    if (now - _leagueTimerRefresh <= 1.0)
        return;
    _leagueTimerRefresh = now;
    _leagueTimer->SetText("Season ends in " + Core::TimeManager::FormatTime00x00(
                                                  static_cast<int>(std::ceil(_leagueTimerEnd - now))));
}

void MainMenuCanvas::TryShowReviewPrompt() {
    // The device's review prompt waits for a quiet menu: no popup open, nothing flying.
    Platform::IInGamePrompts* prompts = Context().Device().Prompts();
    // This runs each frame; once the prompt is open it counts as the active popup, which stops it
    // from being shown again.
    if (!prompts || !prompts->IsReviewWanted() || _popups.GetActivePopup() || IsInputBlocked())
        return;
    _reviewPopup->SetResultCallback([prompts](Core::PopupResults) { prompts->ReviewClosed(); });
    _reviewPopup->Show();
}

// Build is a separate step after AddComponent because it needs the component's object and context,
// which the constructor does not use.
MainMenuCanvas& BuildMainMenuCanvas(Engine::GameObject& parent, MainMenuSetup setup) {
    Engine::GameObject& object = parent.CreateChild("MainMenuCanvas");
    auto& canvas = object.AddComponent<MainMenuCanvas>();
    object.AddComponent<Core::CanvasGroupAlphaTransition>();
    canvas.Build(std::move(setup));
    return canvas;
}

} // namespace Game::UI
