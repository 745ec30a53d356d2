/*
 * Supplies the simulated users and fills the gaps of a save before the leaderboards use it. Users
 * are handed out as clones, so score changes in a save do not reach the configuration.
 * SetupLeaderboard sets just what is missing, so calling it again leaves a complete save alone.
 */
#include "game/social/UsersConfigSO.h"

#include <algorithm>

namespace Game::Social {

std::string UsersConfigSO::GetAvatarSprite(int index) const {
    if (AvatarSprites.empty())
        return {};
    if (index >= 0 && static_cast<std::size_t>(index) < AvatarSprites.size())
        return AvatarSprites[static_cast<std::size_t>(index)];
    return AvatarSprites[0];
}

std::vector<std::shared_ptr<UserData>> UsersConfigSO::GetUsersStartDataCopy() const {
    std::vector<std::shared_ptr<UserData>> copy;
    copy.reserve(FakeUsers.size());
    for (const auto& u : FakeUsers)
        copy.push_back(u.Clone());
    return copy;
}

std::vector<std::shared_ptr<UserData>> UsersConfigSO::GetLeagueUsers(Engine::Random& random) const {
    // Pointers are shuffled instead of the users, so FakeUsers keeps its order and just the chosen
    // ones are cloned.
    std::vector<const UserData*> order;
    for (const auto& u : FakeUsers)
        order.push_back(&u);
    Engine::Shuffle(order, random);
    std::vector<std::shared_ptr<UserData>> league;
    for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(LeagueUsersCount); ++i) {
        auto user = order[i]->Clone();
        // Equal zeros also mean that a new league starts out sorted, as LeaguePlace requires.
        user->LeagueValue = 0;
        league.push_back(std::move(user));
    }
    return league;
}

void SetupLeaderboard(SaveData& save, const UsersConfigSO& users, Engine::Random& random, DateTime now) {
    // Filled first because the bot's face below is taken from this list.
    if (save.UsersData.empty())
        save.UsersData = users.GetUsersStartDataCopy();
    // A missing or empty nickname replaces the whole player record, score and avatar included.
    if (!save.PlayerData || !save.PlayerData->Nickname || save.PlayerData->Nickname->empty()) {
        auto player = std::make_shared<PlayerData>();
        player->Nickname = UserData::GenerateRandomNick(now.Ticks, random);
        player->LeaderboardValue = 0;
        player->AvatarIndex = 3;
        save.PlayerData = std::move(player);
    }
    // An empty user list (a configuration without users) leaves the bot's face unset.
    if (!save.BotUser && !save.UsersData.empty())
        save.BotUser = save.UsersData.back();
    if (!save.LeagueSaveData) {
        auto league = std::make_shared<SocialsPack::LeagueSaveData>();
        league->LeagueIndex = 0;
        league->Users = users.GetLeagueUsers(random);
        league->StartTime = now;
        save.LeagueSaveData = std::move(league);
    }
}

} // namespace Game::Social
