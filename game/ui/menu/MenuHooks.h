#pragma once
// MenuHooks: what the main menu asks of the league screens and of the opponent search. Those live in
// game/ui/social and are built beside the menu; the menu's set-up hands them to the canvas, which only
// knows these two faces. Without them the menu skips its league steps and Play loads the battle at once.
#include <functional>

namespace Game::UI {

class MenuLeagueSteps {
public:
    virtual ~MenuLeagueSteps() = default;
    // True when the season on the game's clock is over.
    virtual bool CheckLeagueFinish() = 0;
    // The season-end popup; onClosed runs once, when the player has closed it.
    virtual void ShowSeasonEnd(std::function<void()> onClosed) = 0;
    // The after-match league or leaderboard popup; onClosed runs at once when there is nothing to show.
    virtual void ShowAfterMatch(std::function<void()> onClosed) = 0;
    // Seconds left in the running season, never negative (the menu's league countdown).
    virtual double SecondsLeft() const = 0;
};

class MenuOpponentSearch {
public:
    virtual ~MenuOpponentSearch() = default;
    // Shows the search; onFound runs once, after the opponent is chosen and stored in the save.
    virtual void Show(std::function<void()> onFound) = 0;
};

} // namespace Game::UI
