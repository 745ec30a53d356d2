// The designers' example scenarios under scenarios/towers/: each shows one tower type's effect. The
// replay test compares whole results; here each scenario's one telling fact is recomputed from the
// scenario's own numbers and the records' fields, so a broken effect fails by name even after the
// expected files were refreshed.
#include "tools/sandbox/Sandbox.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

const fs::path SourceDir = CROWNLINE_SOURCE_DIR;
// Built from SourceDir, so it has to stay below it: constants of one file are initialised in the
// order they are written.
const fs::path ScenarioDir = SourceDir / "scenarios";

// Parses without exceptions: broken text gives a discarded value, and so does a missing file,
// which reads as empty text. The scenario test checks for that before it uses the value.
Json ReadJson(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false);
}

// Returns an empty string when the file cannot be opened, so a caller comparing two files must
// also check that they are not empty.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rounds to the nearest integer, halves to the even neighbour (the default rounding mode).
int Nearest(double x) {
    // 2.5 becomes 2 and 3.5 becomes 4. Expected values that fall on a half depend on this, and
    // std::round would give 3 for the first.
    return static_cast<int>(std::nearbyint(x));
}

// A content record by type, with the scenario's overrides of it merged in.
Json Record(const Json& scenario, const char* file, const char* list, const std::string& type) {
    const Json content = ReadJson(SourceDir / "content" / file);
    for (Json record : content[list]) {
        if (record["Type"] != type)
            continue;
        // The merge is shallow: an override replaces the whole value of its top-level key, so an
        // overridden list or nested object must be given in full. The record is a copy, and the
        // content read from disk stays as it was.
        if (scenario.contains("records") && scenario["records"].contains(type))
            record.update(scenario["records"][type]);
        return record;
    }
    ADD_FAILURE() << "no " << type << " record in content/" << file;
    return Json::object();
}

// One example scenario and what the sandbox made of it.
struct Played {
    // The scenario stays the same through a test, while the result is first the recorded one and
    // then that of the fresh run.
    Json Scenario;
    Json Result;

    Json Tower(const std::string& type) const { return Record(Scenario, "towers.json", "Towers", type); }
    Json Skill(const std::string& type) const { return Record(Scenario, "skills.json", "Skills", type); }

    // The scenario's tower on a side's slot.
    Json Placed(const std::string& side, int slot) const {
        // An entry without a slot counts as slot 0.
        for (const auto& t : Scenario[side]["row"])
            if (t.value("slot", 0) == slot)
                return t;
        ADD_FAILURE() << "the scenario places nothing on " << side << " slot " << slot;
        return Json::object();
    }
    // Scenario levels count from zero and the per-level effects multiply by a level counted from
    // one. This is the level as placed; a level gained during play is not in it.
    int L1(const std::string& side, int slot) const { return Placed(side, slot).value("level", 0) + 1; }
    int RoyalL1() const { return Scenario["player"].value("royal", Json::object()).value("level", 0) + 1; }
    // Both the upgrades object and the single entry may be missing; the fallback then stands for
    // no upgrade, 1.0 for a coefficient.
    float Upgrade(const std::string& side, const char* name, float fallback) const {
        return Scenario[side].value("upgrades", Json::object()).value(name, fallback);
    }

    // A tower in a snapshot ("afterEffects" or "afterFight"); null when the slot is empty.
    Json At(int wave, const char* when, const std::string& side, const Json& slot) const {
        // The slot is a Json value so that one parameter can carry either a number or the word
        // "royal". A wave is an index from zero and must exist in the result.
        const Json& s = Result["snapshots"][static_cast<std::size_t>(wave)][when][side];
        if (slot == "royal")
            return s["royal"];
        for (const auto& t : s["row"])
            if (t["slot"] == slot)
                return t;
        return nullptr;
    }
    int Field(int wave, const char* when, const std::string& side, const Json& slot,
              const char* field) const {
        const Json t = At(wave, when, side, slot);
        // Reports the empty slot as a failure of its own and returns -1, so the check that called
        // it goes on and does not read a field of null.
        if (t.is_null()) {
            ADD_FAILURE() << side << " slot " << slot << " is empty in wave " << wave << " " << when;
            return -1;
        }
        return t[field].get<int>();
    }
    // What one blessing, prayer or growth added during a wave's fight.
    int Gain(int wave, const std::string& side, const Json& slot, const char* field) const {
        // Both snapshots belong to the same wave, so whatever was gained before the fight cancels
        // out. The tower has to be standing in both.
        return Field(wave, "afterFight", side, slot, field) - Field(wave, "afterEffects", side, slot, field);
    }

