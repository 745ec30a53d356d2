// Loading of the league ladder ("leagues.json"), read as strictly as the rest of the content.
#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"
#include "game/social/LeaguesSettingsSO.h"

#include <algorithm>

namespace Game::Social {

// An index of 7 on a ladder of 5 leagues reads as 4, a negative one as 0. On an empty ladder last
// is -1; raising it to 0 keeps the clamp bounds in order, but the answer 0 then names no entry, so
// League() needs at least one league.
int LeaguesSettingsSO::ClampIndex(int index) const {
    const int last = static_cast<int>(LeaguesData.size()) - 1;
    return std::clamp(index, 0, std::max(last, 0));
}

namespace {

using namespace ContentLoading;
namespace Limit = ContentLimits;

constexpr const char* FileName = "leagues.json";
constexpr int MaxLeagues = 100;
constexpr int MaxPodium = 10;
constexpr int MaxDurationSeconds = 31'536'000; // a year
constexpr int MaxTrophiesByGame = 10'000;
constexpr float MaxTrophiesByOfflineHour = 10'000.0f;

// Reads an object's x and y into first and second. Their order is compared once both were read, so
// one bad field does not add a second, misleading error. Equal ends are allowed.
void ReadRange(ObjectReader& o, std::string_view name, std::pair<int, int>& out) {
    const Json* value = o.Field(name, Need::Required);
    if (!value)
        return;
    ObjectReader range(o.File(), *value, o.FieldPath(name));
    const bool x = range.Int("x", out.first, Need::Required, 0, MaxTrophiesByGame);
    const bool y = range.Int("y", out.second, Need::Required, 0, MaxTrophiesByGame);
    if (x && y && out.first > out.second)
        o.File().Error(range.FieldPath("y"), "must not be below x (" + std::to_string(out.first) + "), got " +
                                                 std::to_string(out.second));
    range.Finish();
}

// Fills one league in place and keeps going after a bad field, so one pass can report several
// problems. podium is passed in because it comes from the top level of the file.
void ReadLeague(ContentFile& file, const Json& value, const std::string& path, int podium,
                LeagueData& league) {
    ObjectReader o(file, value, path);
    if (!o.Valid())
        return;
    o.String("Name", league.Name, Need::Required, false);
    o.String("ActiveIcon", league.ActiveIcon, Need::Required, false);
    o.String("NonActiveIcon", league.NonActiveIcon, Need::Required, false);
    o.String("Background", league.Background, Need::Required, false);
    o.String("PopupBackground", league.PopupBackground, Need::Required, false);
    const bool rewards =
        o.Array("TopRewards", Need::Required, [&](const Json& e, const std::string& p, std::size_t) {
            Core::Cost cost;
            if (ReadCost(file, e, p, cost) && Limit::CostWithinLimit(file, p, cost))
                league.TopRewards.push_back(cost);
        });
    // Counts the raw JSON entries rather than league.TopRewards, which lacks rejected costs. With
    // a podium of 3 and one bad cost among three entries, the vector holds 2, but the length is
    // still right and adds no error here.
    if (rewards && o.Field("TopRewards", Need::Required)->size() < static_cast<std::size_t>(podium))
        file.Error(o.FieldPath("TopRewards"),
                   "needs at least " + std::to_string(podium) + " entries (one per podium place), got " +
                       std::to_string(o.Field("TopRewards", Need::Required)->size()));
    if (o.Cost("PromotionReward", league.PromotionReward, Need::Required))
        Limit::CostWithinLimit(file, o.FieldPath("PromotionReward"), league.PromotionReward);
    o.Int("DurationSeconds", league.DurationSeconds, Need::Required, 1, MaxDurationSeconds);
    constexpr int opponents = LeaguesSettingsSO::SeasonPlaces - 1;
    const bool up =
        o.Int("PromotionZoneUsersNumber", league.PromotionZoneUsersNumber, Need::Required, 0, opponents);
    const bool down =
        o.Int("DowngradeZoneUsersNumber", league.DowngradeZoneUsersNumber, Need::Required, 0, opponents);
    // The zones may meet but not share a place. Of 30 places, zones of 10 and 20 split into 1 to
    // 10 and 11 to 30; 15 and 16 would both claim place 15.
    if (up && down &&
        league.PromotionZoneUsersNumber + league.DowngradeZoneUsersNumber > LeaguesSettingsSO::SeasonPlaces)
        file.Error(o.FieldPath("DowngradeZoneUsersNumber"),
                   "the promotion and relegation zones overlap: together at most " +
                       std::to_string(LeaguesSettingsSO::SeasonPlaces) + " places");
    ReadRange(o, "UsersTrophiesByGame", league.UsersTrophiesByGame);
    // Both speeds may be left out of the file. A speed of 0 is accepted and stops the opponents'
    // match gains while the player stands in that zone.
    o.Float("PlayerPromotionZoneUsersTrophiesSpeed", league.PlayerPromotionZoneUsersTrophiesSpeed,
            Need::Optional, 0.0f, static_cast<float>(Limit::Coefficient));
    o.Float("PlayerDowngradeZoneUsersTrophiesSpeed", league.PlayerDowngradeZoneUsersTrophiesSpeed,
            Need::Optional, 0.0f, static_cast<float>(Limit::Coefficient));
    o.Float("UsersTrophiesByOfflineHour", league.UsersTrophiesByOfflineHour, Need::Required, 0.0f,
            MaxTrophiesByOfflineHour);
    o.Finish();
}

void Read(ContentFile& file, const std::optional<Json>& root, LeaguesSettingsLoadResult& result) {
    if (!root)
        return;
    auto settings = std::make_shared<LeaguesSettingsSO>();
    ObjectReader top(file, *root, "");
    // PodiumSize is read before the leagues because ReadLeague checks the reward lists against it.
    top.Int("PodiumSize", settings->PodiumSize, Need::Optional, 1, MaxPodium);
    const bool leagues =
        top.Array("LeaguesData", Need::Required, [&](const Json& e, const std::string& p, std::size_t) {
            LeagueData league;
            ReadLeague(file, e, p, settings->PodiumSize, league);
            // A league with bad fields is still added, so the count check below does not mistake
            // it for a missing one.
            settings->LeaguesData.push_back(std::move(league));
        });
    if (leagues && (settings->LeaguesData.empty() || settings->LeaguesData.size() > MaxLeagues))
        file.Error(top.FieldPath("LeaguesData"), "must hold 1 to " + std::to_string(MaxLeagues) +
                                                     " leagues, got " +
                                                     std::to_string(settings->LeaguesData.size()));
    top.Finish();
    // After any error the pointer stays null, so no caller receives a half-read ladder.
    if (result.Errors.empty())
        result.Settings = std::move(settings);
}

} // namespace

LeaguesSettingsLoadResult LoadLeaguesSettings(const std::filesystem::path& directory) {
    LeaguesSettingsLoadResult result;
    // file reports into result.Errors, the same list Read tests before it hands out the settings,
    // so result is declared first.
    ContentFile file(FileName, result.Errors);
    const auto root = LoadContent(file, directory / FileName);
    Read(file, root, result);
    return result;
}

LeaguesSettingsLoadResult ParseLeaguesSettings(std::string_view text) {
    LeaguesSettingsLoadResult result;
    ContentFile file(FileName, result.Errors);
    const auto root = ParseContent(file, text);
    Read(file, root, result);
    return result;
}

} // namespace Game::Social
