#pragma once
// SaveLimits: how large a saved state may grow and still be read back. The save file's reader
// refuses a state beyond them, and whatever writes a save file (the save system, the command line's
// import) refuses to write one, so a file that was written is a file that loads. The reader's own
// bounds on the raw stream (objects, array elements) hold every state within these (checked when
// this is compiled).
#include "game/meta/SaveData.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Game {

struct SaveLimits {
    static constexpr std::size_t MaxUsers = 20'000;      // UsersData
    static constexpr std::size_t MaxLeagueUsers = 1'000; // LeagueSaveData.Users
    static constexpr std::size_t MaxCards = 10'000;      // TowersCards, BotTowerCards, each
    static constexpr std::size_t MaxTutorials = 10'000;  // TutorialsCompleted
    static constexpr std::size_t MaxCompletedLevels = 100'000;
    // Every user record of the state (lists, BotUser, PlayerData and the records nested in Info).
    static constexpr std::size_t MaxUserRecords = 25'000;
};

struct SaveLimitProblem {
    std::string Field;   // "UsersData", "LeagueSaveData.Users", "UsersData[12].Info"
    std::string Problem; // "110000 entries, at most 20000"
};

// The first field beyond its limit, or nothing when the state fits.
std::optional<SaveLimitProblem> CheckSaveLimits(const SaveData& data);

} // namespace Game
