// Strict reading of bot.json: unknown, missing and mistyped fields, slot numbers outside the bot's
// row, a slot or a tower listed twice, chances of one tower type above 100 in total, and upgrade
// cards that do not exist all fail the whole load.
#include "game/bot/BotConfigLoader.h"

#include "game/config/Card.h"
#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"
#include "game/shop/upgrades/UpgradesConfig.h"

#include <map>
#include <set>

namespace Game {

namespace {

using namespace ContentLoading;

// A required sub-object; null when absent (reported). A value that is no object is reported by its
// reader, whose reads then all fail.
const Json* Section(ObjectReader& top, std::string_view name) {
    return top.Field(name, Need::Required);
}

void ReadInventory(ObjectReader& top, BotInventorySettings& out) {
    const Json* value = Section(top, "BotInventory");
    if (!value)
        return;
    // The nested reader gets the full path of the section, so its errors point to the exact place
    // in the file.
    ObjectReader o(top.File(), *value, top.FieldPath("BotInventory"));
    o.Int("BotStreakLevelsCoefficient", out.BotStreakLevelsCoefficient, Need::Required, 0,
          Card::MaxMetaLevel);
    o.Finish();
}

void ReadAutoLeveling(ObjectReader& top, BotAutoLevelingSettingsSO& out) {
    // Without this section the settings keep the defaults of their struct, and no error is
    // reported.
    const Json* value = top.Field("BotAutoLevelingSettingsSO", Need::Optional);
    if (!value)
        return;
    ObjectReader o(top.File(), *value, top.FieldPath("BotAutoLevelingSettingsSO"));
    // Negative values are accepted here, unlike for the streak coefficient, so a streak can lower
    // card levels as well as raise them.
    o.Int("LoseStreakExtraLevelsForCards", out.LoseStreakExtraLevelsForCards, Need::Optional,
          -Card::MaxMetaLevel, Card::MaxMetaLevel);
    o.Int("WinStreakExtraLevelsForCards", out.WinStreakExtraLevelsForCards, Need::Optional,
          -Card::MaxMetaLevel, Card::MaxMetaLevel);
    o.Finish();
}

void ReadBehaviour(ObjectReader& top, BotBehaviourSettingsSO& out) {
    const Json* value = Section(top, "BotBehaviourSettingsSO");
    if (!value)
        return;
    ObjectReader o(top.File(), *value, top.FieldPath("BotBehaviourSettingsSO"));
    const std::string pairPath = o.FieldPath("RandomCooldownBwSetupTowers");
    if (const Json* pair = o.Field("RandomCooldownBwSetupTowers", Need::Required)) {
        // The shape is checked before indexing: [1, 2, 3] is reported as "3 elements", while a
        // value that is no array is reported by its kind.
        if (!pair->is_array() || pair->size() != 2) {
            o.File().Error(pairPath, "expected an array of 2 numbers [min, max], got " +
                                         (pair->is_array() ? std::to_string(pair->size()) + " elements"
                                                           : std::string(JsonKind(*pair))));
        } else {
            float x = 0.0f;
            float y = 0.0f;
            // The single & is deliberate: && would skip the second number once the first is bad,
            // and its error would go unreported.
            const bool ok =
                ReadFloat(o.File(), (*pair)[0], ChildPath(pairPath, 0), x, 0.0f,
                          ContentLimits::SecondsFloat) &
                ReadFloat(o.File(), (*pair)[1], ChildPath(pairPath, 1), y, 0.0f, ContentLimits::SecondsFloat);
            // For [5, 3] the error is put on element 1. Equal numbers pass and give a fixed
            // cooldown.
            if (ok && y < x)
                o.File().Error(ChildPath(pairPath, 1),
                               "must not be below the minimum " + FormatFloat(x) + ", got " + FormatFloat(y));
            else if (ok) {
                // Both ends are stored together, so the range never holds a new minimum beside an
                // old maximum.
                out.RandomCooldownBwSetupTowersX = x;
                out.RandomCooldownBwSetupTowersY = y;
            }
        }
    }
    o.Float("StartDelayBeforeStartSetupTowers", out.StartDelayBeforeStartSetupTowers, Need::Optional, 0.0f,
            ContentLimits::SecondsFloat);
    o.Finish();
}

// Reads the slots one by one while summing each tower's chances over all of them; the sums can
// only be judged after the last slot. Three duplicate rules apply: a slot is listed once, a tower
// once per slot, but a tower may appear in several slots.
void ReadSpawnRules(ObjectReader& top, int botSlotCount, BotTowerSpawnRulesSettingsSO& out) {
    const Json* value = Section(top, "BotTowerSpawnRulesSettingsSO");
    if (!value)
        return;
    ObjectReader o(top.File(), *value, top.FieldPath("BotTowerSpawnRulesSettingsSO"));
    std::set<int> slots;
    std::map<TowerTypes, int> totals;
    std::map<TowerTypes, std::string> lastPath;
    o.Array("TowerChances", Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        ObjectReader entry(o.File(), v, path);
        if (!entry.Valid())
            return;
        BotSlotTowerChances chances;
        // Only a valid number enters the set, so a bad one is not reported a second time as a
        // duplicate. With a row of 6 slots the valid numbers are 0 to 5. After an error the
        // entry's chances are still read, so their errors show up in the same load.
        if (entry.Int("SlotNumber", chances.SlotNumber, Need::Required, 0, botSlotCount - 1) &&
            !slots.insert(chances.SlotNumber).second)
            o.File().Error(entry.FieldPath("SlotNumber"),
                           "slot " + std::to_string(chances.SlotNumber) + " is listed twice");
        // Created anew for each slot, which is what limits the duplicate check to one slot.
        std::set<TowerTypes> towers;
        entry.Array("Chances", Need::Required, [&](const Json& cv, const std::string& cpath, std::size_t) {
            ObjectReader c(o.File(), cv, cpath);
            if (!c.Valid())
                return;
            BotTowerChance chance;
            // Both fields are read into separate flags before any return, so one entry can report
            // a bad tower and a bad chance together.
            const bool towerOk = c.Enum("Tower", chance.Tower, Need::Required, TowerTypesTable, "TowerTypes");
            const bool chanceOk = c.Int("Chance", chance.Chance, Need::Required, 0, 100);
            c.Finish();
            if (!towerOk)
                return;
            // These two types exist in the table, so the enum read accepts them and they must be
            // refused here.
            if (chance.Tower == TowerTypes::Selling || chance.Tower == TowerTypes::RoyalTower) {
                o.File().Error(c.FieldPath("Tower"), "the bot never places a " +
                                                         std::string(TowerTypesTable.Name(chance.Tower)) +
                                                         " card");
                return;
            }
            if (!towers.insert(chance.Tower).second) {
                o.File().Error(c.FieldPath("Tower"), std::string(TowerTypesTable.Name(chance.Tower)) +
                                                         " is listed twice in this slot");
                return;
            }
            // This comes after the duplicate check, so a tower with a bad chance still counts as
            // listed.
            if (!chanceOk)
                return;
            // The sum runs across slots: 60 in slot 0 and 50 in slot 1 give 110 and fail the load,
            // although each is valid alone.
            totals[chance.Tower] += chance.Chance;
            // Overwritten by each later entry, so the error about the total points to the last
            // chance that was added.
            lastPath[chance.Tower] = c.FieldPath("Chance");
            chances.Chances.push_back(chance);
        });
        entry.Finish();
        out.TowerChances.push_back(std::move(chances));
    });
    o.Finish();
    // A total of exactly 100 is allowed. The lookup in lastPath always finds an entry, because
    // both maps are filled together.
    for (const auto& [tower, total] : totals)
        if (total > 100)
            o.File().Error(lastPath[tower], "the chances of " + std::string(TowerTypesTable.Name(tower)) +
                                                " add up to " + std::to_string(total) + ", above 100");
}

// Resolves card keys to pointers into the upgrades' cards, which must therefore outlive the
// settings. With a pool, each card must also belong to it; null turns that test off. A key gets at
// most one error, from the first test it fails.
void ReadCardKeys(ObjectReader& o, std::string_view name, const UpgradesConfig& upgrades,
                  const GlobalUpgradeCardsSO* pool, GlobalUpgradeCardsSO& out) {
    o.Array(name, Need::Required, [&](const Json& v, const std::string& path, std::size_t) {
        std::string key;
        if (!ReadString(o.File(), v, path, key, false))
            return;
        const UpgradeCardSO* card = upgrades.GetCard(key);
        if (!card)
            o.File().Error(path, "unknown upgrade card \"" + key + "\"");
        else if (out.Contains(card))
            o.File().Error(path, "upgrade card \"" + key + "\" is listed twice");
        else if (pool && !pool->Contains(card))
            o.File().Error(path, "upgrade card \"" + key + "\" is not in the bot's pool");
        else
            out.HeroUpgradeCards.push_back(card);
    });
}

void ReadUpgrades(ObjectReader& top, const UpgradesConfig& upgrades, BotUpgradeSettings& out) {
    const Json* value = Section(top, "BotUpgrades");
    if (!value)
        return;
    ObjectReader o(top.File(), *value, top.FieldPath("BotUpgrades"));
    ReadCardKeys(o, "HeroUpgradeCards", upgrades, nullptr, out.HeroUpgradeCards);
    // The pool must already be filled by the line above, because every required card is checked
    // against it.
    ReadCardKeys(o, "RequiredForChooseCards", upgrades, &out.HeroUpgradeCards, out.RequiredForChooseCards);
    o.Finish();
}

} // namespace

