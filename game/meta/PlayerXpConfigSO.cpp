/*
 * Converts between total experience and levels, and looks up level rewards, from the table and the
 * optional endless steps after it. GetXpRequiredForLevel and GetLevel are inverses at level starts
 * and must change together, as the level counters combine both to find a level's bounds.
 */
#include "game/meta/PlayerXpConfigSO.h"

#include <climits>

namespace Game {

namespace {

int Saturated(std::int64_t value) {
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::int64_t TableSum(const std::vector<int>& table, std::size_t count) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < count && i < table.size(); ++i)
        sum += table[i];
    return sum;
}

} // namespace

// Without ForeverLevels, levels past the maximum start where the maximum does, which gives the
// last level a span of zero.
int PlayerXpConfigSO::GetXpRequiredForLevel(int level) const {
    const std::int64_t n = static_cast<std::int64_t>(level) - 1;
    if (n <= 0)
        return 0;
    const auto length = static_cast<std::int64_t>(XpAmountPerLevel.size());
    if (n <= length)
        return Saturated(TableSum(XpAmountPerLevel, static_cast<std::size_t>(n)));
    std::int64_t sum = TableSum(XpAmountPerLevel, XpAmountPerLevel.size());
    if (ForeverLevels)
        sum += (n - length) * static_cast<std::int64_t>(XpAmountPerLevelAfterMainLevels);
    return Saturated(sum);
}

// With a table of 100 and 200, 150 stops at sum 300 with i = 2, so level 2; exactly 100 stops at i
// = 1 and, being a level's start, answers 2.
int PlayerXpConfigSO::GetLevel(int xp) const {
    std::int64_t sum = 0;
    std::int64_t i = 0;
    if (xp > 0)
        for (int entry : XpAmountPerLevel) {
            sum += entry;
            ++i;
            if (sum >= xp)
                break;
        }
    // The levels past the table, counted at once instead of one by one: a large amount with a small
    // step would otherwise take billions of turns. A step that is not positive adds no levels.
    if (ForeverLevels && sum < xp && XpAmountPerLevelAfterMainLevels > 0) {
        const std::int64_t step = XpAmountPerLevelAfterMainLevels;
        // Rounds up to the first sum that reaches xp: for 420 after a table sum of 300 with step
        // 50, 3 steps give sum 450 and i = 5, and level 5 starts at 400.
        const std::int64_t steps = (xp - sum + step - 1) / step;
        sum += steps * step;
        i += steps;
    }
    if (i == 0)
        return 1;
    // Only a finished table without further levels leaves xp above the sum, so this is the maximum
    // level.
    if (xp > sum)
        return Saturated(static_cast<std::int64_t>(XpAmountPerLevel.size()) + 1);
    return Saturated(xp == sum ? i + 1 : i);
}

std::optional<LevelReward> PlayerXpConfigSO::GetLevelReward(int level) const {
    const std::int64_t index = static_cast<std::int64_t>(level) - 1;
    if (index >= 0 && index < static_cast<std::int64_t>(RewardPerLevel.size()))
        return RewardPerLevel[static_cast<std::size_t>(index)];
    if (ForeverLevels)
        return RewardPerLevelAfterMainLevels;
    return std::nullopt;
}

int PlayerXpConfigSO::MaximumLevel() const {
    return ForeverLevels ? -1 : static_cast<int>(XpAmountPerLevel.size()) + 1;
}

} // namespace Game
