/*
 * Picks a user of another colour from a window around the player's position on the board and
 * stores it as the bot. The window follows the order of UsersData, so it holds close scores when
 * that list is sorted highest first.
 */
#include "game/social/OpponentSearch.h"

#include <algorithm>

namespace Game::Social {

UserColor UserColorsSettingsSO::ColorOf(int avatarIndex) const {
    const auto it = AvatarColors.find(avatarIndex);
    return it == AvatarColors.end() ? UserColor::None : it->second;
}

std::optional<OpponentSearchResult> ChooseOpponent(SaveData& save, const UserColorsSettingsSO& colors,
                                                   const OpponentSearchSettings& settings,
                                                   Engine::Random& random) {
    if (!save.PlayerData)
        return std::nullopt;
    const UserColor playerColor = colors.ColorOf(save.PlayerData->AvatarIndex);
    const int playerScore = save.PlayerData->LeaderboardValue;

    std::vector<std::shared_ptr<UserData>> candidates;
    for (const auto& user : save.UsersData)
        if (user && colors.ColorOf(user->AvatarIndex) != playerColor)
            candidates.push_back(user);
    if (candidates.empty())
        return std::nullopt;

    const int m = static_cast<int>(candidates.size());
    const int o = std::max(settings.LeaderboardSearchOpponentPositionOffset, 0);
    int c = m - 1; // the player is last: the window closes on the last candidates
    for (int i = 0; i < m; ++i)
        if (candidates[static_cast<std::size_t>(i)]->LeaderboardValue < playerScore) {
            c = i;
            break;
        }
    // With 7 candidates, c at 5 and an offset of 3, the window runs from index 2 to 6. c itself
    // lies inside it, so the roll is not empty when its last entry is taken.
    const int lo = std::max(c - o, 0);
    const int hi = std::min(c + o, m - 1);

    OpponentSearchResult result;
    result.Roll.assign(candidates.begin() + lo, candidates.begin() + hi + 1);
    Engine::Shuffle(result.Roll, random);
    result.Opponent = result.Roll.back();
    save.BotUser = result.Opponent;
    // Fillers go in at the front so the opponent stays last. They are drawn from all candidates,
    // so faces can repeat.
    while (static_cast<int>(result.Roll.size()) < settings.SwapUsersMinCount)
        result.Roll.insert(result.Roll.begin(), candidates[static_cast<std::size_t>(random.Range(0, m))]);
    return result;
}

} // namespace Game::Social