// Reads all sections even after one has failed, so a single load lists as many problems as
// possible. The caller gets either a complete Config or a null one with Errors.
BotConfigLoadResult ParseBotConfig(const nlohmann::json& root, const UpgradesConfig& upgrades,
                                   int botSlotCount, std::string fileName) {
    BotConfigLoadResult result;
    ContentFile file(std::move(fileName), result.Errors);
    ObjectReader top(file, root, "");
    // A root that cannot be read as an object ends the load here, before each section adds an
    // error of its own.
    if (!top.Valid())
        return result;
    auto config = std::make_unique<BotConfig>();
    ReadInventory(top, config->Inventory);
    ReadAutoLeveling(top, config->AutoLeveling);
    ReadBehaviour(top, config->Behaviour);
    ReadSpawnRules(top, botSlotCount, config->SpawnRules);
    ReadUpgrades(top, upgrades, config->Upgrades);
    top.Finish();
    // The settings may be partly filled after an error, so they are handed out only when nothing
    // was reported.
    if (file.ErrorCount() == 0)
        result.Config = std::move(config);
    return result;
}

BotConfigLoadResult LoadBotConfig(const std::filesystem::path& contentDirectory,
                                  const UpgradesConfig& upgrades, int botSlotCount) {
    const std::string name(BotConfigFileName);
    BotConfigLoadResult result;
    ContentFile file(name, result.Errors);
    const auto root = LoadContent(file, contentDirectory / name);
    // A file that cannot be read or parsed returns with a null Config and the errors gathered so
    // far.
    if (!root)
        return result;
    // Parsing starts a result of its own, and the same file name keeps the error lines uniform.
    return ParseBotConfig(*root, upgrades, botSlotCount, name);
}

} // namespace Game
