// Whole matches on content whose every stat, amount and bonus stands at its limit: the battle's sums
// stay in range (the sanitizer build proves there is no signed overflow), nothing shown or paid
// turns negative, and the match still ends.
#include "game/battle/Tower.h"
#include "game/config/ContentLimits.h"
#include "game/match/Match.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace Game {
namespace {

using nlohmann::json;
namespace Limit = ContentLimits;

// Points into the source tree rather than the working directory, so the tests can be started from
// elsewhere.
const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// Each call parses a copy of its own, so edits do not reach the shipped file. A file that cannot
// be opened gives empty text, on which json::parse throws, so the test fails instead of running on
// nothing.
json ReadShipped(const std::string& name) {
    std::ifstream in(ContentDir / name);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Every per-type tower field at its limit.
const std::map<std::string, int> TowerFieldLimits = {
    {"TokensIfCloseToRoyal", Limit::Tokens},
    {"TokensIfNot", Limit::Tokens},
    {"TokensIfCloseToChest", Limit::Tokens},
    {"TokensPerLevelOnStartWaveIfHaveExactTower", Limit::Tokens},
    {"TokensPerLevelOnEachCardGain", Limit::Tokens},
    {"Tokens", Limit::Tokens},
    {"AttackToNearChestsByLevel", Limit::Stat},
    {"HPOnDeathByLevel", Limit::Stat},
    {"AttackOnDeathByLevel", Limit::Stat},
    {"StartWavePermanentAttackPerLevel", Limit::Stat},
    {"StartWaveTemporaryAttackPerLevel", Limit::Stat},
    {"OnPrayerSkillPermanentAttackPerLevel", Limit::Stat},
    {"OnPrayerSkillPermanentHPPerLevel", Limit::Stat},
    {"PermanentHPOnRerollPerLevel", Limit::Stat},
    {"PermanentAttackOnRerollPerLevel", Limit::Stat},
    {"PermanentHPOnStartWavePerLevel", Limit::Stat},
    {"PermanentAttackOnStartWavePerLevel", Limit::Stat},
    {"PermanentHPBonus", Limit::Stat},
    {"HP", Limit::Stat},
    {"ATK", Limit::Stat},
    {"ExpToNeighbours", Limit::ExperienceGain},
    {"ExpPerTowerLvlUp", Limit::ExperienceGain},
    {"BonusCoefToChestAndRoyal", Limit::Coefficient},
    {"ShieldPerLevel", Limit::Count},
    {"HPChance", 100},
    {"DeathTemporaryAttackToRoyalPercent", 100},
    {"StatsPercentToNeighboursOnStartWave", 100},
    {"RequiredTowerLevel", Limit::LevelSteps + 1},
    {"PermanentHPRequiredLevel", Limit::LevelSteps},
};

// Only fields that a skill already has are overwritten, and a new field reaches its limit only
// once it is listed here.
const std::map<std::string, int> SkillFieldLimits = {
    {"Chance", 100},
    {"PermanentStatsPercent", 100},
    {"PermanentHPToRightTowersPerLevel", Limit::Stat},
    {"PermanentHPToLeftTower", Limit::Stat},
    {"PermanentAttackToLeftTower", Limit::Stat},
    {"RoyalTowerCoefficient", Limit::Coefficient},
    {"PoisonPoints", Limit::Stat},
};

// The towers, their cards, skills and hero upgrades at their limits: the most level steps, each
// costing 1 experience and giving the most health and attack, and tokens enough to buy every card.
void TowersAtLimit(std::map<std::string, json>& files) {
    // The edited copies go into files under the shipped names, and LoadMatchContent takes them in
    // place of the shipped ones. References into a std::map stay valid as entries are added, so
    // towers can still be used after more files join.
    json& towers = files["towers.json"] = ReadShipped("towers.json");
    for (json& tower : towers["Towers"]) {
        // Assigning through operator[] would add a missing key, hence the contains check: a tower
        // must not gain a field that its type lacks.
        for (auto& [name, limit] : TowerFieldLimits)
            if (tower.contains(name))
                tower[name] = limit;
        if (tower["Upgrades"].empty())
            continue; // the Sell card
        json steps = json::array();
        // The nested braces matter: nlohmann makes an object of a list made up of string-and-value
        // pairs, as with each step and each parameter, and an array of the list that holds the two
        // parameter objects.
        for (int i = 0; i < Limit::LevelSteps; ++i)
            steps.push_back({{"RequiredExp", 1},
                             {"Parameters",
                              {{{"Parameter", "Health"}, {"Value", Limit::Stat}},
                               {{"Parameter", "Attack"}, {"Value", Limit::Stat}}}}});
        tower["Upgrades"] = steps;
    }
    json& cards = files["cards.json"] = ReadShipped("cards.json");
    for (json& card : cards["Cards"])
        for (json& level : card["MetaLevelsData"])
            for (json& parameter : level["Parameters"])
                parameter["Value"] = Limit::Stat;
    json& skills = files["skills.json"] = ReadShipped("skills.json");
    for (json& skill : skills["Skills"])
        for (auto& [name, limit] : SkillFieldLimits)
            if (skill.contains(name))
                skill[name] = limit;
    json& settings = files["settings.json"] = ReadShipped("settings.json");
    settings["GlobalGameSettingsSO"]["ExpAmountByTower"] = Limit::ExperienceGain;
    json& shop = files["shop.json"] = ReadShipped("shop.json");
    shop["CurrenciesSettingsSO"]["CurrenciesData"]["Tokens"]["StartValue"] = Limit::Cost;
    json& upgrades = files["upgrades.json"] = ReadShipped("upgrades.json");
    for (json& card : upgrades["HeroUpgradeCards"]) {
        // The ceiling depends on the kind of upgrade: an amount of tokens, 1 for Fatigue, a
        // coefficient or a plain stat. A kind not named in the chain falls through to Limit::Stat,
        // so a new one whose values are coefficients has to be added to it.
        const std::string kind = card["Kind"];
        const double top = kind == "ReplenishmentOfTheTreasury" ? Limit::Tokens
                           : kind == "Fatigue"                  ? 1.0
                           : kind == "AcceleratedTraining" || kind == "InteractionEnhancement" ||
                                   kind == "IncreasedConcentration" || kind == "MoreGunpowder" ||
                                   kind == "DeathRattle"
                               ? Limit::UpgradeCoefficient
                               : Limit::Stat;
        // Starts at 1, so the first entry keeps its shipped value: of four entries, the last three
        // change.
        for (std::size_t i = 1; i < card["Levels"].size(); ++i)
            card["Levels"][i] = top;
    }
}

// Every enemy of every level with the most health and attack, bosses healing the most per blow.
void EnemiesAtLimit(std::map<std::string, json>& files) {
    json& levels = files["levels.json"] = ReadShipped("levels.json");
    for (const char* list : {"Levels", "LoopedLevels"})
        for (json& level : levels[list])
            for (json& wave : level["Waves"])
                for (json& enemy : wave["Enemies"]) {
                    enemy["Health"] = Limit::Stat;
                    enemy["Attack"] = Limit::Stat;
                }
    json& enemies = files["enemies.json"] = ReadShipped("enemies.json");
    // value() with a default treats an enemy that has no IsBossEnemy key as no boss, and adds no
    // key.
    for (json& enemy : enemies["Enemies"])
        if (enemy["Prefab"].value("IsBossEnemy", false))
            enemy["Prefab"]["ExtraHealthOnTakeDamage"] = Limit::Stat;
}

// Towers and Enemies choose which side is raised to its limits; a side left out keeps its shipped
// figures.
struct LimitCase {
    const char* Name;
    bool Towers;
    bool Enemies;
    int Level;
    PlayerStrength Player;
};

struct AtTheLimits : ::testing::TestWithParam<LimitCase> {};

// A sum that went out of range may show as a negative figure. The layers are checked one by one,
// since a negative one can hide in a positive total: 20 base and -5 permanent still make 15.
void ExpectInRange(const Tower& t, const char* when) {
    EXPECT_GE(t.Health(), 0) << t.Config().Name << " " << when;
    EXPECT_GE(t.Attack(), 0) << t.Config().Name << " " << when;
    for (int layer : {t.FullBaseHealth(), t.BaseTemporaryHealth(), t.BasePermanentHealth(),
                      t.BaseHealthLayer(), t.TemporaryHealth(), t.PermanentHealth(), t.BaseAttack(),
                      t.TemporaryAttack(), t.PermanentAttack(), t.PoisonPoints()})
        EXPECT_GE(layer, 0) << t.Config().Name << " " << when;
}

TEST_P(AtTheLimits, AWholeMatchIsPlayedWithEveryFigureInRange) {
    const LimitCase& param = GetParam();
    std::map<std::string, json> files;
    if (param.Towers)
        TowersAtLimit(files);
    if (param.Enemies)
        EnemiesAtLimit(files);
    // The loader must accept content standing exactly at the limits; if it refuses, the test stops
    // with the first error.
    const auto loaded = LoadMatchContent(ContentDir, files);
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();

    MatchOptions options;
    // A fixed seed makes a failing match play the same way again.
    options.Seed = 17;
    options.Level = param.Level;
    options.Player = param.Player;
    Match match(*loaded.Content, options, Engine::NullLogger());
    Battle& b = match.GetBattle();
    // The handlers below count instead of asserting, so hits are judged once, after the match.
    int hits = 0;
    int negativeHits = 0;
    int wavesChecked = 0;
    const auto checkBoard = [&](const char* when) {
        for (bool bot : {false, true})
            for (const Tower* t : b.Board->GetAllTowers(nullptr, bot))
                ExpectInRange(*t, when);
        EXPECT_GE(match.Cash().GetAmountInGame(Core::Currencies::Tokens), 0.0f) << when;
    };
    // Declared after the match and the counters, so it is destroyed before them and no handler
    // outlives what it refers to.
    Engine::SubscriptionSet subs;
    subs.Add(b.Events.EnemyOnHit.Subscribe([&](DamageTypes, Engine::Vec3, int amount) {
        ++hits;
        negativeHits += amount < 0 ? 1 : 0;
    }));
    subs.Add(b.Events.TowerOnHit.Subscribe([&](Engine::Vec3, int amount) {
        ++hits;
        negativeHits += amount < 0 ? 1 : 0;
    }));
    subs.Add(b.LevelOnStartWave.Subscribe([&] {
        ++wavesChecked;
        checkBoard("at a wave start");
    }));

    // The handlers above are called while Run plays the match. Finished is asserted first, because
    // the figures of a match that was cut short would prove little.
    const MatchStats& stats = match.Run();
    ASSERT_TRUE(stats.Finished) << "frames: " << stats.Frames;
    checkBoard("at the end");
    // Without this line and the next, the test could pass with nothing examined: no hits also
    // means no negative hits.
    EXPECT_GT(wavesChecked, 0);
    EXPECT_GT(hits, 0);
    EXPECT_EQ(negativeHits, 0);
    EXPECT_GT(match.Player().Drops(), 0);
    EXPECT_GE(stats.PlayerEarned, stats.PlayerSpent);
}

INSTANTIATE_TEST_SUITE_P(
    Content, AtTheLimits,
    ::testing::Values(LimitCase{"TowersAndEnemies", true, true, 0, PlayerStrength::Greedy},
                      LimitCase{"TowersOnly", true, false, 4, PlayerStrength::Greedy},
                      LimitCase{"TowersOnlyRandomPlayer", true, false, 2, PlayerStrength::Random},
                      LimitCase{"EnemiesOnly", false, true, 0, PlayerStrength::Smart}),
    [](const auto& p) { return std::string(p.param.Name); });

} // namespace
} // namespace Game