    // Keeps the order of the recorded events, which the checks on first deaths, first fights and
    // payments rely on. An empty side takes the events of both rows and those that name no side.
    std::vector<Json> Events(const std::string& kind, const std::string& side = "") const {
        std::vector<Json> out;
        for (const auto& e : Result["events"])
            if (e["kind"] == kind && (side.empty() || e.value("side", "") == side))
                out.push_back(e);
        return out;
    }
    // Comparing the whole list checks the amounts, their order and that no further payment was
    // made.
    std::vector<int> Tokens(const std::string& side) const {
        std::vector<int> out;
        for (const auto& e : Events("tokens", side))
            out.push_back(e["amount"].get<int>());
        return out;
    }
    // The health the scenario gives the enemy before any blow; both indices count from zero.
    int EnemyHealth(int wave, int enemy) const {
        return Scenario["waves"][static_cast<std::size_t>(wave)][static_cast<std::size_t>(enemy)]["health"]
            .get<int>();
    }
    int EnemyAttack(int wave, int enemy) const {
        return Scenario["waves"][static_cast<std::size_t>(wave)][static_cast<std::size_t>(enemy)]["attack"]
            .get<int>();
    }
};

// The sum of a stat's level steps up to a level.
int LevelSteps(const Json& record, int level, const char* parameter) {
    // Level n, counted from zero, has taken the first n steps: level 2 adds entries 0 and 1, and
    // level 0 adds nothing. A parameter listed twice within a step is added twice.
    int sum = 0;
    for (int i = 0; i < level; ++i)
        for (const auto& p : record["Upgrades"][static_cast<std::size_t>(i)]["Parameters"])
            if (p["Parameter"] == parameter)
                sum += p["Value"].get<int>();
    return sum;
}

using Check = std::function<void(const Played&)>;

// Type names the content record, the scenario file, the recorded result and the test itself, so
// all of them have to agree in spelling. Shows is called twice per test and must depend on nothing
// but the Played it gets.
struct TowerCase {
    const char* Type;
    Check Shows;
};

// GoogleTest finds this by name when it prints a parameter; without it a failure would show the
// case as raw bytes.
void PrintTo(const TowerCase& c, std::ostream* os) {
    *os << c.Type;
}

