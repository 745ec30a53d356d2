#pragma once
// The saved game state: everything the game remembers between runs, one graph rooted at SaveData.
// The save system owns the one SaveData of a run; every component changes its fields in memory and
// the save system writes the whole graph at its own moments. Record and field names, and the order
// of the fields, are those of the save file: keep new fields at the end of their record.
//
// Nullable records are shared_ptr: BotUser is one of the records of UsersData itself (not a copy),
// and the file keeps that sharing. Texts that a new state leaves absent are optional.
//
// Each record's stored fields are one table, F(type, name, default), which declares the members and
// makes the record's descriptor (engine/Describe.h); the save file, the JSON form and the test dumps
// all walk the descriptor. A field added to a table is stored, read back and dumped by all of them.
#include "engine/Describe.h"
#include "engine/Event.h"
#include "engine/OrderedMap.h"
#include "engine/Random.h"
#include "game/meta/DateTime.h"
#include "game/shop/Currencies.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game {

// A record's descriptor, beside it: its stored type name and its fields, from its table.
#define GAME_DESCRIBE_RECORD(R, Stored, FIELDS)                                                              \
    struct R##Descriptor {                                                                                   \
        using Self = R;                                                                                      \
        static constexpr std::string_view TypeName = Stored;                                                 \
        static constexpr auto Fields = std::tuple{FIELDS(ENGINE_DESCRIBE_FIELD)};                            \
    };                                                                                                       \
    R##Descriptor DescribeRecord(R*);

// Per-level counters kept in the saved state; no rule reads them back.
// clang-format off
#define GAME_ANALYTICS_DATA_FIELDS(F)                       \
    F(std::int32_t, GamesPlayedCount, 0)                    \
    F(bool, GameWithLoseResultWas, false)                   \
    F(bool, IsLevelStarted, false)                          \
    F(std::string, LevelName, "")                           \
    F(std::int32_t, Attempts, 1)                            \
    F(std::int32_t, BiomeClawlNotEmptyTries, 0)             \
    F(std::int32_t, BiomeClawlEmptyTries, 0)                \
    F(bool, StartEventRaised, false)                        \
    F(std::optional<std::string>, LastPlayedBiomeName, {})  \
    F(std::int32_t, LevelNumber, 0)                         \
    F(bool, LevelWasFailed, false)                          \
    F(bool, LevelWasWon, false)
// clang-format on

struct AnalyticsData {
    GAME_ANALYTICS_DATA_FIELDS(ENGINE_DECLARE_FIELD)

    friend bool operator==(const AnalyticsData&, const AnalyticsData&) = default;
};
GAME_DESCRIBE_RECORD(AnalyticsData, "AnalyticsData", GAME_ANALYTICS_DATA_FIELDS)

// One owned card: its card level (0 when just obtained) and the parts collected toward the next one.
// clang-format off
#define GAME_CARD_SAVE_DATA_FIELDS(F) \
    F(std::int32_t, Level, 0)         \
    F(std::int32_t, PartsAmount, 0)
// clang-format on

struct CardSaveData {
    GAME_CARD_SAVE_DATA_FIELDS(ENGINE_DECLARE_FIELD)

    CardSaveData() = default;
    CardSaveData(std::int32_t level, std::int32_t partsAmount) : Level(level), PartsAmount(partsAmount) {}

    friend bool operator==(const CardSaveData&, const CardSaveData&) = default;
};
GAME_DESCRIBE_RECORD(CardSaveData, "CardSaveData", GAME_CARD_SAVE_DATA_FIELDS)

// One entry of a leaderboard or league: a simulated user or the player.
// clang-format off
#define GAME_USER_DATA_FIELDS(F)                \
    F(std::int32_t, AvatarIndex, 0)             \
    F(std::optional<std::string>, Nickname, {}) \
    F(std::int32_t, LeaderboardValue, 0)        \
    F(std::int32_t, LeagueValue, 0)
// clang-format on

struct UserData {
    GAME_USER_DATA_FIELDS(ENGINE_DECLARE_FIELD)

    virtual ~UserData() = default;
    UserData() = default;
    UserData(const UserData&) = default;
    UserData& operator=(const UserData&) = default;

    // Field-by-field copy of the user part; an absent nickname becomes "".
    std::shared_ptr<UserData> Clone() const;

    // "Player " and seven digits from 1 to 9. The shared generator is re-seeded first with the
    // local time in ticks truncated to 32 bits.
    static std::string GenerateRandomNick(std::int64_t localTicks, Engine::Random& random);

    // Every stored field of the user part is equal.
    bool SameUser(const UserData& other) const;
};
GAME_DESCRIBE_RECORD(UserData, "UserData", GAME_USER_DATA_FIELDS)

// The player's profile; its stored fields follow those of UserData. Level is not stored: after a
// load it is 0 until the experience manager recomputes it.
// clang-format off
#define GAME_PLAYER_DATA_FIELDS(F)      \
    F(std::int32_t, LevelXp, 0)         \
    F(std::shared_ptr<UserData>, Info, nullptr)
// clang-format on

struct PlayerData : UserData {
    std::int32_t Level = 1;
    GAME_PLAYER_DATA_FIELDS(ENGINE_DECLARE_FIELD)
};
struct PlayerDataDescriptor {
    using Self = PlayerData;
    using Base = UserData;
    static constexpr std::string_view TypeName = "Game.PlayerData";
    static constexpr auto Fields = std::tuple{GAME_PLAYER_DATA_FIELDS(ENGINE_DESCRIBE_FIELD)};
};
PlayerDataDescriptor DescribeRecord(PlayerData*);

