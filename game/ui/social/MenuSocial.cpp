/*
 * Connects the main menu's league steps and opponent search to the saved season, the clock and
 * three windows built below the same object. Questions about the season go through one lookup,
 * which yields null when there is no ladder or no saved season. Showing hands the menu's callback
 * to a window; the after-match step runs it at once when there is nothing to show. Scene setup
 * must apply the time away before the new visit is stamped.
 */
#include "game/ui/social/MenuSocial.h"

#include "game/core/App.h"
#include "game/shop/CashManager.h"
#include "game/social/UsersConfigSO.h"

#include <algorithm>

namespace Game::UI {

MenuSocial::MenuSocial(LeaderboardPopup& afterMatch, LeagueFinishedPopup& seasonEnd,
                       SearchOpponentWindow& search, SocialScreenContent content)
    : _afterMatch(afterMatch), _seasonEnd(seasonEnd), _search(search), _content(content) {}

void MenuSocial::Awake() {
    Core::App& app = Core::App::Of(*this);
    if (_content.Leagues)
        _timeAway = Social::ApplyTimeAway(app.Save().Data(), *_content.Leagues, *_content.Users, app.Random,
                                          app.Now());
}

// Overwrites the previous visit's time, so it has to run after Awake has passed the save, still
// holding that time, to ApplyTimeAway.
void MenuSocial::Start() {
    Core::App& app = Core::App::Of(*this);
    app.Save().Data().LastOnlineTime = app.Now();
}

// Null covers no ladder, an empty ladder and a save without a season, so callers that get a
// pointer may dereference LeagueSaveData without checking it again.
const Social::LeagueData* MenuSocial::CurrentLeague() const {
    const SaveData& save = Core::App::Of(*this).Save().Data();
    if (!_content.Leagues || _content.Leagues->LeaguesData.empty() || !save.LeagueSaveData)
        return nullptr;
    return &_content.Leagues->League(save.LeagueSaveData->LeagueIndex);
}

bool MenuSocial::CheckLeagueFinish() {
    Core::App& app = Core::App::Of(*this);
    const Social::LeagueData* league = CurrentLeague();
    return league && Social::CheckLeagueFinish(*app.Save().Data().LeagueSaveData, *league, app.Now());
}

double MenuSocial::SecondsLeft() const {
    Core::App& app = Core::App::Of(*this);
    const Social::LeagueData* league = CurrentLeague();
    return league ? Social::SecondsLeftShown(*app.Save().Data().LeagueSaveData, *league, app.Now()) : 0.0;
}

void MenuSocial::ShowSeasonEnd(std::function<void()> onClosed) {
    _seasonEnd.Open(std::move(onClosed));
}

void MenuSocial::ShowAfterMatch(std::function<void()> onClosed) {
    Core::App& app = Core::App::Of(*this);
    SaveData& save = app.Save().Data();
    const Social::LeagueData* league = CurrentLeague();
    if (!league) {
        // No league means no movement to report: the stored change is cleared and the callback
        // still runs, otherwise a caller waiting on it would never go on.
        save.LastScoreDeltaChange = 0.0f;
        if (onClosed)
            onClosed();
        return;
    }
    const auto move = Social::RunAfterMatchLeague(save, *league,
                                                  app.Cash().GetAmount(Core::Currencies::Trophy), app.Random);
    if (!move) {
        if (onClosed)
            onClosed();
        return;
    }
    _afterMatch.Open(*move, std::move(onClosed));
}

void MenuSocial::Show(std::function<void()> onFound) {
    _search.Show(std::move(onFound));
}

MenuSocial& BuildMenuSocial(Core::App& app, Engine::GameObject& parent) {
    const SocialScreenContent content{app.Leagues(), &app.Users()};
    Engine::GameObject& root = parent.CreateChild("MenuSocial");
    auto& afterMatch = root.CreateChild("LeaderboardPopup").AddComponent<LeaderboardPopup>(content);
    auto& seasonEnd = root.CreateChild("LeagueFinishedPopup").AddComponent<LeagueFinishedPopup>(content);
    const SearchWindowContent search{&app.Users(), &app.UsersContent().Colors, app.UsersContent().Search};
    auto& window = root.CreateChild("SearchOpponentWindow").AddComponent<SearchOpponentWindow>(search);
    // Hidden until opened, whether or not the scene has woken them yet.
    afterMatch.SetObjectActive(false);
    seasonEnd.SetObjectActive(false);
    window.SetObjectActive(false);
    // Added last because the constructor takes references to the three windows, which must exist
    // first.
    return root.AddComponent<MenuSocial>(afterMatch, seasonEnd, window, content);
}

} // namespace Game::UI
