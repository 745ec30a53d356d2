#pragma once
// The two league popups of the main menu. LeaderboardPopup, after a match that moved the player's
// place: the board around the player, whose row lifts, climbs (or drops) from its old place to its
// new one while its place and score count, and settles; then the close button shows.
// LeagueFinishedPopup, once a season is over: settles it when shown (rewards paid at once, the
// league moved, a new season), then shows the place, the podium and the result.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/core/UIPopup.h"
#include "game/social/LeagueSeason.h"
#include "game/ui/social/RatingCanvas.h"
#include "game/ui/social/SocialWidgets.h"

#include <functional>
#include <vector>

namespace Game::UI {

class LeaderboardPopup : public Core::UIPopup {
public:
    static constexpr int WindowRows = 8;

    explicit LeaderboardPopup(SocialScreenContent content);

    float PlayerMoveDuration = 1.0f;
    float PlayerScaleUpDownDuration = 0.35f;
    float PlayerScaleUpCoef = 1.1f;
    float StartDelay = 0.3f;

    // Shows the move; onClosed runs once when the player closes the popup.
    void Open(const Social::LeagueMove& move, std::function<void()> onClosed);

    // What the player's row shows now.
    int ShownPlace() const { return _shownPlace; }
    int ShownScore() const { return _shownScore; }
    bool Finished() const { return _phase == Phase::Done; }
    const Social::LeagueMove& Move() const { return _move; }
    const std::vector<LeaderboardUserInfo>& Rows() const { return _rows; }
    Engine::UIButton& CloseButton() const { return *_close; }
    Engine::UIText& LeagueName() const { return *_leagueName; }
    Engine::UIText& Headline() const { return *_headline; }
    Engine::UIText& Gain() const { return *_gain; }

    void InitReferences() override;

protected:
    void Awake() override;
    void Update() override;
    void OnPlayerCloseClicked() override;

private:
    enum class Phase { Idle, Waiting, ScaleUp, Moving, ScaleDown, Done };
    void Draw();

    SocialScreenContent _content;
    Social::LeagueMove _move;
    std::function<void()> _onClosed;
    Phase _phase = Phase::Idle;
    float _t = 0.0f;
    int _shownPlace = 0;
    int _shownScore = 0;
    float _playerScale = 1.0f;
    std::vector<LeaderboardUserInfo> _rows;
    Engine::UIText* _leagueName;
    Engine::UIText* _timeLeft;
    Engine::UIText* _headline;
    Engine::UIImage* _leagueIcon;
    Engine::UIText* _gain;
    Engine::UIButton* _close;
};

class LeagueFinishedPopup : public Core::UIPopup {
public:
    explicit LeagueFinishedPopup(SocialScreenContent content);

    // Raised whenever the popup is hidden.
    Engine::Event<> OnLeagueFinished;

    // Settles the season on the game's clock and shows its result; onClosed runs once when the
    // player has closed the popup.
    void Open(std::function<void()> onClosed);

    const Social::SeasonEndResult& Result() const { return _result; }
    Engine::UIText& Headline() const { return *_headline; }
    Engine::UIText& ResultText() const { return *_resultText; }
    Engine::UIText& RewardText() const { return *_rewardText; }
    Engine::UIButton& ContinueButton() const { return *_continue; }
    const std::vector<LeaderboardUserInfo>& Podium() const { return _podium; }

    void InitReferences() override;

protected:
    void Awake() override;
    void OnPlayerCloseClicked() override;

private:
    SocialScreenContent _content;
    Social::SeasonEndResult _result;
    std::function<void()> _onClosed;
    std::shared_ptr<UserData> _playerView;
    Engine::UIText* _headline;
    Engine::UIImage* _leagueIcon;
    Engine::UIText* _placeText;
    Engine::UIText* _resultText;
    Engine::UIText* _rewardText;
    Engine::UIImage* _rewardIcon;
    std::vector<LeaderboardUserInfo> _podium;
    Engine::UIButton* _continue;
};

} // namespace Game::UI