namespace SocialsPack {

// The running league season; Users are the season's opponents, independent of SaveData.UsersData.
// clang-format off
#define GAME_LEAGUE_SAVE_DATA_FIELDS(F)  \
    F(std::int32_t, LeagueIndex, 0)      \
    F(DateTime, StartTime, {})           \
    F(std::vector<std::shared_ptr<UserData>>, Users, {})
// clang-format on

struct LeagueSaveData {
    GAME_LEAGUE_SAVE_DATA_FIELDS(ENGINE_DECLARE_FIELD)
};
GAME_DESCRIBE_RECORD(LeagueSaveData, "Game.SocialsPack.LeagueSaveData", GAME_LEAGUE_SAVE_DATA_FIELDS)

} // namespace SocialsPack

// The saved maps keep insertion order: the file and the JSON form keep it, and the bot's deck is
// walked in it.
using CurrencyMap = Engine::OrderedMap<Core::Currencies, float>;
using CardMap = Engine::OrderedMap<std::string, CardSaveData>;

// Raised by UpgradeCard with the tower's name and the card's new level. It is class-level in the
// rules; the save system (the state's owner) keeps it.
using UpgradeCardEvent = Engine::Event<const std::string&, int>;

// clang-format off
#define GAME_SAVE_DATA_FIELDS(F)                                                                   \
    F(std::optional<std::string>, GameVersion, {})                                                 \
    F(CurrencyMap, Currencies, {})                                                                 \
    F(CurrencyMap, InGameCurrencies, {})                                                           \
    F(bool, HapticEnabled, false)                                                                  \
    F(bool, SoundsEnabled, true)                                                                   \
    F(float, SoundLevelNormalized, 1.0f)                                                           \
    F(float, MusicLevelNormalized, 1.0f)                                                           \
    F(std::shared_ptr<::Game::AnalyticsData>, AnalyticsData, std::make_shared<::Game::AnalyticsData>()) \
    F(std::vector<std::int32_t>, CompletedLevels, {})                                              \
    F(std::int32_t, LastPlayedLevelIndex, 0)                                                       \
    F(std::int32_t, WaveIndex, 0)                                                                  \
    F(std::int32_t, LastOpenTowerCardNumber, 0)                                                    \
    F(CardMap, TowersCards, {})                                                                    \
    F(CardMap, BotTowerCards, {})                                                                  \
    F(bool, ShowNewBiomeAnimation, false)                                                          \
    F(bool, CollectionUnlocked, false)                                                             \
    F(std::vector<std::string>, TutorialsCompleted, {})                                            \
    F(bool, TutorialCompleted, false)                                                              \
    F(bool, AbilityTutorial, false)                                                                \
    F(bool, CollectionTutorialComplete, false)                                                     \
    F(bool, ProfileTutorialComplete, false)                                                        \
    F(std::int32_t, TutorialStep, 0)                                                               \
    F(std::int32_t, WinStreak, 0)                                                                  \
    F(std::int32_t, LoseStreak, 0)                                                                 \
    F(std::int32_t, LastRewardedPlayerLevel, 1)                                                    \
    F(std::shared_ptr<UserData>, BotUser, nullptr)                                                 \
    F(std::shared_ptr<::Game::PlayerData>, PlayerData, std::make_shared<::Game::PlayerData>())     \
    F(std::vector<std::shared_ptr<UserData>>, UsersData, {})                                       \
    F(std::shared_ptr<SocialsPack::LeagueSaveData>, LeagueSaveData, nullptr)                       \
    F(float, LastScoreDeltaChange, 0.0f)                                                           \
    F(bool, IsLeagueTipPopupShowed, false)                                                         \
    F(DateTime, LastOnlineTime, {})                                                                \
    F(bool, MenuTutorialComplete, false)                                                           \
    F(std::int32_t, OpponentDataIndex, 0)                                                          \
    F(std::int32_t, LastRewardedLevel, 1)
// clang-format on

struct SaveData {
    GAME_SAVE_DATA_FIELDS(ENGINE_DECLARE_FIELD)

    // A state for a new game; LastOnlineTime is the moment of construction, passed in.
    SaveData() = default;
    explicit SaveData(DateTime now) : LastOnlineTime(now) {}

    // Adds a card at level 0 with `amount` parts, or adds `amount` to an owned card's parts.
    void TryToAddCard(const std::string& cardKey, std::int32_t amount);
    // Spends the parts the card's current level asks for (partsRequiredAt(level)), raises the level
    // and reports the tower's name and the new level. The caller has checked and paid already.
    void UpgradeCard(const std::string& cardKey,
                     const std::function<std::int32_t(std::int32_t level)>& partsRequiredAt,
                     const std::string& towerName, const UpgradeCardEvent& onUpgradeCard);
    // 0 when no level was won yet, else the level after the most recently first-won one.
    std::int32_t GetLastOpenedLevel() const;
    // Clears the progress of an unfinished match, then lets the currency owner drop unsaved changes.
    void NullLevelProgress(const std::function<void()>& resetCurrencyStates);
};
GAME_DESCRIBE_RECORD(SaveData, "SaveData", GAME_SAVE_DATA_FIELDS)

#undef GAME_DESCRIBE_RECORD

} // namespace Game
