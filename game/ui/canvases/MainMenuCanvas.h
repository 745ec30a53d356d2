#pragma once
// MainMenuCanvas: the main menu, the hub between battles. Its sub-screens are states switched by the
// bottom bar: the battle page always, the others (collection, rating...) as the menu's set-up hands
// them in; a bar button without a screen says it opens later. Over the screens lie the player's panel
// (with the settings gear) and the bar, and above them the menu's popups, registered with its popup
// manager. When the canvas starts it resets the time scale, runs its popup sequence (the reminders
// that came due while the game was closed, on a device without a tray; the league's season end or
// after-match popup, the level-up reward, the collection's unlock announcement, then a
// watch for the season's end for as long as the menu lives), starts the league countdown and stamps
// the visit's time. Destroying the menu cancels the sequence. A review prompt the device asks the
// game to show opens once no other popup is open.
//
// BattleState is the battle page: the biome carousel with each biome's name and wave count, the
// locks of the biomes not yet reached, and the play button, which goes through the opponent search
// (when the menu has one) to the selected level's battle.
// The menu scene's set-up hands the canvas to the canvas manager; BuildMainMenuCanvas makes the tree.
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"
#include "game/tutorial/Attention.h"
#include "game/ui/canvases/BiomeCarousel.h"
#include "game/ui/menu/BottomBar.h"
#include "game/ui/menu/MenuHooks.h"
#include "game/ui/menu/PopupManager.h"
#include "game/ui/menu/SettingsPopup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game {
struct GlobalLevelsSettingsSO;
struct LevelSettingsSO;
struct PlayerXpConfigSO;
struct SaveData;
class PlayerXpManager;
} // namespace Game

namespace Game::UI {

class BattleState : public Core::UICanvasController {
public:
    // `pagesInScene` biome pages are placed before the set-up adds the won levels' pages.
    BattleState(const GlobalLevelsSettingsSO* levelsSettings, int pagesInScene);

    float BiomeInfoAnimationTime = 0.25f;
    float UnlockAnimationTime = 1.0f;

    void SelectBiome(int biomeIndex);
    void SetBiomeInfo(bool isScrolling);
    void EnablePlayButton();
    void DisablePlayButton();
    void SetBlock(bool isBlocked);
    void LoadGame();

    void InitReferences() override;

    int LevelsCount() const { return _levelsCount; }
    int SelectedBiomeIndex() const { return _selectedBiomeIndex; }
    BiomeCarousel& Carousel() { return *_biomesScrollingSystem; }
    const std::vector<BiomePage>& Pans() const { return _pans; }
    Engine::UIButton& PlayButton() const { return *_playButton; }
    bool IsPlayButtonEnabled() const { return _playButton->Interactable; }
    Engine::UIText& BiomeName() const { return *_biomeName; }
    Engine::UIText& WavesCount() const { return *_wavesCount; }
    bool IsBlocked() const { return _blockCanvas->IsActiveSelf(); }

protected:
    void Start() override;

private:
    const LevelSettingsSO* LevelAt(int index) const;
    bool IsCompleted(int level) const;
    void ShowLevelInfo(int index);
    void SetUp();

    const GlobalLevelsSettingsSO* _levelsSettings;
    Engine::UIButton* _playButton;
    Engine::UIImage* _blockCanvas;
    Engine::UIText* _biomeName;
    Engine::UIText* _wavesCount;
    std::unique_ptr<BiomeCarousel> _biomesScrollingSystem;
    std::vector<BiomePage> _pans;
    int _levelsCount = 0;
    Engine::Tween _nameTween;
    Engine::Tween _wavesTween;
    SaveData* _save = nullptr;
    int _selectedBiomeIndex = 0;
    bool _setUp = false;
    Engine::SubscriptionSet _wires;
};

// The bottom bar's buttons, left to right.
enum class MenuButton { Shop, Collection, Battle, Rating, History };

// A sub-screen of the menu behind a bar button, built as a state on the menu canvas's object.
struct MenuScreenEntry {
    MenuButton Button = MenuButton::Battle;
    std::function<Core::UICanvasController&(Engine::GameObject& menu)> Build;
};

struct MainMenuSetup {
    const GlobalLevelsSettingsSO* Levels = nullptr;
    // The player-level table; none: no level, experience bar or level rewards.
    const PlayerXpConfigSO* PlayerLevels = nullptr;
    // Shown on the settings screen.
    std::string DataFolder;
    // Where the player cannot reach the data folder (a browser): the save file handed out and taken in
    // by the settings screen's buttons instead of the folder shown.
    SaveFileTransfer SaveTransfer;
    // The screens of the bar's buttons other than the battle page's; a button without one is not open yet.
    std::vector<MenuScreenEntry> Screens;
    // Made on the menu canvas's object; none: no league steps, Play loads the battle at once.
    std::function<MenuLeagueSteps*(Engine::GameObject& menu)> League;
    std::function<MenuOpponentSearch*(Engine::GameObject& menu)> Search;
};

class SimpleTipPopup;
class PlayerDataPanel;
class ReminderPopup;
class ReviewPopup;
class ButtomBarUnlockedFeaturePopup;

class MainMenuCanvas : public Core::UICanvasController {
public:
    static constexpr float FeaturePopupDelay = 0.5f;
    static constexpr double LeagueTimerMaxSeconds = 3600.0;