// A new tower type needs an entry here, a scenario, a recorded result and a new count in
// OnePerTowerTypeOfTheRoster. The checks take their figures from the content and the scenario, so
// rebalancing a tower does not break them as long as the ASSERT lines about the scenario's setup
// still hold.
const TowerCase TowerCases[] = {
    {"Chest",
     [](const Played& p) {
         // Slot 0 of the player's row stands next to the Royal tower; slot 2 of the bot's does not.
         const Json chest = p.Tower("Chest");
         const int royalTokens = p.Tower("RoyalTower")["Tokens"];
         EXPECT_EQ(
             p.Tokens("player"),
             (std::vector<int>{royalTokens, chest["TokensIfCloseToRoyal"].get<int>() * p.L1("player", 0)}));
         EXPECT_EQ(p.Tokens("bot"), (std::vector<int>{chest["TokensIfNot"].get<int>() * p.L1("bot", 2)}));
     }},
    {"Treasurer",
     [](const Played& p) {
         const Json treasurer = p.Tower("Treasurer");
         const int l1 = p.L1("player", 1);
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 0, "temporaryAttack"),
                   treasurer["AttackToNearChestsByLevel"].get<int>() * l1)
             << "the neighbouring Chest's attack for the wave";
         // Its round payment comes after the first wave only: the second one ends the level.
         const int royal = p.Tower("RoyalTower")["Tokens"];
         // Used without a level factor, so the Chest in slot 0 has to be placed at the first
         // level.
         const int chest = p.Tower("Chest")["TokensIfCloseToRoyal"];
         const int round = treasurer["TokensIfCloseToChest"].get<int>() * l1;
         // Each wave opens with the Royal tower's and the Chest's payments; the Treasurer's stands
         // between the two waves.
         EXPECT_EQ(p.Tokens("player"), (std::vector<int>{royal, chest, round, royal, chest}));
     }},
    {"Guardian",
     [](const Played& p) {
         const Json guardian = p.Tower("Guardian");
         const double k = p.Upgrade("player", "DeathCoefficient", 1.0f);
         const int l1 = p.L1("player", 2);
         const int atk = guardian["AttackOnDeathByLevel"].get<int>() * l1;
         const int hp = guardian["HPOnDeathByLevel"].get<int>() * l1;
         const int bonus = guardian["BonusCoefToChestAndRoyal"];
         // The expected gifts hold only for towers still standing when the Guardian falls, so an
         // earlier death in the row would spoil them.
         ASSERT_EQ(p.Events("death", "player").front()["slot"], 2) << "the Guardian dies first";
         EXPECT_EQ(p.Field(0, "afterFight", "player", 1, "temporaryAttack"), Nearest(k * atk)) << "Ladder";
         EXPECT_EQ(p.Field(0, "afterFight", "player", 1, "temporaryHealth"), Nearest(k * hp)) << "Ladder";
         for (const Json& slot : {Json(0), Json("royal")}) {
             // The bonus is applied before the single rounding. With a coefficient of 1.5, a gift
             // of 3 and a bonus of 2 the result is 9; rounding 4.5 first would give 4 and then 8.
             EXPECT_EQ(p.Field(0, "afterFight", "player", slot, "temporaryAttack"),
                       Nearest(k * (atk * bonus)))
                 << slot;
             EXPECT_EQ(p.Field(0, "afterFight", "player", slot, "temporaryHealth"), Nearest(k * (hp * bonus)))
                 << slot;
         }
     }},
    {"Ladder",
     [](const Played& p) {
         // No effect: its stats are its card's plus its level steps, and nothing is added at the start.
         const Json ladder = p.Tower("Ladder");
         const Json placed = p.Placed("player", 0);
         const int level = placed["level"];
         // The level steps are added to the card's stats by hand, so the check does not lean on
         // the base stats the sandbox reports.
         const int health = placed["health"].get<int>() + LevelSteps(ladder, level, "Health");
         const int attack = placed["attack"].get<int>() + LevelSteps(ladder, level, "Attack");
         const Json t = p.At(0, "afterEffects", "player", 0);
         EXPECT_EQ(t["health"], health);
         EXPECT_EQ(t["attack"], attack);
         for (const char* layer :
              {"temporaryHealth", "permanentHealth", "temporaryAttack", "permanentAttack"})
             EXPECT_EQ(t[layer], 0) << layer;
         const auto fights = p.Events("fight", "player");
         ASSERT_FALSE(fights.empty());
         // A fight event holds the healths left after the blow, and both sides strike in it: the
         // tower loses the enemy's attack and the enemy the tower's. No floor at zero is applied
         // here, so both must survive the first blow.
         EXPECT_EQ(fights[0]["towerHealth"], health - p.EnemyAttack(0, 0));
         EXPECT_EQ(fights[0]["enemyHealth"], p.EnemyHealth(0, 0) - attack);
     }},
    {"Glass",
     [](const Played& p) {
         const Json glass = p.Tower("Glass");
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 0, "permanentAttack"),
                   glass["StartWavePermanentAttackPerLevel"].get<int>() * p.L1("player", 0));
         // The gift to the Royal tower is paid only on death, so the scenario has to let the tower
         // fall.
         ASSERT_EQ(p.Events("death", "player").front()["slot"], 0) << "the Glass tower falls";
         const float k = p.Upgrade("player", "DeathCoefficient", 1.0f);
         const float percent = glass["DeathTemporaryAttackToRoyalPercent"];
         const float a = static_cast<float>(p.Field(0, "afterEffects", "player", 0, "attack"));
         // The percentage is taken of the attack the tower had when the fight began. The product
         // is computed in float; in double a value lying on a half could round the other way. With
         // a coefficient of 1, 50 percent of 5 is 2.5 and gives 2.
         EXPECT_EQ(p.Field(0, "afterFight", "player", "royal", "temporaryAttack"),
                   Nearest(k * percent * a / 100.0f));
     }},
    {"Paladin",
     [](const Played& p) {
         // Each shielded blow is turned back and then answered: the enemy takes two blows, the
         // Paladin none; the first blow after the shield hurts it.
         const int shield = p.Tower("Paladin")["ShieldPerLevel"].get<int>() * p.L1("player", 0);
         const int health = p.Field(0, "afterEffects", "player", 0, "health");
         const int attack = p.Field(0, "afterEffects", "player", 0, "attack");
         const auto fights = p.Events("fight", "player");
         // One fight more than the shield has charges is needed, because the blow after the last
         // charge is checked too.
         ASSERT_GT(static_cast<int>(fights.size()), shield);
         const int enemy = p.EnemyHealth(0, 0);
         for (int i = 0; i < shield; ++i) {
             EXPECT_EQ(fights[static_cast<std::size_t>(i)]["towerHealth"], health) << "shielded blow " << i;
             // With an attack of 10, a shield of 2 and an enemy of 100, the shielded blows leave
             // 80 and 60, and the next blow, struck once, leaves 50.
             EXPECT_EQ(fights[static_cast<std::size_t>(i)]["enemyHealth"], enemy - 2 * attack * (i + 1))
                 << "shielded blow " << i;
         }
         const Json& after = fights[static_cast<std::size_t>(shield)];
         EXPECT_EQ(after["towerHealth"], health - p.EnemyAttack(0, 0));
         // The enemy may die from this blow, and a recorded health does not go below zero.
         EXPECT_EQ(after["enemyHealth"], std::max(0, enemy - 2 * attack * shield - attack));
     }},
    {"Monk",
     [](const Played& p) {
         const int monkSlot = 1;
         // The gains below are those of exactly one Prayer; a second use would double them.
         ASSERT_EQ(p.Events("skill").size(), 1u);
         // Ties the fixed slot number to the scenario, so moving the Monk fails here and not in
         // the gains.
         EXPECT_EQ(p.At(0, "afterEffects", "player", monkSlot)["type"], "Monk");
         EXPECT_EQ(p.Result["snapshots"][0]["afterEffects"]["skills"]["Prayer"]["isOpen"], true);
         const int perLevel = p.Skill("Prayer")["PermanentHPToRightTowersPerLevel"];
         for (const auto& t : p.Scenario["player"]["row"]) {
             const int slot = t["slot"];
             if (slot == monkSlot)
                 continue;
             // The gain grows with the level of the tower that receives it, not with the Monk's: 2
             // per level gives a tower of level 3 a gain of 6. Towers to the left must get exactly
             // nothing.
             const int expected = slot > monkSlot ? perLevel * p.L1("player", slot) : 0;
             EXPECT_EQ(p.Gain(0, "player", slot, "permanentHealth"), expected) << "slot " << slot;
         }
     }},
    {"Squire",
     [](const Played& p) {
         // Every Squire of either row grows with every Blessing.
         const Json squire = p.Tower("Squire");
         const int uses = static_cast<int>(p.Events("skill").size());
         ASSERT_EQ(uses, 1);
         const std::pair<const char*, int> squires[] = {{"player", 3}, {"bot", 0}};
         for (const auto& [side, slot] : squires) {
             const int l1 = p.L1(side, slot);
             // Measured over the fight only, so gains from the start of the wave do not count.
             // Each Squire multiplies by its own level.
             EXPECT_EQ(p.Gain(0, side, slot, "permanentAttack"),
                       uses * squire["OnPrayerSkillPermanentAttackPerLevel"].get<int>() * l1)
                 << side;
             EXPECT_EQ(p.Gain(0, side, slot, "permanentHealth"),
                       uses * squire["OnPrayerSkillPermanentHPPerLevel"].get<int>() * l1)
                 << side;
         }
     }},
    {"Chameleon",
     [](const Played& p) {
         // Each paid reroll gives one of the two permanent gains to every Chameleon of both rows.
         const Json chameleon = p.Tower("Chameleon");
         const int waves = static_cast<int>(p.Scenario["waves"].size());
         for (int wave = 0; wave < waves; ++wave) {
             int rerolls = 0;
             // Counts the rerolls of this wave and of all earlier ones, because permanent gains
             // carry over from wave to wave.
             for (const auto& r : p.Scenario["rerolls"])
                 rerolls += r["wave"].get<int>() <= wave;
             for (const char* side : {"player", "bot"}) {
                 const int l1 = p.L1(side, 0);
                 const int hpStep = chameleon["PermanentHPOnRerollPerLevel"].get<int>() * l1;
                 const int atkStep = chameleon["PermanentAttackOnRerollPerLevel"].get<int>() * l1;
                 const int hp = p.Field(wave, "afterEffects", side, 0, "permanentHealth");
                 const int atk = p.Field(wave, "afterEffects", side, 0, "permanentAttack");
                 // Integer division would hide a part of a step, so each gain must first prove to
                 // be a whole number of steps.
                 ASSERT_EQ(hp % hpStep, 0) << side << " wave " << wave;
                 ASSERT_EQ(atk % atkStep, 0) << side << " wave " << wave;
                 // Which of the two gains a reroll gives is not fixed, only their number is. With
                 // steps of 2 health and 1 attack, three rerolls may show as 4 and 1: two steps
                 // and one step.
                 EXPECT_EQ(hp / hpStep + atk / atkStep, rerolls) << side << " wave " << wave;
             }
         }
     }},
    {"Commander",
     [](const Played& p) {
         // Two Paladins of the required level on the player's row pay once; none on the bot's row.
         const Json commander = p.Tower("Commander");
         const int required = commander["RequiredTowerLevel"];
         ASSERT_EQ(commander["RequiredTowerType"], "Paladin");
         // These three lines pin the setup: both Paladins of the player at the required level,
         // which counts from one, and the bot's tower at another. Without them a missing or an
         // extra payment could come from an edited scenario.
         ASSERT_EQ(p.L1("player", 1), required);
         ASSERT_EQ(p.L1("player", 2), required);
         ASSERT_NE(p.L1("bot", 1), required);
         const int pay =
             commander["TokensPerLevelOnStartWaveIfHaveExactTower"].get<int>() * p.L1("player", 0);
         // The payment stands once in the list although two towers qualify, and it scales with the
         // Commander's level, not the Paladins'.
         EXPECT_EQ(p.Tokens("player"), (std::vector<int>{p.Tower("RoyalTower")["Tokens"].get<int>(), pay}));
         EXPECT_TRUE(p.Tokens("bot").empty());
         for (const char* side : {"player", "bot"}) {
             const int l1 = p.L1(side, 0);
             // The permanent gain does not hang on the Paladins, so the bot's Commander gets it as
             // well.
             EXPECT_EQ(p.Field(0, "afterEffects", side, 0, "permanentAttack"),
                       commander["PermanentAttackOnStartWavePerLevel"].get<int>() * l1)
                 << side;
             EXPECT_EQ(p.Field(0, "afterEffects", side, 0, "permanentHealth"),
                       commander["PermanentHPOnStartWavePerLevel"].get<int>() * l1)
                 << side;
         }
     }},
    {"Flower",
     [](const Played& p) {
         const Json flower = p.Tower("Flower");
         const double percent = flower["StatsPercentToNeighboursOnStartWave"];
         const int attack = p.Field(0, "afterEffects", "player", 1, "attack");
         const int health = p.Field(0, "afterEffects", "player", 1, "health");
         for (int neighbour : {0, 2}) {
             // Taken from the Flower's whole attack in the same snapshot and not only from its
             // card's: 50 percent of 7 is 3.5 and gives 4.
             EXPECT_EQ(p.Field(0, "afterEffects", "player", neighbour, "temporaryAttack"),
                       Nearest(attack * percent / 100.0))
                 << "slot " << neighbour;
             EXPECT_EQ(p.Field(0, "afterEffects", "player", neighbour, "temporaryHealth"),
                       Nearest(health * percent / 100.0))
                 << "slot " << neighbour;
         }
         // The Professor's experience makes it pay.
         EXPECT_EQ(p.Tokens("player"),
                   (std::vector<int>{p.Tower("RoyalTower")["Tokens"].get<int>(),
                                     flower["TokensPerLevelOnEachCardGain"].get<int>() * p.L1("player", 1)}));
     }},
    {"Hydra",
     [](const Played& p) {
         const Json skill = p.Skill("GrowingHead");
         // Below 100 the growth would depend on the seed, and the single skill event expected next
         // could be missing.
         ASSERT_GE(skill["Chance"].get<int>(), 100) << "the scenario makes the growth certain";
         ASSERT_EQ(p.Events("skill").size(), 1u);
         const double percent = skill["PermanentStatsPercent"];
         const int base = p.Field(0, "afterEffects", "player", 0, "baseHealth");
         const int attack = p.Field(0, "afterEffects", "player", 0, "attack");
         // The two gains have different bases: health grows by a share of the base health, attack
         // by a share of the whole attack at the start of the fight.
         EXPECT_EQ(p.Gain(0, "player", 0, "permanentHealth"), Nearest(base * percent / 100.0));
         EXPECT_EQ(p.Gain(0, "player", 0, "permanentAttack"), Nearest(attack * percent / 100.0));
     }},
    {"Slug",
     [](const Played& p) {
         // The Slug in slot 1 takes its Guardian neighbour's stats for good; the Guardian's own death
         // gift still reaches the row. The bot's Slug in the last slot has no right neighbour.
         const Json victim = p.Placed("player", 2);
         ASSERT_EQ(victim["type"], "Guardian");
         // At level 0 the victim's stats are just those of its card, so they can be compared
         // without adding level steps; the Guardian's gift below needs no level factor for the
         // same reason.
         ASSERT_EQ(victim.value("level", 0), 0);
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 1, "permanentHealth"), victim["health"]);
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 1, "permanentAttack"), victim["attack"]);
         EXPECT_TRUE(p.At(0, "afterEffects", "player", 2).is_null()) << "the absorbed tower's slot is free";
         const auto deaths = p.Events("death", "player");
         ASSERT_FALSE(deaths.empty());
         // Being absorbed counts as a death, and it happens before the fight: the gift already
         // shows in the snapshot taken after the start effects.
         EXPECT_EQ(deaths[0]["slot"], 2);
         const double k = p.Upgrade("player", "DeathCoefficient", 1.0f);
         const int gift = Nearest(k * p.Tower("Guardian")["AttackOnDeathByLevel"].get<int>());
         // The Slug itself receives the gift too. It goes to the temporary layer, so it does not
         // mix with the absorbed stats in the permanent one.
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 1, "temporaryAttack"), gift);
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 0, "temporaryAttack"), gift);
         EXPECT_EQ(p.Field(0, "afterEffects", "bot", 5, "permanentHealth"), 0);
         EXPECT_EQ(p.Field(0, "afterEffects", "bot", 5, "permanentAttack"), 0);
         EXPECT_FALSE(p.At(0, "afterEffects", "bot", 4).is_null()) << "a Slug in the last slot takes nobody";
     }},
    {"Stargazer",
     [](const Played& p) {
         // Slot 0's left neighbour is the Royal tower, which gains more; slot 3's is the Ladder.
         const Json skill = p.Skill("Blessing");
         const int hp = skill["PermanentHPToLeftTower"];
         const int atk = skill["PermanentAttackToLeftTower"];
         const int coef = skill["RoyalTowerCoefficient"];
         ASSERT_EQ(p.Events("skill").size(), 1u);
         // One skill event serves every Stargazer in the row, each blessing its own left
         // neighbour. The gains are flat, without a level factor; only the Royal tower's are
         // multiplied.
         EXPECT_EQ(p.Gain(0, "player", "royal", "permanentHealth"), hp * coef);
         EXPECT_EQ(p.Gain(0, "player", "royal", "permanentAttack"), atk * coef);
         EXPECT_EQ(p.Gain(0, "player", 2, "permanentHealth"), hp);
         EXPECT_EQ(p.Gain(0, "player", 2, "permanentAttack"), atk);
     }},
    {"CastIron",
     [](const Played& p) {
         // The Professor lifts both Cast Iron towers a level; only the one reaching the target level
         // gets the bonus, and only once.
         const Json castIron = p.Tower("CastIron");
         const int target = castIron["PermanentHPRequiredLevel"];
         const int bonus = castIron["PermanentHPBonus"];
         ASSERT_EQ(p.L1("player", 0), target);
         // L1 is the placed level plus one, which is also the snapshot's level after the
         // Professor's lift. A tower placed at level 1 with a target of 2 is therefore expected to
         // show 2 here.
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 0, "level"), target);
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 0, "permanentHealth"), bonus);
         // This tower was lifted as well, so its missing bonus comes from its level and not from a
         // lift that failed to happen.
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 2, "level"), p.L1("player", 2));
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 2, "permanentHealth"), 0);
         EXPECT_EQ(p.Field(1, "afterEffects", "player", 0, "permanentHealth"), bonus)
             << "a second wave adds nothing";
     }},
    {"Snake",
     [](const Played& p) {
         // The cloud poisons the player's path only: each blow there hurts by the poison more.
         const int poison = p.Skill("PoisonCloud")["PoisonPoints"];
         const auto player = p.Events("fight", "player");
         const auto bot = p.Events("fight", "bot");
         ASSERT_FALSE(player.empty());
         ASSERT_FALSE(bot.empty());
         // The cloud must be out before the first blow, or that blow would rightly carry no
         // poison.
         ASSERT_LT(p.Events("skill").front()["t"].get<double>(), player.front()["t"].get<double>());
         const int enemy = p.EnemyHealth(0, 0);
         // Both rows face the same enemy, which makes the bot's row the control: with 20 health,
         // an attack of 5 and a poison of 3, the first blow leaves 12 on the player's path and 15
         // on the bot's.
         EXPECT_EQ(player.front()["enemyHealth"],
                   enemy - (player.front()["towerAttack"].get<int>() + poison));
         EXPECT_EQ(bot.front()["enemyHealth"], enemy - bot.front()["towerAttack"].get<int>());
     }},
    {"Professor",
     [](const Played& p) {
         // Its experience lifts the Chest a level before the Chest pays, so the Chest pays for the new level.
         const auto events = p.Result["events"];
         // The list's size stands for "not found", so the two ASSERT lines below can tell a
         // missing event from a late one.
         std::size_t levelUp = events.size(), payment = events.size();
         // The placed level counted from one, plus the lift. With 2 tokens per level and a Chest
         // placed at the first level the payment is 4; a payment of 2, for the old level, would
         // not be found.
         const int pay = p.Tower("Chest")["TokensIfNot"].get<int>() * (p.L1("player", 1) + 1);
         for (std::size_t i = 0; i < events.size(); ++i) {
             // The kind is tested first because only then is a slot looked up; other kinds of
             // event need not have one.
             if (events[i]["kind"] == "levelUp" && events[i]["slot"] == 1)
                 levelUp = std::min(levelUp, i);
             if (events[i]["kind"] == "tokens" && events[i]["amount"] == pay)
                 payment = std::min(payment, i);
         }
         ASSERT_LT(levelUp, events.size()) << "the Chest levels up";
         ASSERT_LT(payment, events.size()) << "the Chest pays " << pay;
         EXPECT_LT(levelUp, payment);
     }},
    {"Dynamite",
     [](const Played& p) {
         // Two scaled blasts: the first kills the weak enemy, which is counted dead once; the strong
         // one then meets a Dynamite whose counter-blow is scaled as well.
         const float e = p.Upgrade("player", "ExplosionCoefficient", 1.0f);
         // The scaled attack is cut, not rounded like the death gifts: 5 times 1.5 is 7.5 and
         // gives 7, where Nearest would give 8.
         const int scaled = static_cast<int>(e * p.Placed("player", 0)["attack"].get<int>());
         EXPECT_EQ(p.Field(0, "afterEffects", "player", 0, "attack"), scaled);
         // The weak enemy has to fall to the first blast, otherwise the second blast and the fight
         // below would meet another opponent.
         ASSERT_LE(p.EnemyHealth(0, 0), scaled);
         int weakDeaths = 0;
         // A fallen tower's death event has no enemy field; the default of -1 keeps it from being
         // taken for enemy 0.
         for (const auto& d : p.Events("death", "player"))
             weakDeaths += d.value("enemy", -1) == 0;
         EXPECT_EQ(weakDeaths, 1);
         const auto fights = p.Events("fight", "player");
         ASSERT_FALSE(fights.empty());
         EXPECT_EQ(fights.front()["enemy"], 1);
         EXPECT_EQ(fights.front()["towerAttack"], scaled);
         // Two blasts and one counter-blow, each of the same scaled attack: with 7 the strong
         // enemy has lost 21. It must survive them, as no floor at zero is applied.
         EXPECT_EQ(fights.front()["enemyHealth"], p.EnemyHealth(0, 1) - 2 * scaled - scaled);
     }},
    {"RoyalTower",
     [](const Played& p) {
         const Json royal = p.Tower("RoyalTower");
         const int l1 = p.RoyalL1();
         const int waves = static_cast<int>(p.Scenario["waves"].size());
         // One payment for each wave, without a level factor, unlike the stat gains below.
         EXPECT_EQ(p.Tokens("player"),
                   std::vector<int>(static_cast<std::size_t>(waves), royal["Tokens"].get<int>()));
         for (int wave = 0; wave < waves; ++wave) {
             // The gain is permanent and comes at the start of each wave, so it adds up: with ATK
             // 2 at level 3 the first wave shows 6 and the second 12.
             EXPECT_EQ(p.Field(wave, "afterEffects", "player", "royal", "permanentAttack"),
                       (wave + 1) * royal["ATK"].get<int>() * l1)
                 << "wave " << wave;
             EXPECT_EQ(p.Field(wave, "afterEffects", "player", "royal", "permanentHealth"),
                       (wave + 1) * royal["HP"].get<int>() * l1)
                 << "wave " << wave;
         }
         // Both Ladders level up at the Professor's step.
         const int levelUps = static_cast<int>(p.Events("levelUp", "player").size());
         EXPECT_EQ(levelUps, 2);
         // The experience is read before the first fight, so it holds only what the level-ups at
         // the start brought.
         EXPECT_EQ(p.Field(0, "afterEffects", "player", "royal", "exp"),
                   levelUps * royal["ExpPerTowerLvlUp"].get<int>());
     }},
};

