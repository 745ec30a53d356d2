#pragma once
// A line-per-field text of a saved state, the same text the reference fixture prints for its own
// objects, so that the two sides can be compared field by field. Floats are shown by their bits.
#include "game/meta/SaveData.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <sstream>
#include <string>

namespace Samples {

inline std::string Hex(float f) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", std::bit_cast<unsigned>(f));
    return b;
}
inline std::string Quoted(const std::optional<std::string>& s) {
    if (!s)
        return "null";
    std::string out = "\"";
    for (char c : *s) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}
inline std::string Time(const Game::DateTime& t) {
    return std::to_string(t.Ticks) + "/" + std::to_string(static_cast<int>(t.Kind));
}
inline const char* B(bool v) {
    return v ? "true" : "false";
}

inline void DumpUser(std::ostream& o, const std::string& p, const Game::UserData* u) {
    if (!u) {
        o << p << "=null\n";
        return;
    }
    o << p << ".AvatarIndex=" << u->AvatarIndex << "\n" << p << ".Nickname=" << Quoted(u->Nickname) << "\n";
    o << p << ".LeaderboardValue=" << u->LeaderboardValue << "\n"
      << p << ".LeagueValue=" << u->LeagueValue << "\n";
}
inline void DumpUsers(std::ostream& o, const std::string& p,
                      const std::vector<std::shared_ptr<Game::UserData>>& l) {
    o << p << ".Count=" << l.size() << "\n";
    for (std::size_t i = 0; i < l.size(); ++i)
        DumpUser(o, p + "[" + std::to_string(i) + "]", l[i].get());
}
inline void DumpMoney(std::ostream& o, const std::string& p, const Game::CurrencyMap& m) {
    o << p << ".Count=" << m.size() << "\n";
    for (const auto& [k, v] : m)
        o << p << "[" << Game::Core::CurrenciesTable.Name(k) << "]=" << Hex(v) << "\n";
}
inline void DumpCards(std::ostream& o, const std::string& p, const Game::CardMap& m) {
    o << p << ".Count=" << m.size() << "\n";
    for (const auto& [k, c] : m)
        o << p << "[" << Quoted(k) << "]=" << c.Level << "/" << c.PartsAmount << "\n";
}

inline std::string Dump(const Game::SaveData& s) {
    std::ostringstream o;
    o << "GameVersion=" << Quoted(s.GameVersion) << "\n";
    DumpMoney(o, "Currencies", s.Currencies);
    DumpMoney(o, "InGameCurrencies", s.InGameCurrencies);
    o << "HapticEnabled=" << B(s.HapticEnabled) << "\nSoundsEnabled=" << B(s.SoundsEnabled) << "\n";
    o << "SoundLevelNormalized=" << Hex(s.SoundLevelNormalized)
      << "\nMusicLevelNormalized=" << Hex(s.MusicLevelNormalized) << "\n";
    if (const auto* a = s.AnalyticsData.get()) {
        o << "AnalyticsData.GamesPlayedCount=" << a->GamesPlayedCount << "\n";
        o << "AnalyticsData.GameWithLoseResultWas=" << B(a->GameWithLoseResultWas) << "\n";
        o << "AnalyticsData.IsLevelStarted=" << B(a->IsLevelStarted) << "\n";
        o << "AnalyticsData.LevelName=" << Quoted(a->LevelName) << "\n";
        o << "AnalyticsData.Attempts=" << a->Attempts << "\n";
        o << "AnalyticsData.BiomeClawlNotEmptyTries=" << a->BiomeClawlNotEmptyTries << "\n";
        o << "AnalyticsData.BiomeClawlEmptyTries=" << a->BiomeClawlEmptyTries << "\n";
        o << "AnalyticsData.StartEventRaised=" << B(a->StartEventRaised) << "\n";
        o << "AnalyticsData.LastPlayedBiomeName=" << Quoted(a->LastPlayedBiomeName) << "\n";
        o << "AnalyticsData.LevelNumber=" << a->LevelNumber << "\n";
        o << "AnalyticsData.LevelWasFailed=" << B(a->LevelWasFailed) << "\n";
        o << "AnalyticsData.LevelWasWon=" << B(a->LevelWasWon) << "\n";
    } else {
        o << "AnalyticsData=null\n";
    }
    o << "CompletedLevels=";
    for (std::size_t i = 0; i < s.CompletedLevels.size(); ++i)
        o << (i ? "," : "") << s.CompletedLevels[i];
    o << "\nLastPlayedLevelIndex=" << s.LastPlayedLevelIndex << "\nWaveIndex=" << s.WaveIndex
      << "\nLastOpenTowerCardNumber=" << s.LastOpenTowerCardNumber << "\n";
    DumpCards(o, "TowersCards", s.TowersCards);
    DumpCards(o, "BotTowerCards", s.BotTowerCards);
    o << "ShowNewBiomeAnimation=" << B(s.ShowNewBiomeAnimation)
      << "\nCollectionUnlocked=" << B(s.CollectionUnlocked) << "\n";
    o << "TutorialsCompleted.Count=" << s.TutorialsCompleted.size() << "\n";
    for (std::size_t i = 0; i < s.TutorialsCompleted.size(); ++i)
        o << "TutorialsCompleted[" << i << "]=" << Quoted(s.TutorialsCompleted[i]) << "\n";
    o << "TutorialCompleted=" << B(s.TutorialCompleted) << "\nAbilityTutorial=" << B(s.AbilityTutorial)
      << "\n";
    o << "CollectionTutorialComplete=" << B(s.CollectionTutorialComplete)
      << "\nProfileTutorialComplete=" << B(s.ProfileTutorialComplete) << "\n";
    o << "TutorialStep=" << s.TutorialStep << "\nWinStreak=" << s.WinStreak << "\nLoseStreak=" << s.LoseStreak
      << "\nLastRewardedPlayerLevel=" << s.LastRewardedPlayerLevel << "\n";
    auto shared = std::find(s.UsersData.begin(), s.UsersData.end(), s.BotUser);
    if (s.BotUser && shared != s.UsersData.end())
        o << "BotUser=UsersData[" << (shared - s.UsersData.begin()) << "]\n";
    else
        DumpUser(o, "BotUser", s.BotUser.get());
    if (const auto* p = s.PlayerData.get()) {
        DumpUser(o, "PlayerData", p);
        o << "PlayerData.LevelXp=" << p->LevelXp << "\n";
        DumpUser(o, "PlayerData.Info", p->Info.get());
    } else {
        o << "PlayerData=null\n";
    }
    DumpUsers(o, "UsersData", s.UsersData);
    if (const auto* l = s.LeagueSaveData.get()) {
        o << "LeagueSaveData.LeagueIndex=" << l->LeagueIndex
          << "\nLeagueSaveData.StartTime=" << Time(l->StartTime) << "\n";
        DumpUsers(o, "LeagueSaveData.Users", l->Users);
    } else {
        o << "LeagueSaveData=null\n";
    }
    o << "LastScoreDeltaChange=" << Hex(s.LastScoreDeltaChange)
      << "\nIsLeagueTipPopupShowed=" << B(s.IsLeagueTipPopupShowed) << "\n";
    o << "LastOnlineTime=" << Time(s.LastOnlineTime) << "\nMenuTutorialComplete=" << B(s.MenuTutorialComplete)
      << "\n";
    o << "OpponentDataIndex=" << s.OpponentDataIndex << "\nLastRewardedLevel=" << s.LastRewardedLevel << "\n";
    return o.str();
}

} // namespace Samples