    MainMenuCanvas();
    ~MainMenuCanvas() override;

    BattleState* Battle = nullptr;

    void SetupPopups();
    void TryShowNewFeaturePopup();
    void ShowCollectionFeaturePopup();
    void OnCardsUnlockedPopupCloseFull(Core::PopupResults result);
    void SetImageBlockRaycasts(bool blocked);
    void ShowSearchOpponentWindow(std::function<void()> callback);
    void SetupLeagueTimer();
    void KillCancellationToken();

    PopupManager& Popups() { return _popups; }
    BottomBar& Bar() const { return *_bottomBar; }
    // The collection button's attention mark; null without a collection screen.
    const Tutorials::AttentionMark* CollectionMark() const { return _collectionMark.get(); }
    SimpleTipPopup& Tip() const { return *_tip; }
    PlayerDataPanel& Panel() const { return *_playerDataPanel; }
    ButtomBarUnlockedFeaturePopup& FeatureUnlocked() const { return *_buttomBarFeatureUnlocked; }
    ReminderPopup& Reminder() const { return *_reminderPopup; }
    ReviewPopup& Review() const { return *_reviewPopup; }
    PlayerXpManager* Xp() const { return _xp.get(); }
    MenuLeagueSteps* League() const { return _leagueState; }
    // The sub-screen of a bar button, or none.
    Core::UICanvasController* ScreenOf(MenuButton button) const;
    BottomBarButton& BarButton(MenuButton button) const;
    bool IsInputBlocked() const;
    Engine::UIText& LeagueTimer() const { return *_leagueTimer; }
    // The popup sequence is still running (its forever part included).
    bool IsSequenceRunning() const { return _sequenceRunning; }

protected:
    void Start() override;
    void Update() override;
    // A menu taken out of play (its scene left) ends its sequence at once; its object is freed later.
    void OnDisable() override { KillCancellationToken(); }
    void OnDestroy() override;

private:
    friend MainMenuCanvas& BuildMainMenuCanvas(Engine::GameObject&, MainMenuSetup);
    void Build(MainMenuSetup setup);
    Engine::Task PopupSequence();
    Engine::Task ShowDueReminders();
    void TryShowReviewPrompt();
    Engine::Task WaitLeague(bool seasonEnd);

    MainMenuSetup _setup;
    PopupManager _popups;
    Engine::UIElement* _overlay = nullptr;
    Engine::UIImage* _imageBlockRaycasts = nullptr;
    Engine::UIElement* _topLayer = nullptr;
    Engine::UIText* _leagueTimer = nullptr;
    std::unique_ptr<SimpleTipPopup> _tip;
    std::unique_ptr<BottomBar> _bottomBar;
    // The collection button's mark: some card can be upgraded.
    std::unique_ptr<Tutorials::AttentionMark> _collectionMark;
    Tutorials::AttentionSystemRunner _attention;
    Engine::Subscription _markOnBar;
    std::unique_ptr<PlayerXpManager> _xp;
    std::unique_ptr<PlayerDataPanel> _playerDataPanel;
    ButtomBarUnlockedFeaturePopup* _buttomBarFeatureUnlocked = nullptr;
    ReminderPopup* _reminderPopup = nullptr;
    ReviewPopup* _reviewPopup = nullptr;
    MenuLeagueSteps* _leagueState = nullptr;
    MenuOpponentSearch* _searchOpponentWindow = nullptr;
    std::vector<std::pair<MenuButton, BottomBarButton*>> _buttons;
    std::vector<std::pair<MenuButton, Core::UICanvasController*>> _screens;
    double _leagueTimerEnd = -1.0;
    double _leagueTimerRefresh = 0.0;
    bool _sequenceRunning = false;
    Engine::SubscriptionSet _wires;
    Engine::Lifetime _cts;
};

MainMenuCanvas& BuildMainMenuCanvas(Engine::GameObject& parent, MainMenuSetup setup);

} // namespace Game::UI