class TowerScenarios : public ::testing::TestWithParam<TowerCase> {};

// Checks both the recorded result and a fresh run, so neither a blind refresh nor a stale file hides
// a broken effect.
TEST_P(TowerScenarios, ShowTheirEffect) {
    const TowerCase& c = GetParam();
    const fs::path file = ScenarioDir / "towers" / (std::string(c.Type) + ".json");
    Played played{ReadJson(file),
                  ReadJson(ScenarioDir / "expected" / "towers" / (std::string(c.Type) + ".result.json"))};
    ASSERT_FALSE(played.Scenario.is_discarded()) << file;
    ASSERT_FALSE(played.Result.is_discarded()) << c.Type << ": no recorded result";
    {
        SCOPED_TRACE(std::string(c.Type) + ": recorded result");
        // A failed ASSERT inside the check returns only from the check itself, so the fresh run
        // below is still played and reported.
        c.Shows(played);
    }
    auto parsed = Tools::LoadScenarioFile(file.string());
    ASSERT_TRUE(parsed.Value) << parsed.Errors[0];
    auto run = Tools::RunSandbox(*parsed.Value, file, Engine::NullLogger());
    ASSERT_TRUE(run.Errors.empty()) << run.Errors[0];
    // Only the result is replaced; the expectations still come from the scenario as written in its
    // file, not from the parsed form.
    played.Result = run.Result;
    SCOPED_TRACE(std::string(c.Type) + ": fresh run");
    c.Shows(played);
}

