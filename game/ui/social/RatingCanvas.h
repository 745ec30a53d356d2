#pragma once
// RatingCanvas: the main menu's rating screen, two tabs over two sub-screens. LeagueState is the
// season's table (30 places, the promotion and relegation bands, the podium rewards and the time
// left); LeaderboardGlobalState is the global board of every simulated user. Both show a window of
// rows that the arrows page through, starting around the player, whose row is highlighted and pinned
// to the window's edge when it lies outside. Only the view lives here; the rules are game/social.
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"
#include "game/core/UIPopup.h"
#include "game/ui/social/SocialWidgets.h"

#include <memory>
#include <vector>

namespace Game::Social {
struct LeaguesSettingsSO;
struct UsersConfigSO;
} // namespace Game::Social

namespace Game::UI {

// What the rating screens read; the application's content outlives them.
struct SocialScreenContent {
    const Social::LeaguesSettingsSO* Leagues = nullptr;
    const Social::UsersConfigSO* Users = nullptr;
};

// One place of a board: the user on it (the player's own record for the player).
struct BoardPlace {
    const UserData* User = nullptr;
    int Place = 0;
    int Score = 0;
    bool IsPlayer = false;
};

// A window of rows over a board's places.
class BoardWindow {
public:
    static constexpr int VisibleRows = 12;

    void Build(Engine::UIElement& parent, float top);
    // Shows the places from `first` (0-based index into places), the player pinned when outside.
    void Show(const std::vector<BoardPlace>& places, int first, int playerIndex,
              const Social::UsersConfigSO& users, bool capPlaceAt100,
              const std::function<void(LeaderboardUserInfo&, const BoardPlace&)>& decorate);
    const std::vector<LeaderboardUserInfo>& Rows() const { return _rows; }
    // The picture beside every score (a trophy unless told otherwise).
    void SetScoreIcon(const std::string& sprite);
    // The row the player is shown in, -1 when none.
    int PlayerRow() const { return _playerRow; }
    bool PlayerPinned() const { return _pinned; }

private:
    std::vector<LeaderboardUserInfo> _rows;
    int _playerRow = -1;
    bool _pinned = false;
};

// LeagueTipPopup: what a league season is, in a few lines; shown once per saved game on the first
// visit of the league screen, and whenever its shield is tapped.
class LeagueTipPopup : public Core::UIPopup {
public:
    LeagueTipPopup();
    Engine::UIText& Body() const { return *_body; }

protected:
    void Awake() override;

private:
    Engine::UIText* _body;
};

class LeagueState : public Core::UICanvasController {
public:
    explicit LeagueState(SocialScreenContent content);

    LeagueTipPopup* Tip = nullptr;

    // Fills the screen from the saved season and the trophies (every time it becomes active).
    void Init();
    void Scroll(int rows);

    const std::vector<BoardPlace>& Places() const { return _places; }
    int PlayerPlace() const { return _playerPlace; }
    int FirstVisible() const { return _first; }
    const BoardWindow& Window() const { return _window; }
    Engine::UIText& LeagueName() const { return *_leagueName; }
    Engine::UIButton& LeagueIcon() const { return *_leagueIcon; }
    Engine::UIText& TimeLeft() const { return *_timeLeft; }
    Engine::UIButton& UpButton() const { return *_up; }
    Engine::UIButton& DownButton() const { return *_down; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Redraw();

    SocialScreenContent _content;
    std::vector<BoardPlace> _places;
    std::shared_ptr<UserData> _playerView;
    int _playerPlace = 0;
    int _first = 0;
    int _shownSeconds = -1;
    BoardWindow _window;
    Engine::UIText* _leagueName;
    Engine::UIButton* _leagueIcon;
    Engine::UIText* _timeLeft;
    Engine::UIText* _zones;
    Engine::UIButton* _up;
    Engine::UIButton* _down;
    Engine::SubscriptionSet _wires;
};

class LeaderboardGlobalState : public Core::UICanvasController {
public:
    explicit LeaderboardGlobalState(SocialScreenContent content);

    void Init();
    void Scroll(int rows);

    const std::vector<BoardPlace>& Places() const { return _places; }
    int PlayerPlace() const { return _playerPlace; }
    int FirstVisible() const { return _first; }
    const BoardWindow& Window() const { return _window; }
    Engine::UIText& Title() const { return *_title; }

protected:
    void OnEnable() override;

private:
    void Redraw();

    SocialScreenContent _content;
    std::vector<BoardPlace> _places;
    int _playerPlace = 0;
    int _first = 0;
    BoardWindow _window;
    Engine::UIText* _title;
    Engine::UIButton* _up;
    Engine::UIButton* _down;
    Engine::SubscriptionSet _wires;
};

class RatingCanvas : public Core::UICanvasController {
public:
    RatingCanvas();

    LeagueState* League = nullptr;
    LeaderboardGlobalState* Global = nullptr;
    LeagueTipPopup* Tip = nullptr;
    Engine::UIButton* LeagueTab = nullptr;
    Engine::UIButton* GlobalTab = nullptr;

    // Switches to the tab's sub-screen; the selected tab does nothing.
    void SelectTab(Engine::UIButton& tab);
    bool IsSelected(const Engine::UIButton& tab) const { return _selected == &tab; }

    void InitReferences() override;

private:
    Engine::UIButton* _selected = nullptr;
    Engine::SubscriptionSet _wires;
};

// The rating screen as a child of `parent`, hidden, with the league tab selected; EnableCanvas(true)
// (or the menu switching to it as a state) shows it.
RatingCanvas& BuildRatingCanvas(Engine::GameObject& parent, SocialScreenContent content);

} // namespace Game::UI
