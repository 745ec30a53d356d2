#pragma once
// MenuSocial: the league and opponent-search faces the main menu asks for (MenuHooks.h), with the
// popups and the search window they show. When the menu scene sets up it applies the time away
// (the league's offline gains, the global board's steps) and then records the visit.
#include "engine/scene/GameObject.h"
#include "game/ui/menu/MenuHooks.h"
#include "game/ui/social/LeaguePopups.h"
#include "game/ui/social/SearchOpponentWindow.h"

namespace Game::Core {
class App;
}

namespace Game::UI {

class MenuSocial : public Engine::Component, public MenuLeagueSteps, public MenuOpponentSearch {
public:
    MenuSocial(LeaderboardPopup& afterMatch, LeagueFinishedPopup& seasonEnd, SearchOpponentWindow& search,
               SocialScreenContent content);

    bool CheckLeagueFinish() override;
    void ShowSeasonEnd(std::function<void()> onClosed) override;
    void ShowAfterMatch(std::function<void()> onClosed) override;
    double SecondsLeft() const override;
    void Show(std::function<void()> onFound) override;

    LeaderboardPopup& AfterMatchPopup() const { return _afterMatch; }
    LeagueFinishedPopup& SeasonEndPopup() const { return _seasonEnd; }
    SearchOpponentWindow& SearchWindow() const { return _search; }
    const Social::TimeAwayResult& TimeAway() const { return _timeAway; }

protected:
    void Awake() override;
    void Start() override;

private:
    const Social::LeagueData* CurrentLeague() const;

    LeaderboardPopup& _afterMatch;
    LeagueFinishedPopup& _seasonEnd;
    SearchOpponentWindow& _search;
    SocialScreenContent _content;
    Social::TimeAwayResult _timeAway;
};

// The component and its popups and search window below `parent`, reading the application's
// league ladder and simulated users.
MenuSocial& BuildMenuSocial(Core::App& app, Engine::GameObject& parent);

} // namespace Game::UI
