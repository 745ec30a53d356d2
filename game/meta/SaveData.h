#pragma once
// The saved game state: everything the game remembers between runs, one graph rooted at SaveData.
// The save system owns the one SaveData of a run; every component changes its fields in memory and
// the save system writes the whole graph at its own moments. Record and field names, and the order
// of the fields, are those of the save file: keep new fields at the end of their record.
//
// Nullable records are shared_ptr: BotUser is one of the records of UsersData itself (not a copy),
// and the file keeps that sharing. Texts that a new state leaves absent are optional.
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

// Per-level counters kept in the saved state; no rule reads them back.
struct AnalyticsData {
    std::int32_t GamesPlayedCount = 0;
    bool GameWithLoseResultWas = false;
    bool IsLevelStarted = false;
    std::string LevelName = "";
    std::int32_t Attempts = 1;
    std::int32_t BiomeClawlNotEmptyTries = 0;
    std::int32_t BiomeClawlEmptyTries = 0;
    bool StartEventRaised = false;
    std::optional<std::string> LastPlayedBiomeName;
    std::int32_t LevelNumber = 0;
    bool LevelWasFailed = false;
    bool LevelWasWon = false;

    friend bool operator==(const AnalyticsData&, const AnalyticsData&) = default;
};

// One owned card: its card level (0 when just obtained) and the parts collected toward the next one.
struct CardSaveData {
    std::int32_t Level = 0;
    std::int32_t PartsAmount = 0;

    CardSaveData() = default;
    CardSaveData(std::int32_t level, std::int32_t partsAmount) : Level(level), PartsAmount(partsAmount) {}

    friend bool operator==(const CardSaveData&, const CardSaveData&) = default;
};

// One entry of a leaderboard or league: a simulated user or the player.
struct UserData {
    std::int32_t AvatarIndex = 0;
    std::optional<std::string> Nickname;
    std::int32_t LeaderboardValue = 0;
    std::int32_t LeagueValue = 0;

    virtual ~UserData() = default;
    UserData() = default;
    UserData(const UserData&) = default;
    UserData& operator=(const UserData&) = default;

    // Field-by-field copy of the user part; an absent nickname becomes "".
    std::shared_ptr<UserData> Clone() const;

    // "Player " and seven digits from 1 to 9. The shared generator is re-seeded first with the
    // local time in ticks truncated to 32 bits.
    static std::string GenerateRandomNick(std::int64_t localTicks, Engine::Random& random);

    bool SameUser(const UserData& other) const {
        return AvatarIndex == other.AvatarIndex && Nickname == other.Nickname &&
               LeaderboardValue == other.LeaderboardValue && LeagueValue == other.LeagueValue;
    }
};

// The player's profile. Level is not stored: after a load it is 0 until the experience manager
// recomputes it.
struct PlayerData : UserData {
    std::int32_t Level = 1;
    std::int32_t LevelXp = 0;
    std::shared_ptr<UserData> Info;
};

namespace SocialsPack {

// The running league season; Users are the season's opponents, independent of SaveData.UsersData.
struct LeagueSaveData {
    std::int32_t LeagueIndex = 0;
    DateTime StartTime;
    std::vector<std::shared_ptr<UserData>> Users;
};

} // namespace SocialsPack

// The saved maps keep insertion order: the file and the JSON form keep it, and the bot's deck is
// walked in it.
using CurrencyMap = Engine::OrderedMap<Core::Currencies, float>;
using CardMap = Engine::OrderedMap<std::string, CardSaveData>;

// Raised by UpgradeCard with the tower's name and the card's new level. It is class-level in the
// rules; the save system (the state's owner) keeps it.
using UpgradeCardEvent = Engine::Event<const std::string&, int>;

struct SaveData {
    std::optional<std::string> GameVersion;
    CurrencyMap Currencies;
    CurrencyMap InGameCurrencies;
    bool HapticEnabled = false;
    bool SoundsEnabled = true;
    float SoundLevelNormalized = 1.0f;
    float MusicLevelNormalized = 1.0f;
    std::shared_ptr<::Game::AnalyticsData> AnalyticsData = std::make_shared<::Game::AnalyticsData>();
    std::vector<std::int32_t> CompletedLevels;
    std::int32_t LastPlayedLevelIndex = 0;
    std::int32_t WaveIndex = 0;
    std::int32_t LastOpenTowerCardNumber = 0;
    CardMap TowersCards;
    CardMap BotTowerCards;
    bool ShowNewBiomeAnimation = false;
    bool CollectionUnlocked = false;
    std::vector<std::string> TutorialsCompleted;
    bool TutorialCompleted = false;
    bool AbilityTutorial = false;
    bool CollectionTutorialComplete = false;
    bool ProfileTutorialComplete = false;
    std::int32_t TutorialStep = 0;
    std::int32_t WinStreak = 0;
    std::int32_t LoseStreak = 0;
    std::int32_t LastRewardedPlayerLevel = 1;
    std::shared_ptr<UserData> BotUser;
    std::shared_ptr<::Game::PlayerData> PlayerData = std::make_shared<::Game::PlayerData>();
    std::vector<std::shared_ptr<UserData>> UsersData;
    std::shared_ptr<SocialsPack::LeagueSaveData> LeagueSaveData;
    float LastScoreDeltaChange = 0.0f;
    bool IsLeagueTipPopupShowed = false;
    DateTime LastOnlineTime;
    bool MenuTutorialComplete = false;
    std::int32_t OpponentDataIndex = 0;
    std::int32_t LastRewardedLevel = 1;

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

} // namespace Game
