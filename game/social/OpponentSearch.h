#pragma once
// The opponent search's choice: a simulated user of another colour family whose global score is
// close to the player's becomes the bot's face, and the roll of faces shown before it.
#include "engine/EnumTable.h"
#include "engine/Random.h"
#include "game/meta/SaveData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Game::Social {

#define GAME_USER_COLOR_LIST(X) X(None, 0) X(Blue, 1) X(Green, 2) X(Pink, 3) X(Purple, 4) X(Yellow, 5)
ENGINE_ENUM(UserColor, std::int32_t, GAME_USER_COLOR_LIST);

struct UserColorsSettingsSO {
    std::map<int, UserColor> AvatarColors;

    // An avatar without an entry has no colour family (None).
    UserColor ColorOf(int avatarIndex) const;
};

struct OpponentSearchSettings {
    int LeaderboardSearchOpponentPositionOffset = 3;
    int SwapUsersMinCount = 10;
};

struct OpponentSearchResult {
    std::shared_ptr<UserData> Opponent;          // a record of UsersData itself
    std::vector<std::shared_ptr<UserData>> Roll; // the faces in the order shown; the opponent last
};

// Chooses the opponent and stores it as SaveData.BotUser. Without any candidate (every user shares
// the player's colour, or there are no users) nothing is chosen and BotUser stays as it was.
std::optional<OpponentSearchResult> ChooseOpponent(SaveData& save, const UserColorsSettingsSO& colors,
                                                   const OpponentSearchSettings& settings,
                                                   Engine::Random& random);

} // namespace Game::Social