INSTANTIATE_TEST_SUITE_P(EveryType, TowerScenarios, ::testing::ValuesIn(TowerCases),
                         [](const ::testing::TestParamInfo<TowerCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // name, and each has to be unique, so the type strings must keep to
                             // that.
                             return std::string(param.param.Type);
                         });

TEST(TowerScenarioFiles, OnePerTowerTypeOfTheRoster) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(ScenarioDir / "towers"))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path().stem().string());
    // Directory entries come in no fixed order, and the table is not alphabetical, so both lists
    // are sorted before they are compared.
    std::sort(files.begin(), files.end());
    std::vector<std::string> types;
    for (const auto& c : TowerCases)
        types.emplace_back(c.Type);
    std::sort(types.begin(), types.end());
    EXPECT_EQ(files, types);
    // Removing a type's scenario and its table entry together would keep the two lists equal; the
    // fixed count catches that.
    EXPECT_EQ(types.size(), 19u);
}

// The whole mixed level through the built executable, twice: the same bytes both times.
TEST(MixedLevel, TheBinaryWritesTheSameResultTwice) {
    const fs::path binary = fs::path(CROWNLINE_BINARY_DIR) / "crownline";
    const fs::path scenario = ScenarioDir / "mixed_level.json";
    // The process number keeps test processes that run at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("crownline_mixed_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string outputs[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path out = dir / ("run" + std::to_string(i) + ".json");
        // The paths are quoted because the command goes through the shell, where a space would
        // split them.
        const std::string command = "\"" + binary.string() + "\" --log quiet sandbox \"" + scenario.string() +
                                    "\" --out \"" + out.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        outputs[i] = ReadBytes(out);
    }
    fs::remove_all(dir);
    // Two unreadable files would both read as empty and compare equal.
    ASSERT_FALSE(outputs[0].empty());
    // Compared inside EXPECT_TRUE, so a difference prints the short message and not both documents
    // in full.
    EXPECT_TRUE(outputs[0] == outputs[1]) << "two runs of the same seed differ";

    const Json result = Json::parse(outputs[0]);
    EXPECT_TRUE(result["result"] == "Win" || result["result"] == "Lose") << result["result"];
    EXPECT_GE(result["waves"].size(), 5u);
    EXPECT_FALSE(result["events"].empty());
    int skills = 0;
    for (const auto& e : result["events"])
        skills += e["kind"] == "skill";
    // A lower bound only: each scripted action must have led to a skill event, and skills that go
    // off without an action may add more.
    EXPECT_GE(skills, static_cast<int>(ReadJson(scenario)["actions"].size()));
}

