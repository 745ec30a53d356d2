#include "game/meta/SaveLimits.h"

#include "format/IdTable.h"
#include "format/NrbfReader.h"

#include <typeinfo>

namespace Game {

namespace {

using L = SaveLimits;

// The records the binary form holds for a state at every limit: two per user record (the record
// and its nickname), three per card (the pair, its key and the card), one per tutorial id, and the
// fixed part (root, maps, lists, comparers, analytics, currency pairs) well within the margin.
constexpr std::size_t WorstCaseObjects = 2 * L::MaxUserRecords + 2 * 3 * L::MaxCards + L::MaxTutorials + 256;
constexpr std::size_t WorstCaseElements =
    L::MaxUsers + L::MaxLeagueUsers + 2 * L::MaxCards + L::MaxTutorials + L::MaxCompletedLevels + 64;

// The bounds the save file's reader applies to the stream (its default ones).
constexpr Format::Nrbf::ReadLimits StreamLimits{};
static_assert(WorstCaseObjects <= StreamLimits.MaxObjects, "a state within the limits must be readable");
static_assert(WorstCaseElements <= StreamLimits.MaxElements, "a state within the limits must be readable");

std::optional<SaveLimitProblem> Count(const char* field, std::size_t count, std::size_t max) {
    if (count <= max)
        return std::nullopt;
    return SaveLimitProblem{field, std::to_string(count) + " entries, at most " + std::to_string(max)};
}

std::string Nested(std::string at, int depth) {
    for (int i = 0; i < depth; ++i)
        at += ".Info";
    return at;
}

// The user records on the chain from u (the records inside PlayerData.Info) added to `total`, records
// reached twice counted twice; it stops past the limit.
std::size_t Chain(const UserData* u, std::size_t total) {
    for (; u && total <= L::MaxUserRecords; ++total) {
        // Plain users, the most, have no record inside.
        const auto* p = typeid(*u) == typeid(UserData) ? nullptr : dynamic_cast<const PlayerData*>(u);
        u = p ? p->Info.get() : nullptr;
    }
    return total;
}

// Counts distinct user records; names the one that goes past the limit (field, and its index in a
// list unless negative).
class UserRecords {
public:
    explicit UserRecords(std::size_t expected) : _seen(expected) {}

    std::optional<SaveLimitProblem> Add(const UserData* u, const char* field, std::int64_t index = -1) {
        for (int depth = 0; u; ++depth) {
            if (_seen.FindOrAdd(u, 1) != 0)
                return std::nullopt;
            if (++_count > L::MaxUserRecords) {
                std::string at = field;
                if (index >= 0)
                    at += "[" + std::to_string(index) + "]";
                return SaveLimitProblem{Nested(std::move(at), depth), "more than " +
                                                                          std::to_string(L::MaxUserRecords) +
                                                                          " user records in all"};
            }
            // Plain users, the most, have no record inside.
            const auto* p = typeid(*u) == typeid(UserData) ? nullptr : dynamic_cast<const PlayerData*>(u);
            u = p ? p->Info.get() : nullptr;
        }
        return std::nullopt;
    }

private:
    Format::Nrbf::IdTable<const UserData*> _seen;
    std::size_t _count = 0;
};

} // namespace

std::optional<SaveLimitProblem> CheckSaveLimits(const SaveData& s) {
    if (auto p = Count("UsersData", s.UsersData.size(), L::MaxUsers))
        return p;
    if (s.LeagueSaveData)
        if (auto p = Count("LeagueSaveData.Users", s.LeagueSaveData->Users.size(), L::MaxLeagueUsers))
            return p;
    if (auto p = Count("TowersCards", s.TowersCards.size(), L::MaxCards))
        return p;
    if (auto p = Count("BotTowerCards", s.BotTowerCards.size(), L::MaxCards))
        return p;
    if (auto p = Count("TutorialsCompleted", s.TutorialsCompleted.size(), L::MaxTutorials))
        return p;
    if (auto p = Count("CompletedLevels", s.CompletedLevels.size(), L::MaxCompletedLevels))
        return p;
    // Counted with repeats first: when those are few enough, the distinct records are too.
    std::size_t reached = Chain(s.PlayerData.get(), Chain(s.BotUser.get(), 0));
    for (const auto& u : s.UsersData)
        reached = Chain(u.get(), reached);
    if (s.LeagueSaveData)
        for (const auto& u : s.LeagueSaveData->Users)
            reached = Chain(u.get(), reached);
    if (reached <= L::MaxUserRecords)
        return std::nullopt;
    UserRecords users(s.UsersData.size() + (s.LeagueSaveData ? s.LeagueSaveData->Users.size() : 0) + 4);
    if (auto p = users.Add(s.BotUser.get(), "BotUser"))
        return p;
    if (auto p = users.Add(s.PlayerData.get(), "PlayerData"))
        return p;
    for (std::size_t i = 0; i < s.UsersData.size(); ++i)
        if (auto p = users.Add(s.UsersData[i].get(), "UsersData", static_cast<std::int64_t>(i)))
            return p;
    if (s.LeagueSaveData)
        for (std::size_t i = 0; i < s.LeagueSaveData->Users.size(); ++i)
            if (auto p = users.Add(s.LeagueSaveData->Users[i].get(), "LeagueSaveData.Users",
                                   static_cast<std::int64_t>(i)))
                return p;
    return std::nullopt;
}

} // namespace Game
