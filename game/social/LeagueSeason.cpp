/*
 * Runs a league season as plain functions over the save: time away and finished matches raise the
 * opponents' LeagueValue, and the season's end pays rewards and starts the next one. Places come
 * from scanning the opponents from the top, so the list must stay sorted highest first; the
 * after-match step sorts again, while the offline gain is equal for all and keeps the order.
 * Scores and gains pass through ClampToInt and SaturatingAdd, so extreme values stop at the int
 * limits.
 */
#include "game/social/LeagueSeason.h"

#include "game/shop/CashManager.h"
#include "game/social/GlobalLeaderboard.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Game::Social {

namespace {

constexpr double TicksPerHour = 3600.0 * static_cast<double>(DateTime::TicksPerSecond);

// The negated test also catches NaN, which fails the comparison, and sends it to INT_MIN. Both
// limits are handled before the cast because converting an out-of-range double is undefined.
std::int32_t ClampToInt(double value) {
    if (!(value > static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<std::int32_t>(value);
}

// Highest first; equal scores keep no particular order.
void SortByLeagueValue(UserList& users) {
    std::sort(users.begin(), users.end(),
              [](const auto& a, const auto& b) { return a->LeagueValue > b->LeagueValue; });
}

} // namespace

std::int32_t SaturatingAdd(std::int32_t value, std::int64_t gain) {
    const std::int64_t sum = static_cast<std::int64_t>(value) + gain;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

int PlayerSeasonScore(float trophies) {
    // nearbyint rounds halves to even under the default rounding mode.
    return ClampToInt(std::nearbyint(static_cast<double>(trophies)));
}

// With opponents on 50, 40, 40 and a score of 40, the scan stops at index 1 and answers place 2.
// An empty list answers 1.
int LeaguePlace(const UserList& opponents, int score) {
    for (std::size_t i = 0; i < opponents.size(); ++i)
        if (opponents[i]->LeagueValue <= score)
            return static_cast<int>(i) + 1;
    return static_cast<int>(opponents.size()) + 1;
}

std::int64_t ElapsedWholeSeconds(DateTime start, DateTime now) {
    return (now.Ticks - start.Ticks) / DateTime::TicksPerSecond;
}

// The comparison is strict: with a duration of 60, the season still runs at 60 elapsed seconds,
// when the countdown already reads 0, and is over at 61.
bool CheckLeagueFinish(const SocialsPack::LeagueSaveData& season, const LeagueData& league, DateTime now) {
    return ElapsedWholeSeconds(season.StartTime, now) > league.DurationSeconds;
}

int GetSecondsToLeagueFinish(const SocialsPack::LeagueSaveData& season, const LeagueData& league,
                             DateTime now) {
    return ClampToInt(static_cast<double>(league.DurationSeconds) -
                      static_cast<double>(ElapsedWholeSeconds(season.StartTime, now)));
}

int SecondsLeftShown(const SocialsPack::LeagueSaveData& season, const LeagueData& league, DateTime now) {
    // std::clamp needs its upper bound not below the lower one, hence the floor of 0 on the
    // duration.
    return std::clamp(GetSecondsToLeagueFinish(season, league, now), 0, std::max(league.DurationSeconds, 0));
}

bool KeepSeasonStartBehind(SocialsPack::LeagueSaveData& season, DateTime now) {
    if (season.StartTime.Ticks <= now.Ticks)
        return false;
    season.StartTime = now;
    return true;
}

// 2.5 hours at 3 trophies an hour make 7.5, so the opponents gain 7. A result of zero or less, as
// after a clock set back, leaves them untouched.
int ApplyOfflineGain(SocialsPack::LeagueSaveData& season, const LeagueData& league, DateTime lastOnline,
                     DateTime now) {
    const double hours = static_cast<double>(now.Ticks - lastOnline.Ticks) / TicksPerHour;
    const int gain = ClampToInt(std::trunc(hours * static_cast<double>(league.UsersTrophiesByOfflineHour)));
    if (gain <= 0)
        return 0;
    for (const auto& user : season.Users)
        user->LeagueValue = SaturatingAdd(user->LeagueValue, gain);
    return gain;
}

void SetupUsersLeagueValuesAfterGame(SocialsPack::LeagueSaveData& season, const LeagueData& league,
                                     int oldPlayerScore, Engine::Random& random) {
    const int places = static_cast<int>(season.Users.size()) + 1;
    const int oldPlace = LeaguePlace(season.Users, oldPlayerScore);
    float speed = 1.0f;
    // With 29 opponents there are 30 places, and a downgrade zone of 5 covers places 26 to 30. The
    // promotion zone is tested first and wins if the two overlap.
    if (oldPlace <= league.PromotionZoneUsersNumber)
        speed = league.PlayerPromotionZoneUsersTrophiesSpeed;
    else if (oldPlace > places - league.DowngradeZoneUsersNumber)
        speed = league.PlayerDowngradeZoneUsersTrophiesSpeed;
    for (const auto& user : season.Users) {
        const int r =
            random.RangeInclusive(league.UsersTrophiesByGame.first, league.UsersTrophiesByGame.second);
        user->LeagueValue =
            SaturatingAdd(user->LeagueValue, ClampToInt(std::trunc(speed * static_cast<float>(r))));
    }
    SortByLeagueValue(season.Users);
}

std::optional<LeagueMove> RunAfterMatchLeague(SaveData& save, const LeagueData& league, float overallTrophies,
                                              Engine::Random& random) {
    const float delta = save.LastScoreDeltaChange;
    // Cleared before the early exits, so one match cannot be replayed by the next call.
    save.LastScoreDeltaChange = 0.0f;
    if (delta == 0.0f || !save.LeagueSaveData)
        return std::nullopt;
    LeagueMove move;
    move.NewScore = ClampToInt(std::trunc(static_cast<double>(overallTrophies)));
    // The match paid the gain truncated; the unrounded gain would put the old score one below
    // what the player really had.
    move.OldScore = SaturatingAdd(move.NewScore, -static_cast<std::int64_t>(ClampToInt(std::trunc(delta))));
    auto& season = *save.LeagueSaveData;
    SetupUsersLeagueValuesAfterGame(season, league, move.OldScore, random);
    // Both places are measured on the list after the opponents' gains, so being overtaken does not
    // by itself count as a move.
    move.StartPlace = LeaguePlace(season.Users, move.OldScore);
    move.TargetPlace = 1;
    // Scanning from the bottom finds the last opponent strictly above the new score, and the
    // player goes right behind. For 50, 40, 30 and a score of 40 that is index 0, so place 2.
    for (std::size_t j = season.Users.size(); j-- > 0;)
        if (season.Users[j]->LeagueValue > move.NewScore) {
            move.TargetPlace = static_cast<int>(j) + 2;
            break;
        }
    if (move.TargetPlace == move.StartPlace)
        return std::nullopt;
    return move;
}

// Needs a ladder with at least one league. Score and place are taken before anything is paid or
// reset, since later steps overwrite the trophies and opponents they come from.
SeasonEndResult FinishSeason(SaveData& save, const LeaguesSettingsSO& leagues, const UsersConfigSO& users,
                             Core::CashManager& cash, Engine::Random& random, DateTime now) {
    // A save without a season gets an empty one here, in which the player takes place 1.
    if (!save.LeagueSaveData)
        save.LeagueSaveData = std::make_shared<SocialsPack::LeagueSaveData>();
    auto& season = *save.LeagueSaveData;
    SeasonEndResult end;
    end.OldLeagueIndex = leagues.ClampIndex(season.LeagueIndex);
    end.NewLeagueIndex = end.OldLeagueIndex;
    const LeagueData& league = leagues.League(end.OldLeagueIndex);
    end.Score = PlayerSeasonScore(cash.GetAmount(Core::Currencies::Trophy));
    end.Place = LeaguePlace(season.Users, end.Score);

    const auto pay = [&](Core::Cost cost) {
        cash.AddAndSave(cost);
        end.PaidRewards.push_back(cost);
    };
    const int podium = std::min<int>(leagues.PodiumSize, static_cast<int>(league.TopRewards.size()));
    std::size_t next = 0;
    // next advances on opponents' places alone: with the player on place 2, places 1 and 3 go to
    // opponents 0 and 1.
    for (int k = 1; k <= podium; ++k) {
        const Core::Cost reward = league.TopRewards[static_cast<std::size_t>(k - 1)];
        if (k == end.Place) {
            end.Podium.push_back({save.PlayerData, true, reward});
            pay(reward);
        } else if (next < season.Users.size()) {
            end.Podium.push_back({season.Users[next++], false, reward});
        }
    }

    const int places = static_cast<int>(season.Users.size()) + 1;
    if (end.Place <= league.PromotionZoneUsersNumber) {
        // A podium place has already been paid its top reward. With a podium of 3 and a zone of 5,
        // places 4 and 5 get PromotionReward.
        if (end.Place > podium)
            pay(league.PromotionReward);
        end.NewLeagueIndex = leagues.ClampIndex(end.OldLeagueIndex + 1);
    } else if (end.Place > places - league.DowngradeZoneUsersNumber) {
        end.NewLeagueIndex = leagues.ClampIndex(end.OldLeagueIndex - 1);
    }
    // At either end of the ladder there is nowhere to go: the season ends without a move.
    if (end.NewLeagueIndex > end.OldLeagueIndex)
        end.Result = LeagueFinishedResult::Promotion;
    else if (end.NewLeagueIndex < end.OldLeagueIndex)
        end.Result = LeagueFinishedResult::Downgrade;

    season.LeagueIndex = end.NewLeagueIndex;
    season.StartTime = now;
    // The podium entries share ownership of the old opponents, so they stay valid after the list
    // is replaced.
    season.Users = users.GetLeagueUsers(random);
    cash.SetCurrencyValue(Core::Currencies::Trophy, 0.0f, true);
    save.LastScoreDeltaChange = 0.0f;
    return end;
}

TimeAwayResult ApplyTimeAway(SaveData& save, const LeaguesSettingsSO& leagues, const UsersConfigSO& users,
                             Engine::Random& random, DateTime now) {
    TimeAwayResult result;
    // League() indexes the ladder directly, so an empty one has to be skipped. The global board
    // below moves either way.
    if (save.LeagueSaveData && !leagues.LeaguesData.empty()) {
        auto& season = *save.LeagueSaveData;
        result.SeasonStartMoved = KeepSeasonStartBehind(season, now);
        result.LeagueGain =
            ApplyOfflineGain(season, leagues.League(season.LeagueIndex), save.LastOnlineTime, now);
    }
    result.BoardSteps = CalculateNewValues(save.UsersData, users, save.LastOnlineTime, now, random);
    return result;
}

} // namespace Game::Social