TEST(SandboxRerolls, BadEntriesNameTheirPath) {
    struct Case {
        // Within the struct this name hides the alias Json; outside it, Json::parse below still
        // means the JSON type.
        const char* Json;
        const char* Error;
    } cases[] = {
        {R"({"waves": [[{"health": 1, "attack": 1}]], "rerolls": [{"wave": 1}]})",
         "scenario.json: /rerolls/0/wave: wave 1 is not in the scenario's 1 waves"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "rerolls": [{}]})",
         "scenario.json: /rerolls/0/wave: required field is missing"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "rerolls": [{"wave": 0, "at": 2}]})",
         "scenario.json: /rerolls/0/at: unknown field"},
        {R"({"waves": [[{"health": 1, "attack": 1}]], "rerolls": {"wave": 0}})",
         "scenario.json: /rerolls: expected an array, got an object"},
    };
    for (const auto& c : cases) {
        const auto parsed = Tools::ParseScenario(Json::parse(c.Json), "scenario.json");
        // Stops before the first error is read from an empty list. Only that first error is
        // compared, so each document carries a single mistake. Waves count from zero, which is why
        // wave 1 is refused in a scenario with one wave.
        ASSERT_FALSE(parsed.Errors.empty()) << c.Json;
        EXPECT_EQ(parsed.Errors[0], c.Error) << c.Json;
    }
}

} // namespace
