// Strict reading of player_levels.json: unknown, missing and mistyped fields, a level that costs no
// experience or more than the limit, rewards above the cost limit and a table longer than its limit
// all fail the whole load.
#include "game/meta/PlayerXpConfigLoader.h"

#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"

namespace Game {

namespace {

using namespace ContentLoading;

bool ReadReward(ContentFile& file, const Json& value, const std::string& path, LevelReward& out) {
    ObjectReader o(file, value, path);
    if (!o.Valid())
        return false;
    const bool ok = o.Cost("CashReward", out.CashReward, Need::Required) &&
                    ContentLimits::CostWithinLimit(file, o.FieldPath("CashReward"), out.CashReward);
    o.Finish();
    return ok;
}

void TableLength(ContentFile& file, const std::string& path, std::size_t size, std::size_t limit) {
    if (size > limit)
        file.Error(path, "holds " + std::to_string(size) + " levels, at most " + std::to_string(limit));
}

} // namespace

PlayerXpConfigLoadResult ParsePlayerXpConfig(const nlohmann::json& root, std::string fileName) {
    PlayerXpConfigLoadResult result;
    ContentFile file(std::move(fileName), result.Errors);
    ObjectReader top(file, root, "");
    if (!top.Valid())
        return result;
    PlayerXpConfigSO config;

    const bool table = top.Array("XpAmountPerLevel", Need::Required,
                                 [&](const Json& v, const std::string& path, std::size_t) {
                                     int amount = 0;
                                     if (ReadInt(file, v, path, amount, 1, ContentLimits::Experience))
                                         config.XpAmountPerLevel.push_back(amount);
                                 });
    if (table)
        TableLength(file, top.FieldPath("XpAmountPerLevel"),
                    top.Field("XpAmountPerLevel", Need::Required)->size(), MaxPlayerLevelsInTable);

    const bool rewards =
        top.Array("RewardPerLevel", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
            LevelReward reward;
            if (ReadReward(file, v, path, reward))
                config.RewardPerLevel.push_back(reward);
        });
    if (rewards)
        TableLength(file, top.FieldPath("RewardPerLevel"),
                    top.Field("RewardPerLevel", Need::Required)->size(), MaxPlayerLevelsInTable + 1);

    top.Bool("ForeverLevels", config.ForeverLevels, Need::Optional);
    // Past the table the step and the reward are what every further level takes and pays, so they
    // must be given when the levels go on.
    const Need beyond = config.ForeverLevels ? Need::Required : Need::Optional;
    top.Int("XpAmountPerLevelAfterMainLevels", config.XpAmountPerLevelAfterMainLevels, beyond, 1,
            ContentLimits::Experience);
    if (const Json* value = top.Field("RewardPerLevelAfterMainLevels", beyond))
        ReadReward(file, *value, top.FieldPath("RewardPerLevelAfterMainLevels"),
                   config.RewardPerLevelAfterMainLevels);
    top.Finish();

    if (file.ErrorCount() == 0)
        result.Config = std::move(config);
    return result;
}

PlayerXpConfigLoadResult LoadPlayerXpConfig(const std::filesystem::path& contentDirectory) {
    const std::string name(PlayerXpConfigFileName);
    PlayerXpConfigLoadResult result;
    ContentFile file(name, result.Errors);
    const auto root = LoadContent(file, contentDirectory / name);
    if (!root)
        return result;
    return ParsePlayerXpConfig(*root, name);
}

} // namespace Game
