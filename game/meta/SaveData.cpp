/*
 * Applies the rules that change or query the saved state in memory: cards, the level to open next,
 * a match's progress, and the copying, comparing and naming of users. Nothing here writes a file.
 * Part costs, the upgrade event and the currency reset are passed in by the caller.
 */
#include "game/meta/SaveData.h"

#include <cassert>

namespace Game {

// The copy is a plain UserData even when made from a PlayerData, so LevelXp and Info stay behind.
std::shared_ptr<UserData> UserData::Clone() const {
    auto copy = std::make_shared<UserData>();
    copy->AvatarIndex = AvatarIndex;
    copy->Nickname = std::string(Nickname.value_or(""));
    copy->LeaderboardValue = LeaderboardValue;
    copy->LeagueValue = LeagueValue;
    return copy;
}

bool UserData::SameUser(const UserData& other) const {
    bool same = true;
    Engine::ForEachField<UserData>([&](const auto& f) { same = same && this->*f.Member == other.*f.Member; });
    return same;
}

std::string UserData::GenerateRandomNick(std::int64_t localTicks, Engine::Random& random) {
    random.Seed(static_cast<std::uint32_t>(static_cast<std::uint64_t>(localTicks)));
    std::string nick = "Player ";
    for (int i = 0; i < 7; ++i)
        nick += static_cast<char>('0' + random.Range(1, 10));
    return nick;
}

void SaveData::TryToAddCard(const std::string& cardKey, std::int32_t amount) {
    auto it = TowersCards.find(cardKey);
    if (it == TowersCards.end())
        TowersCards.emplace(cardKey, CardSaveData(0, amount));
    else
        it->second.PartsAmount += amount;
}

void SaveData::UpgradeCard(const std::string& cardKey,
                           const std::function<std::int32_t(std::int32_t level)>& partsRequiredAt,
                           const std::string& towerName, const UpgradeCardEvent& onUpgradeCard) {
    auto it = TowersCards.find(cardKey);
    assert(it != TowersCards.end() && "upgrade offered for a card that is not owned");
    if (it == TowersCards.end())
        return;
    CardSaveData& entry = it->second;
    // The cost is read at the old level, so this must precede the raise: Level 2 with 30 parts and
    // a cost of 20 ends as Level 3 with 10 parts, and the event carries 3.
    entry.PartsAmount -= partsRequiredAt(entry.Level);
    entry.Level += 1;
    onUpgradeCard.Raise(towerName, entry.Level);
}

std::int32_t SaveData::GetLastOpenedLevel() const {
    // The last entry is the latest first win, not the highest level: {0, 2, 1} gives 2.
    return CompletedLevels.empty() ? 0 : CompletedLevels.back() + 1;
}

void SaveData::NullLevelProgress(const std::function<void()>& resetCurrencyStates) {
    WaveIndex = 0;
    if (AnalyticsData) {
        AnalyticsData->LevelWasFailed = false;
        AnalyticsData->LevelWasWon = false;
        AnalyticsData->BiomeClawlNotEmptyTries = 0;
        AnalyticsData->BiomeClawlEmptyTries = 0;
        AnalyticsData->StartEventRaised = false;
    }
    if (resetCurrencyStates)
        resetCurrencyStates();
}

} // namespace Game
