/*
 * Turns a scenario's JSON into a Scenario value or a list of errors. LoadScenarioFile reads the
 * text and hands the parsed JSON to ParseScenario, which walks the members and passes nested
 * objects to ReadSide, ReadTower and ReadEnemy. They share one ContentFile, so their problems land
 * in one list, and reading goes on after a problem so that a single run can report several. Checks
 * that span members, such as an action's wave against the number of waves, come last because they
 * need the waves already read.
 */
#include "tools/sandbox/Scenario.h"

#include "game/config/ContentLimits.h"
#include "game/config/ContentReader.h"

#include <filesystem>

namespace Tools {

using Game::ContentLoading::ChildPath;
using Game::ContentLoading::ContentFile;
using Game::ContentLoading::Json;
using Game::ContentLoading::Need;
using Game::ContentLoading::ObjectReader;
namespace Reading = Game::ContentLoading;
// A scenario sets stats and levels as the content does, within the same limits.
namespace Limit = Game::ContentLimits;

namespace {

// Sets `out` only when the reader accepts a value, so a member left out stays apart from a zero:
// "attack": 0 gives an optional holding 0, no "attack" leaves it empty.
void ReadOptionalInt(ObjectReader& r, std::string_view name, std::optional<int>& out, int min, int max) {
    int v = 0;
    if (r.Int(name, v, Need::Optional, min, max))
        out = v;
}

void ReadTower(ContentFile& file, const Json& j, const std::string& path, ScenarioTower& out) {
    ObjectReader r(file, j, path);
    r.Int("slot", out.Slot, Need::Optional, 0);
    r.Enum("type", out.Type, Need::Required, Game::TowerTypesTable, "TowerTypes");
    // Both names are in the enum table, so the read above accepts them and they have to be refused
    // here. The royal tower is described by the side's own "royal" member.
    if (out.Type == Game::TowerTypes::Selling || out.Type == Game::TowerTypes::RoyalTower)
        file.Error(ChildPath(path, "type"), "a row slot cannot hold a " +
                                                std::string(Game::TowerTypesTable.Name(out.Type)) + " tower");
    r.Int("level", out.Level, Need::Optional, 0);
    r.Int("exp", out.Exp, Need::Optional, 0, Limit::Experience);
    // Health starts at 1 and attack at 0: a tower may be harmless but cannot enter the board
    // already dead.
    ReadOptionalInt(r, "health", out.Health, 1, Limit::Stat);
    ReadOptionalInt(r, "attack", out.Attack, 0, Limit::Stat);
    r.Finish();
}

void ReadSide(ContentFile& file, const Json& j, const std::string& path, ScenarioSide& out) {
    ObjectReader r(file, j, path);
    r.Array("row", Need::Optional, [&](const Json& e, const std::string& p, std::size_t) {
        ScenarioTower t;
        ReadTower(file, e, p, t);
        // Compared before the tower is added, so it never meets itself. Two towers that both leave
        // out "slot" both mean slot 0, and the second is reported.
        for (const auto& other : out.Row)
            if (other.Slot == t.Slot)
                file.Error(ChildPath(p, "slot"), "slot " + std::to_string(t.Slot) + " is given twice");
        out.Row.push_back(t);
    });
    // An empty object still sets Royal, with level 0 and no stat overrides; only a missing member
    // leaves it unset.
    if (const Json* royal = r.Field("royal", Need::Optional)) {
        ObjectReader rr(file, *royal, r.FieldPath("royal"));
        ScenarioRoyal value;
        rr.Int("level", value.Level, Need::Optional, 0);
        ReadOptionalInt(rr, "health", value.Health, 1, Limit::Stat);
        ReadOptionalInt(rr, "attack", value.Attack, 0, Limit::Stat);
        rr.Finish();
        out.Royal = value;
    }
    if (const Json* upgrades = r.Field("upgrades", Need::Optional)) {
        ObjectReader ur(file, *upgrades, r.FieldPath("upgrades"));
        // Only the upgrades that were given enter the map, so one left out is not mistaken for one
        // set to 0.
        for (const char* name : ScenarioUpgradeNames) {
            float v = 0;
            // The one whole number among the upgrades. Read as a float it would let 0.5 through,
            // so it is read as an int and converted for the map.
            const bool isInt = std::string_view(name) == "ExtraMaxLevel";
            if (isInt) {
                int iv = 0;
                // 1 as the side starts, 0 once the cap-lifting upgrade is taken: nothing else is reachable.
                if (ur.Int(name, iv, Need::Optional, 0, 1))
                    out.Upgrades[name] = static_cast<float>(iv);
            } else if (ur.Float(name, v, Need::Optional, 0.0f, static_cast<float>(Limit::Coefficient))) {
                out.Upgrades[name] = v;
            }
        }
        ur.Finish();
    }
    float tokens = 0;
    // The read checks only the lower bound; the upper one is a separate check, skipped when no
    // value was read.
    if (r.Float("tokens", tokens, Need::Optional, 0.0f) &&
        Limit::WithinLimit(file, r.FieldPath("tokens"), tokens, Limit::Cost))
        out.Tokens = tokens;
    // Collected aside so that OpenSlots is set only when the array read succeeds.
    std::vector<int> open;
    if (r.Array("openSlots", Need::Optional, [&](const Json& e, const std::string& p, std::size_t) {
            int v = 0;
            if (Reading::ReadInt(file, e, p, v, 0))
                open.push_back(v);
        }))
        out.OpenSlots = open;
    r.Finish();
}

void ReadEnemy(ContentFile& file, const Json& j, const std::string& path, ScenarioEnemy& out) {
    ObjectReader r(file, j, path);
    r.Int("health", out.Health, Need::Required, 1, Limit::Stat);
    r.Int("attack", out.Attack, Need::Required, 0, Limit::Stat);
    // The {} is just a starting value for the read; an enemy without "boss" keeps Boss empty.
    Game::BossEffectTypes boss{};
    if (r.Enum("boss", boss, Need::Optional, Game::BossEffectTypesTable, "BossEffectTypes"))
        out.Boss = boss;
    // Left out, this keeps the struct's default of 5, so an enemy without extra health needs an
    // explicit 0.
    r.Int("extraHealth", out.ExtraHealth, Need::Optional, 0, Limit::Stat);
    r.Finish();
}

} // namespace

// Gives either a Value or Errors. Members left out keep the defaults of the Scenario struct.
ScenarioParseResult ParseScenario(const Json& json, const std::string& fileName) {
    ScenarioParseResult result;
    ContentFile file(fileName, result.Errors);
    Scenario s;
    ObjectReader r(file, json, "");
    int seed = 1;
    if (const Json* v = r.Field("seed", Need::Optional)) {
        // An unsigned number is taken in full 64 bits, so 5000000000 works although it does not
        // fit an int. Everything else, such as -3 or a string, goes through ReadInt with its
        // minimum of 0.
        if (v->is_number_unsigned())
            s.Seed = v->get<std::uint64_t>();
        else if (Reading::ReadInt(file, *v, "/seed", seed, 0))
            s.Seed = static_cast<std::uint64_t>(seed);
    }
    std::string content;
    if (r.String("content", content, Need::Optional, false))
        s.Content = content;
    r.Float("frameRate", s.FrameRate, Need::Optional, 1.0f, 10000.0f);
    r.Bool("botEnabled", s.BotEnabled, Need::Optional);
    int lives = 0;
    if (r.Int("lives", lives, Need::Optional, 1, 1000))
        s.Lives = lives;
    // The keys are tower or skill names rather than fixed members, so they are walked by hand.
    // Only the names and the kind of each value are checked; the overrides stay raw JSON.
    if (const Json* records = r.Field("records", Need::Optional)) {
        if (!records->is_object()) {
            file.Error("/records", "expected an object, got " + std::string(Reading::JsonKind(*records)));
        } else {
            for (auto it = records->begin(); it != records->end(); ++it) {
                const auto path = ChildPath("/records", it.key());
                if (!Game::TowerTypesTable.FromName(it.key()) && !Game::SkillTypesTable.FromName(it.key()))
                    file.Error(path, "unknown TowerTypes or SkillTypes name \"" + it.key() + "\"");
                else if (!it.value().is_object())
                    file.Error(path, "expected an object, got " + std::string(Reading::JsonKind(it.value())));
            }
            s.Records = *records;
        }
    }
    if (const Json* player = r.Field("player", Need::Optional))
        ReadSide(file, *player, "/player", s.Player);
    if (const Json* bot = r.Field("bot", Need::Optional))
        ReadSide(file, *bot, "/bot", s.Bot);
    r.Array("waves", Need::Required, [&](const Json& wave, const std::string& p, std::size_t) {
        std::vector<ScenarioEnemy> enemies;
        if (!wave.is_array()) {
            file.Error(p, "expected an array of enemies, got " + std::string(Reading::JsonKind(wave)));
        } else if (wave.empty()) {
            file.Error(p, "a wave needs at least one enemy");
        } else {
            for (std::size_t i = 0; i < wave.size(); ++i) {
                ScenarioEnemy e;
                ReadEnemy(file, wave[i], ChildPath(p, i), e);
                enemies.push_back(e);
            }
        }
        // Added even when the wave was refused, so that indices in Waves match those in the file
        // and the wave checks below count the waves as written.
        s.Waves.push_back(std::move(enemies));
    });
    // Reports only an empty array; a missing "waves" is left to the required read above.
    if (s.Waves.empty() && json.is_object() && json.contains("waves") && json.at("waves").is_array())
        file.Error("/waves", "a scenario needs at least one wave");
    r.Array("actions", Need::Optional, [&](const Json& e, const std::string& p, std::size_t) {
        ObjectReader ar(file, e, p);
        ScenarioAction a;
        ar.Int("wave", a.Wave, Need::Required, 0);
        ar.Float("at", a.At, Need::Required, 0.0f);
        ar.Enum("skill", a.Skill, Need::Required, Game::SkillTypesTable, "SkillTypes");
        ar.Finish();
        s.Actions.push_back(a);
    });
    r.Array("rerolls", Need::Optional, [&](const Json& e, const std::string& p, std::size_t) {
        ObjectReader rr(file, e, p);
        ScenarioReroll reroll;
        rr.Int("wave", reroll.Wave, Need::Required, 0);
        rr.Finish();
        s.Rerolls.push_back(reroll);
    });
    r.Finish();
    // Waves count from 0: with 3 waves, 2 is the last and 3 is an error.
    const auto checkWave = [&](const char* list, std::size_t i, int wave) {
        if (wave >= static_cast<int>(s.Waves.size()))
            file.Error(ChildPath(ChildPath(list, i), "wave"), "wave " + std::to_string(wave) +
                                                                  " is not in the scenario's " +
                                                                  std::to_string(s.Waves.size()) + " waves");
    };
    // With no waves each action and reroll would add an error of its own to the one about the
    // waves.
    if (!s.Waves.empty()) {
        for (std::size_t i = 0; i < s.Actions.size(); ++i)
            checkWave("/actions", i, s.Actions[i].Wave);
        for (std::size_t i = 0; i < s.Rerolls.size(); ++i)
            checkWave("/rerolls", i, s.Rerolls[i].Wave);
    }
    // All or nothing: one error anywhere withholds the whole scenario.
    if (result.Errors.empty())
        result.Value = std::move(s);
    return result;
}

// An unreadable file is reported under its full path, later problems under the bare file name.
ScenarioParseResult LoadScenarioFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    ScenarioParseResult r;
    const auto text = Reading::ReadTextFile(path);
    if (!text) {
        r.Errors.push_back(path + ": cannot be read");
        return r;
    }
    ContentFile file(name, r.Errors);
    const auto json = Reading::ParseContent(file, *text);
    if (!json)
        return r;
    return ParseScenario(*json, name);
}

} // namespace Tools
