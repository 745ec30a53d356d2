#pragma once
// LeaguesSettingsSO: the ladder of leagues, lowest first, as "leagues.json" describes it.
#include "game/shop/Currencies.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Game::Social {

// One league of the ladder.
struct LeagueData {
    std::string Name;
    std::string ActiveIcon;
    std::string NonActiveIcon;
    std::string Background;
    std::string PopupBackground;
    std::vector<Core::Cost> TopRewards; // entry k for place k + 1
    Core::Cost PromotionReward;         // a promotion place below the podium
    int DurationSeconds = 604'800;
    int PromotionZoneUsersNumber = 0;
    int DowngradeZoneUsersNumber = 0;
    std::pair<int, int> UsersTrophiesByGame{0, 0}; // both ends included
    float PlayerPromotionZoneUsersTrophiesSpeed = 1.0f;
    float PlayerDowngradeZoneUsersTrophiesSpeed = 1.0f;
    float UsersTrophiesByOfflineHour = 0.0f;
};

struct LeaguesSettingsSO {
    // Places of a season: the player and 29 opponents.
    static constexpr int SeasonPlaces = 30;

    std::vector<LeagueData> LeaguesData;
    // Podium widgets of the league screen and popups; every league has at least this many TopRewards.
    int PodiumSize = 3;

    // A saved index past either end of the ladder (an older ladder, a hand-edited save) reads as
    // the nearest league.
    int ClampIndex(int index) const;
    const LeagueData& League(int index) const {
        return LeaguesData[static_cast<std::size_t>(ClampIndex(index))];
    }
};

struct LeaguesSettingsLoadResult {
    std::shared_ptr<const LeaguesSettingsSO> Settings;
    std::vector<std::string> Errors; // each "file: /json/path: problem"
};

// Reads "leagues.json" of `directory`.
LeaguesSettingsLoadResult LoadLeaguesSettings(const std::filesystem::path& directory);
// The same from a text (tests and tools); errors name "leagues.json".
LeaguesSettingsLoadResult ParseLeaguesSettings(std::string_view text);

} // namespace Game::Social
