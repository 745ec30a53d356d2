/*
 * Builds complete game states in memory from fixed values, so two calls of the same builder give
 * equal states. User derives an ordinary user from a number, and Rich and Typical fill their user
 * and league lists with it. In those two the opponent is the very record that stands in the user
 * list, while in Sparse it is a record of its own; a serializer has to keep both relations. List
 * entries are picked by index after the list is filled, so the order of those statements matters.
 */
#pragma once
// Saved states for the save-file tests and the benchmark: a rich one with every field set away from
// its default, and the typical full save of a player some weeks in.
#include "game/meta/SaveData.h"

#include <string>

namespace Samples {

// The numbers follow from `i`, which makes neighbours in a list distinguishable: 8 gives avatar 1,
// leaderboard value 1296 and league value 88. A negative `i` would give a negative avatar index.
inline std::shared_ptr<Game::UserData> User(int i, std::string nick) {
    auto u = std::make_shared<Game::UserData>();
    u->AvatarIndex = i % 7;
    u->Nickname = std::move(nick);
    u->LeaderboardValue = 1000 + 37 * i;
    u->LeagueValue = 11 * i;
    return u;
}

inline Game::SaveData Rich() {
    using Game::Core::Currencies;
    Game::SaveData s(Game::DateTime{638'686'079'980'000'000, Game::DateTimeKind::Local});
    s.GameVersion = "1.4.2";
    // Includes a fraction with no exact binary form (0.1) and a negative amount, so a value
    // rounded or clamped on the way would show.
    s.Currencies = {{Currencies::SoftCurrency, 1250.5f},
                    {Currencies::HardCurrency, 30.0f},
                    {Currencies::Tokens, 0.1f},
                    {Currencies::Exp, 7720.0f},
                    {Currencies::Trophy, -3.25f}};
    // An entry holding 0 is still an entry; it must not be dropped as if the key were missing.
    s.InGameCurrencies = {{Currencies::Tokens, 12.0f}, {Currencies::SoftCurrency, 0.0f}};
    s.HapticEnabled = true;
    s.SoundsEnabled = false;
    s.SoundLevelNormalized = 0.35f;
    s.MusicLevelNormalized = 0.0f;
    // Relies on the SaveData constructor having created the analytics record; the pointer is not
    // checked.
    auto& a = *s.AnalyticsData;
    a.GamesPlayedCount = 41;
    a.GameWithLoseResultWas = true;
    a.IsLevelStarted = true;
    a.LevelName = "Biome_Desert_02";
    a.Attempts = 3;
    a.BiomeClawlNotEmptyTries = 2;
    a.BiomeClawlEmptyTries = 5;
    a.StartEventRaised = true;
    a.LastPlayedBiomeName = "Desert";
    a.LevelNumber = 3;
    a.LevelWasFailed = true;
    // A gap at 2 and a negative number, so the list can't be rebuilt from a mere count of levels.
    s.CompletedLevels = {0, 1, 3, -7};
    s.LastPlayedLevelIndex = 2;
    s.WaveIndex = 7;
    s.LastOpenTowerCardNumber = 4;
    s.TowersCards = {{"archer", {3, 14}}, {"mage", {0, 0}}, {"cannon", {9, 250}}};
    s.BotTowerCards = {{"archer", {4, 0}}, {"knight", {1, 3}}};
    s.ShowNewBiomeAnimation = true;
    s.CollectionUnlocked = true;
    // "collection" stands here twice: this is a list, and both its order and its duplicates have
    // to survive.
    s.TutorialsCompleted = {"battle_intro", "collection", "profile", "collection"};
    s.TutorialCompleted = true;
    s.AbilityTutorial = true;
    s.CollectionTutorialComplete = true;
    s.ProfileTutorialComplete = true;
    s.TutorialStep = 6;
    s.WinStreak = 2;
    s.LoseStreak = 1;
    s.LastRewardedPlayerLevel = 5;
    for (int i = 0; i < 6; ++i)
        s.UsersData.push_back(User(i, "Bot" + std::to_string(i)));
    // A user without a nickname, which is different from one whose nickname is empty.
    s.UsersData[2]->Nickname.reset();
    s.UsersData.push_back(nullptr);
    // Shares entry 4 of the list. After loading, both must again be one object, not two equal
    // ones.
    s.BotUser = s.UsersData[4];
    auto p = std::make_shared<Game::PlayerData>();
    p->AvatarIndex = 3;
    p->Nickname = "Player 1234567";
    p->LeaderboardValue = 987;
    p->LeagueValue = 45;
    p->LevelXp = 12;
    p->Info = User(1, "info");
    s.PlayerData = p;
    s.LeagueSaveData = std::make_shared<Game::SocialsPack::LeagueSaveData>();
    s.LeagueSaveData->LeagueIndex = 2;
    // Non-zero down to the last digit, so a time shortened to a coarser unit would no longer
    // match.
    s.LeagueSaveData->StartTime = {638'452'444'291'234'567, Game::DateTimeKind::Local};
    for (int i = 0; i < 4; ++i)
        s.LeagueSaveData->Users.push_back(User(100 + i, "League" + std::to_string(i)));
    s.LastScoreDeltaChange = 17.75f;
    s.IsLeagueTipPopupShowed = true;
    s.MenuTutorialComplete = true;
    s.OpponentDataIndex = 9;
    s.LastRewardedLevel = 4;
    return s;
}

// 31 simulated users, 29 league users, 20 cards on each side, all currencies.
inline Game::SaveData Typical() {
    Game::SaveData s(Game::DateTime{638'686'079'980'000'000, Game::DateTimeKind::Local});
    s.GameVersion = "1.6.0";
    for (auto c : Game::Core::AllCurrencies) {
        // Amounts come from the enum's numeric value: a currency numbered 3 gets 300.5 here and 3
        // in the game's own purse.
        s.Currencies[c] = 100.0f * static_cast<float>(c) + 0.5f;
        s.InGameCurrencies[c] = static_cast<float>(c);
    }
    s.AnalyticsData->LevelName = "Biome_Forest_01";
    s.CompletedLevels = {0, 1, 2, 3, 4};
    for (int i = 0; i < 20; ++i) {
        // Card 13, for example, becomes {3, 39} for the player and {6, 0} for the opponent.
        s.TowersCards["tower_card_" + std::to_string(i)] = {i % 10, 3 * i};
        s.BotTowerCards["tower_card_" + std::to_string(i)] = {(i + 3) % 10, 0};
    }
    s.TutorialsCompleted = {"battle_intro", "battle_merge", "collection", "profile"};
    static const char* names[] = {"Shadow", "Viper", "Nova", "Rook", "Kestrel", "Ember", "Jinx"};
    for (int i = 0; i < 31; ++i)
        s.UsersData.push_back(User(i, std::string(names[i % 7]) + std::to_string(1000 + i)));
    // Entry 17 is "Rook1017", as 17 % 7 picks name 3. It is shared with the list, not copied.
    s.BotUser = s.UsersData[17];
    s.PlayerData->Nickname = "Player 4827163";
    s.PlayerData->LeaderboardValue = 5321;
    s.LeagueSaveData = std::make_shared<Game::SocialsPack::LeagueSaveData>();
    s.LeagueSaveData->StartTime = {638'680'000'000'000'000, Game::DateTimeKind::Local};
    // The numbers start at 200 and the names are shifted by three, so league users differ from the
    // list above: `i` = 5 gives "Viper2005" with leaderboard value 8585.
    for (int i = 0; i < 29; ++i)
        s.LeagueSaveData->Users.push_back(
            User(200 + i, std::string(names[(i + 3) % 7]) + std::to_string(2000 + i)));
    return s;
}

// The records a state may leave absent: no analytics, player or league, absent users in the list
// and an opponent who is not one of them.
inline Game::SaveData Sparse() {
    Game::SaveData s(Game::DateTime{0, Game::DateTimeKind::Unspecified});
    s.AnalyticsData.reset();
    s.PlayerData.reset();
    // Nulls on both sides of a present record, so neither the first nor the last entry can be
    // taken for granted.
    s.UsersData = {nullptr, std::make_shared<Game::UserData>(), nullptr};
    s.BotUser = std::make_shared<Game::UserData>();
    s.BotUser->Nickname = "lone bot";
    s.TutorialsCompleted = {""};
    return s;
}

} // namespace Samples
