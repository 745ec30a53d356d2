/*
 * Plays a scenario through the real battle rules and returns what happened as JSON. The scenario
 * is first merged into the content files in memory and loaded as match content; then a Battle is
 * built, the upgrades, rows, Royal tower and tokens are set, and a loop fights wave after wave by
 * issuing the same player actions a match uses. A Recorder listens to the battle's events
 * throughout and also takes the snapshots around each fight. Problems with the scenario or content
 * are gathered as messages, and the run stops before the first fight if there is one.
 */
#include "tools/sandbox/Sandbox.h"

#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/RoyalTowerSlot.h"
#include "game/bot/BotSettings.h"
#include "game/config/GameConfig.h"
#include "game/config/JsonReader.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/MatchContent.h"
#include "game/match/PlayerAction.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesConfig.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/shop/ShopUI.h"
#include "tools/ContentCommands.h"

#include <cmath>
#include <map>
#include <optional>

namespace Tools {

using Json = nlohmann::json;
using namespace Game;

namespace {

// A wave that has not ended after this much game time is reported unfinished.
constexpr double MaxWaveSeconds = 600.0;

// A content file to merge the scenario into; a broken one is left to the loader to report.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path) {
    // Empty both when the file cannot be read and when it does not parse; the parse error is
    // dropped here.
    const auto text = ContentLoading::ReadTextFile(path);
    if (!text)
        return std::nullopt;
    ContentLoading::JsonReadError error;
    return ContentLoading::ReadJson<Json>(*text, error);
}

double Stamp(double seconds) {
    // Four decimals keep the noise of summed frame times out of the output: 1.23456 becomes
    // 1.2346.
    return std::round(seconds * 10000.0) / 10000.0;
}

// Content as the scenario wants it: record overrides merged in, the scenario's waves as the one level.
struct PreparedContent {
    // Whole documents by content file name, handed to the loader along with the directory. A file
    // the scenario does not touch has no entry.
    std::map<std::string, Json> Replaced;
    // "towers.json: /Towers/5/ShieldPerLevel" -> "/records/Paladin/ShieldPerLevel"
    std::vector<std::pair<std::string, std::string>> PathMap;
};

// The extra health is part of the key because it belongs to the enemy kind's prefab, not to the
// wave entry: two bosses with the same effect but other extra health need two kinds.
std::string BossKindKey(BossEffectTypes effect, int extra) {
    return "sandbox_boss_" + std::string(BossEffectTypesTable.Name(effect)) + "_" + std::to_string(extra);
}

// Called once for towers and once for skills. The `towers` flag picks the scenario's records whose
// name is a tower type, or the rest, so each record is looked up in one of the two files.
void MergeRecords(const Scenario& s, PreparedContent& out, const std::filesystem::path& dir,
                  const char* fileName, const char* listName, bool towers) {
    auto json = ReadJsonFile(dir / fileName);
    // The checks come before the list is taken by reference, since operator[] on a missing key
    // would add a null entry to the document.
    if (!json || !json->is_object() || !json->contains(listName) || !(*json)[listName].is_array())
        return; // the loader reports the broken file itself
    bool changed = false;
    Json& list = (*json)[listName];
    for (auto it = s.Records.begin(); it != s.Records.end(); ++it) {
        const bool isTower = TowerTypesTable.FromName(it.key()).has_value();
        if (isTower != towers)
            continue;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The scan goes on after a match, so when several records share a Type all of them get
            // the override.
            if (!list[i].is_object() || list[i].value("Type", std::string()) != it.key())
                continue;
            for (auto field = it.value().begin(); field != it.value().end(); ++field) {
                // A field is replaced whole, not merged deeper: an override for an array or object
                // has to give all of it. The loader will know the field by its place in the list,
                // the scenario's reader by its record name, so both paths are noted for MapError.
                list[i][field.key()] = field.value();
                out.PathMap.emplace_back(std::string(fileName) + ": /" + listName + "/" + std::to_string(i) +
                                             "/" + field.key(),
                                         "/records/" + it.key() + "/" + field.key());
            }
            changed = true;
        }
    }
    if (changed)
        out.Replaced[fileName] = std::move(*json);
}

PreparedContent PrepareContent(const Scenario& s, const std::filesystem::path& dir) {
    PreparedContent out;
    MergeRecords(s, out, dir, "towers.json", "Towers", true);
    MergeRecords(s, out, dir, "skills.json", "Skills", false);

    // The waves name enemy kinds by key, so enemies.json and levels.json have to be replaced
    // together; if either is unusable, both are left alone.
    auto enemies = ReadJsonFile(dir / "enemies.json");
    auto levels = ReadJsonFile(dir / "levels.json");
    if (enemies && enemies->is_object() && (*enemies)["Enemies"].is_array() && levels &&
        levels->is_object()) {
        Json& kinds = (*enemies)["Enemies"];
        // One plain kind serves all ordinary enemies, because health and attack are written per
        // entry in the wave.
        kinds.push_back(
            {{"Key", "sandbox_enemy"}, {"Type", "Default"}, {"Prefab", {{"Asset", "enemy_goblin"}}}});
        std::vector<std::string> added;
        Json waves = Json::array();
        for (const auto& wave : s.Waves) {
            Json list = Json::array();
            for (const auto& e : wave) {
                std::string key = "sandbox_enemy";
                if (e.Boss) {
                    key = BossKindKey(*e.Boss, e.ExtraHealth);
                    // Bosses with equal effect and extra health share one kind, so the key is
                    // added to the list a single time.
                    if (std::find(added.begin(), added.end(), key) == added.end()) {
                        added.push_back(key);
                        kinds.push_back({{"Key", key},
                                         {"Type", "Boss"},
                                         {"Prefab",
                                          {{"Asset", "enemy_boss"},
                                           {"IsBossEnemy", true},
                                           {"EffectTypes", BossEffectTypesTable.Name(*e.Boss)},
                                           {"ExtraHealthOnTakeDamage", e.ExtraHealth}}}});
                    }
                }
                list.push_back({{"Config", key}, {"Health", e.Health}, {"Attack", e.Attack}});
            }
            waves.push_back({{"Enemies", list}});
        }
        // The content's first level is copied and just its waves are exchanged, so its other
        // settings still hold.
        Json level = Json::object();
        if ((*levels)["Levels"].is_array() && !(*levels)["Levels"].empty())
            level = (*levels)["Levels"][0];
        // The same level then replaces both the normal and the looped list, which leaves none of
        // the content's own waves in either.
        level["Waves"] = waves;
        (*levels)["Levels"] = Json::array({level});
        (*levels)["LoopedLevels"] = Json::array({level});
        out.Replaced["enemies.json"] = std::move(*enemies);
        out.Replaced["levels.json"] = std::move(*levels);
    }
    if (s.Lives) {
        // operator[] would create a missing settings object, but as null, so the is_object test
        // still turns it away.
        if (auto settings = ReadJsonFile(dir / "settings.json");
            settings && settings->is_object() && (*settings)["GlobalGameSettingsSO"].is_object()) {
            (*settings)["GlobalGameSettingsSO"]["LifesCount"] = *s.Lives;
            out.Replaced["settings.json"] = std::move(*settings);
        }
    }
    return out;
}

// Turns a loader message about a merged field into one about the scenario: "towers.json:
// /Towers/5/ShieldPerLevel: ..." becomes the scenario's name, then
// "/records/Paladin/ShieldPerLevel: ...". Messages that match no path come back unchanged.
std::string MapError(const std::string& error, const PreparedContent& content,
                     const std::string& scenarioName) {
    for (const auto& [from, to] : content.PathMap) {
        // The character after the match must end the field name or go deeper into it. Otherwise a
        // path ending in "Health" would also claim an error on a field that starts with "Health".
        if (error.size() > from.size() && error.compare(0, from.size(), from) == 0 &&
            (error[from.size()] == ':' || error[from.size()] == '/'))
            return scenarioName + ": " + to + error.substr(from.size());
    }
    return error;
}

// Keeps a time-stamped log of battle events and takes snapshots of the board. It holds a reference
// to the battle, and its callbacks capture `this`, so it has to stay in place while subscribed and
// must not be used after the battle is gone.
class Recorder {
public:
    explicit Recorder(Battle& battle) : _battle(battle) {
        auto& ev = battle.Events;
        // Enemies are told apart by pointer, so the table is rebuilt for the enemies of each wave.
        _subs.Add(battle.LevelOnStartWave.Subscribe([this] { IndexEnemies(); }));
        // Marks where the log stood before the blows. OnExchange later inserts the fight there,
        // ahead of what was logged in between.
        _subs.Add(
            battle.OnBeforeExchange.Subscribe([this](Enemy&, Tower&) { _exchangeStart = _events.size(); }));
        _subs.Add(
            ev.EnemyOnFight.Subscribe([this](Enemy& enemy, Tower& tower) { OnExchange(enemy, tower); }));
        _subs.Add(ev.EnemyOnDeath.Subscribe([this](Enemy& enemy, Tower*) {
            auto [side, index] = EnemyId(enemy);
            Add({{"kind", "death"}, {"side", side}, {"enemy", index}});
        }));
        _subs.Add(ev.TowerOnDeath.Subscribe([this](Tower& tower, CombatCharacter*) {
            Add({{"kind", "death"}, {"side", Side(tower)}, {"slot", SlotOf(tower)}});
        }));
        _subs.Add(ev.TowerOnAddTokens.Subscribe([this](Engine::Vec3, int amount) {
            Add({{"kind", "tokens"}, {"side", "player"}, {"amount", amount}});
        }));
        _subs.Add(ev.SkillsSystemOnUseSkill.Subscribe([this](SkillTypes type) {
            Add({{"kind", "skill"}, {"skill", SkillTypesTable.Name(type)}});
        }));
        _subs.Add(ev.TowerOnTowerIncreaseLevel.Subscribe([this](Tower& tower, int level) {
            Add({{"kind", "levelUp"}, {"side", Side(tower)}, {"slot", SlotOf(tower)}, {"level", level}});
        }));
        _subs.Add(ev.TowerOnAddBotTokens.Subscribe([this](int amount) {
            Add({{"kind", "tokens"}, {"side", "bot"}, {"amount", amount}});
        }));
    }

    // A copy of the log; with no events it is an empty array, not null.
    Json Events() const { return Json(_events); }

    // A player action the rules refused.
    void Refused(const PlayerAction& action, ActionRefusal why) {
        Add({{"kind", "refused"},
             {"action", PlayerActionName(action.Kind)},
             {"reason", ActionRefusalText(why)}});
    }

    // The row lists occupied slots with their index, so it can be shorter than the board and a
    // reader must go by "slot", not by position.
    Json SideSnapshot(bool bot) const {
        Json row = Json::array();
        const auto& slots = _battle.Board->GetActualTowers(bot);
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (const Tower* t = slots[i]->GetTower())
                row.push_back(TowerJson(*t, Json(i)));
        // The bot's purse is its hand's.
        const BotTowerSetter* hand = _battle.Bot.TowerSetter();
        // Without a hand the bot counts as having no tokens.
        const float tokens = bot ? static_cast<float>(hand ? hand->Tokens() : 0)
                                 : _battle.Cash.GetAmountInGame(Core::Currencies::Tokens);
        // The Royal tower is shared, so its entry is the same in both sides' snapshots.
        Json side = {{"tokens", tokens}, {"row", row}};
        // Both rows end at the one Royal tower.
        side["royal"] = TowerJson(*_battle.Board->RoyalTower(), "royal");
        return side;
    }

    Json SkillsSnapshot() const {
        Json skills = Json::object();
        for (const auto& [type, name] : SkillTypesTable.Entries) {
            // Skills for which the battle has no data are left out instead of being shown as
            // closed.
            if (!_battle.Skills->GetSkillData(type))
                continue;
            skills[std::string(name)] = {
                {"isOpen", _battle.Skills->IsOpen(type)},
                {"currentReloadTimer", Stamp(_battle.Skills->CurrentReloadTimer(type))},
                {"towers", _battle.Skills->Towers(type)}};
        }
        return skills;
    }

    // The same shape is used before and after a fight, so the two can be compared field by field.
    Json Snapshot() const {
        return {{"player", SideSnapshot(false)}, {"bot", SideSnapshot(true)}, {"skills", SkillsSnapshot()}};
    }

private:
    static Json TowerJson(const Tower& t, Json slot) {
        const Item* item = t.GetItem();
        // A tower without an item reports 0 experience. The health and attack layers are listed
        // beside the totals, so a changed total can be traced to its layer.
        return {{"slot", std::move(slot)},
                {"type", TowerTypesTable.Name(t.Type())},
                {"level", t.Level()},
                {"exp", item ? item->Exp : 0},
                {"health", t.Health()},
                {"attack", t.Attack()},
                {"baseHealth", t.BaseHealthLayer()},
                {"temporaryHealth", t.TemporaryHealth()},
                {"permanentHealth", t.PermanentHealth()},
                {"temporaryAttack", t.TemporaryAttack()},
                {"permanentAttack", t.PermanentAttack()},
                {"alive", t.IsAlive()}};
    }

    // Stamps the event with the current game time, so it has to be called while the event is
    // happening.
    void Add(Json e) {
        Json stamped = {{"t", Stamp(_battle.Time.GameTime())}};
        stamped.update(e);
        _events.push_back(std::move(stamped));
    }

    // Builds its entry without Add, because the fight goes into the middle of the log instead of
    // its end.
    void OnExchange(Enemy& enemy, Tower& tower) {
        auto [side, index] = EnemyId(enemy);
        Json e = {{"t", Stamp(_battle.Time.GameTime())},
                  {"kind", "fight"},
                  {"side", side},
                  {"enemy", index},
                  {"slot", SlotOf(tower)},
                  {"towerHealth", tower.Health()},
                  {"towerAttack", tower.Attack()},
                  {"enemyHealth", enemy.Health()},
                  {"enemyAttack", enemy.Attack()}};
        // The exchange comes before the deaths and payments it caused.
        const auto at = std::min(_exchangeStart, _events.size());
        // With 7 events logged before the exchange, a death and a payment take places 7 and 8; the
        // fight is inserted at 7 and moves them to 8 and 9. The min keeps the position inside the
        // log.
        _events.insert(_events.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
        // Moves the mark to the new end, here 10, so that it does not point behind entries already
        // placed.
        _exchangeStart = _events.size();
    }

    // Indexes count within a side, so player and bot each have an enemy 0; an event needs side and
    // index together to name one.
    void IndexEnemies() {
        _enemies.clear();
        for (int bot = 0; bot < 2; ++bot) {
            const auto list = _battle.Fight->SpawnedEnemies(bot == 1);
            for (std::size_t i = 0; i < list.size(); ++i)
                _enemies.push_back({list[i], bot == 1, static_cast<int>(i)});
        }
    }

    // An enemy outside the current table gets index -1, and its side then says nothing.
    std::pair<std::string, int> EnemyId(const Enemy& enemy) const {
        for (const auto& e : _enemies)
            if (e.Ptr == &enemy)
                return {e.Bot ? "bot" : "player", e.Index};
        return {"player", -1};
    }

    std::string Side(const Tower& t) const { return t.IsBotTower() ? "bot" : "player"; }

    // The row index, "royal", or null when no slot of the tower's row holds it. The Royal tower is
    // tested first, as it is named and not numbered.
    Json SlotOf(const Tower& tower) const {
        if (&tower == _battle.Board->RoyalTower())
            return "royal";
        const auto& slots = _battle.Board->GetActualTowers(tower.IsBotTower());
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i]->GetTower() == &tower)
                return i;
        return nullptr;
    }

    struct EnemyRef {
        const Enemy* Ptr;
        bool Bot;
        int Index;
    };

    Battle& _battle;
    std::vector<Json> _events;
    std::vector<EnemyRef> _enemies;
    // Position in _events where the next fight entry goes.
    std::size_t _exchangeStart = 0;
    // Declared last and so destroyed first, before the log and the table its callbacks write to.
    Engine::SubscriptionSet _subs;
};

// The scenario's upgrade values, given to the side as the upgrades that lead to them would be.
void ApplyUpgrades(const ScenarioSide& side, SideUpgrades& state) {
    const auto take = [&state](UpgradeKind kind, float value, const std::string& name) {
        const Upgrade upgrade{kind, value};
        state.Upgrade(&upgrade, "sandbox " + name);
    };
    // The scenario gives the final coefficient, the upgrade takes the change: PoisonCoefficient
    // 1.5 is passed as 0.5, and DecreaseEnemyStatsCoefficient 0.8 as 1 - 0.8 = 0.2. ExtraMaxLevel
    // is not a coefficient; at 0 it is passed on as SolidFoundation.
    for (const auto& [name, value] : side.Upgrades) {
        // Every coefficient starts at 1; Fatigue takes its value off, the others add theirs.
        if (name == "TemporaryBonus")
            take(UpgradeKind::InteractionEnhancement, value - 1.0f, name);
        else if (name == "DecreaseEnemyStatsCoefficient")
            take(UpgradeKind::Fatigue, 1.0f - value, name);
        else if (name == "PoisonCoefficient")
            take(UpgradeKind::IncreasedConcentration, value - 1.0f, name);
        else if (name == "ExplosionCoefficient")
            take(UpgradeKind::MoreGunpowder, value - 1.0f, name);
        else if (name == "DeathCoefficient")
            take(UpgradeKind::DeathRattle, value - 1.0f, name);
        else if (name == "ExpCoefficient")
            take(UpgradeKind::AcceleratedTraining, value - 1.0f, name);
        else if (name == "ExtraMaxLevel" && value == 0.0f)
            take(UpgradeKind::SolidFoundation, 0.0f, name);
    }
}

// Opens and closes the row's slots and places the scenario's towers; problems go to errors.
void ApplySide(Battle& battle, const ScenarioSide& side, bool bot, const std::string& scenarioName,
               std::vector<std::string>& errors) {
    // The start of the JSON path in each message, so that an error points at the line of the
    // scenario to change.
    const std::string base = bot ? "/bot" : "/player";
    const auto& slots = battle.Board->GetActualTowers(bot);
    const int count = static_cast<int>(slots.size());
    // Without openSlots the board keeps the slots as they are. With it the list is complete: a
    // slot it does not name is closed. This comes before the towers, since a tower needs an open
    // slot.
    if (side.OpenSlots) {
        for (std::size_t i = 0; i < side.OpenSlots->size(); ++i)
            if ((*side.OpenSlots)[i] >= count)
                errors.push_back(scenarioName + ": " + base + "/openSlots/" + std::to_string(i) + ": slot " +
                                 std::to_string((*side.OpenSlots)[i]) + " is outside the row of " +
                                 std::to_string(count) + " slots");
        for (int i = 0; i < count; ++i) {
            const bool open =
                std::find(side.OpenSlots->begin(), side.OpenSlots->end(), i) != side.OpenSlots->end();
            if (open)
                slots[static_cast<std::size_t>(i)]->Open();
            else
                slots[static_cast<std::size_t>(i)]->Close();
        }
    }
    for (std::size_t i = 0; i < side.Row.size(); ++i) {
        const ScenarioTower& t = side.Row[i];
        const std::string path = base + "/row/" + std::to_string(i);
        // Skipping the entry keeps the index below inside the row, while the other entries are
        // still checked, so one run reports all the bad ones.
        if (t.Slot >= count) {
            errors.push_back(scenarioName + ": " + path + "/slot: slot " + std::to_string(t.Slot) +
                             " is outside the row of " + std::to_string(count) + " slots");
            continue;
        }
        LevelSlot& slot = *slots[static_cast<std::size_t>(t.Slot)];
        if (!slot.IsOpen()) {
            errors.push_back(scenarioName + ": " + path + "/slot: slot " + std::to_string(t.Slot) +
                             " is closed (list it in openSlots)");
            continue;
        }
        const TowerSettingsSO* config = battle.Config.GetTowerOfType(t.Type);
        const int steps = static_cast<int>(config->Upgrades.size());
        // A level counts the upgrade steps taken, from 0 up to their number: with 5 steps level 5
        // is the highest and 6 is reported.
        if (t.Level > steps) {
            errors.push_back(scenarioName + ": " + path + "/level: level " + std::to_string(t.Level) +
                             " is above " + std::string(TowerTypesTable.Name(t.Type)) + "'s " +
                             std::to_string(steps) + " level steps");
            continue;
        }
        // The item gets its level, experience and overrides before it goes to the slot, so the
        // slot is given the finished item.
        Item item(battle.Context, *config, bot);
        item.Level = t.Level;
        item.Exp = t.Exp;
        item.HealthOverride = t.Health;
        item.AttackOverride = t.Attack;
        slot.TryToSetupItem(item, bot);
    }
}

// Unlike the towers of a row, the Royal tower already stands on the board, so its item is changed
// in place instead of being set up anew.
void ApplyRoyal(Battle& battle, const ScenarioRoyal& royal, const std::string& scenarioName,
                std::vector<std::string>& errors) {
    Tower* tower = battle.Board->RoyalTower();
    Item* item = tower->GetItem();
    const int steps = static_cast<int>(tower->Config().Upgrades.size());
    if (royal.Level > steps) {
        errors.push_back(scenarioName + ": /player/royal/level: level " + std::to_string(royal.Level) +
                         " is above the Royal tower's " + std::to_string(steps) + " level steps");
        return;
    }
    item->Level = royal.Level;
    item->HealthOverride = royal.Health;
    item->AttackOverride = royal.Attack;
    // The fields above were written straight into the item; these calls bring the standing tower
    // and its view up to date with them.
    tower->UpdateParameters();
    tower->UpdateView();
}

} // namespace

// Returns either Errors or a Result. There are two gates: content errors end the run before a
// Battle is built, placement errors after it has started but before a wave is fought.
SandboxResult RunSandbox(const Scenario& s, const std::filesystem::path& scenarioFile,
                         const Engine::Logger& log) {
    SandboxResult out;
    const std::string name = scenarioFile.filename().string();
    std::filesystem::path contentDir = DefaultContentDirectory();
    if (s.Content) {
        // A relative content path counts from the scenario file's directory, not from the working
        // directory, so a scenario gives the same run wherever it is started.
        contentDir = *s.Content;
        if (contentDir.is_relative())
            contentDir = scenarioFile.parent_path() / contentDir;
    }
    const PreparedContent prepared = PrepareContent(s, contentDir);
    auto loaded = LoadMatchContent(contentDir, prepared.Replaced);
    // Errors in merged fields are renamed to the scenario's own paths; the others keep the content
    // file's.
    for (const auto& e : loaded.Errors)
        out.Errors.push_back(MapError(e, prepared, name));
    if (s.Bot.Tokens)
        out.Errors.push_back(name + ": /bot/tokens: the bot's purse starts from the player's tokens; set "
                                    "/player/tokens");
    if (!out.Errors.empty())
        return out;
    // The content is taken out after the error check. It is a reference into `loaded`, which has
    // to live as long as the battle does.
    const MatchContent& content = *loaded.Content;

    // No hero upgrade card is offered to either side: a side's upgrades are the scenario's. The
    // window opens on the empty offer and closes at once, as in a match whose cards are all taken.
    const auto noOffer = WithoutOffer(*content.Upgrades);
    // A copy, so that the bot's upgrades can be emptied without touching the loaded content.
    BotConfig bot = *content.Bot;
    bot.Upgrades = {};

    // Past the tutorial, as every match: the shop and the window are timed, the shop fills at random.
    SaveData save;
    save.TutorialCompleted = true;
    // The save, purse, event manager and bot settings are declared before the battle, so they are
    // still there when it is destroyed.
    Core::CashManager cash(save, content.Config->CurrenciesSettings, log);
    Core::GlobalEventsManager global;
    Battle battle(BattleSetup{*content.Config, *content.Layout, *noOffer, bot, *content.Camera, save, cash,
                              global, log, s.Seed, s.FrameRate, s.BotEnabled});
    // Upgrades are given before the recorder exists, so giving them leaves nothing in the log.
    ApplyUpgrades(s.Player, *battle.PlayerUpgradesManager);
    ApplyUpgrades(s.Bot, *battle.Bot.UpgradesManager());
    Recorder recorder(battle);
    const PlayerActionTargets targets = PlayerActionTargets::Of(battle);

    Json waves = Json::array();
    Json snapshots = Json::array();
    Json current;
    bool waveEnded = false;
    double waveStart = 0.0;
    Engine::SubscriptionSet subs;
    // `current` is the snapshot pair of the wave being fought. The start of the wave fills its
    // first half, the finish its second, and the main loop stores it and begins a new one.
    subs.Add(battle.LevelOnStartWave.Subscribe([&] {
        current["afterEffects"] = recorder.Snapshot();
        waveStart = battle.Time.GameTime();
    }));
    // After a win the saved wave index has already moved on, so one is taken off: winning wave 0
    // leaves 1 and is reported as 0. "index" counts fights instead, so a wave fought again gets a
    // new index but the same "wave".
    subs.Add(battle.Fight->OnFinishWave.Subscribe([&](bool success, bool byPlayer) {
        current["afterFight"] = recorder.Snapshot();
        waves.push_back({{"index", static_cast<int>(waves.size())},
                         {"wave", success ? battle.Save.WaveIndex - 1 : battle.Save.WaveIndex},
                         {"success", success},
                         {"loseByPlayerEnemy", byPlayer},
                         {"lives", battle.Level->GetLifes()},
                         {"seconds", Stamp(battle.Time.GameTime() - waveStart)}});
        waveEnded = true;
    }));
    // The bot's hand buys after each fill of its shop; the player waits for it, as across a table.
    bool botFilled = !s.BotEnabled;
    // Set by each fill and cleared after each order to fight. With the bot off it stays true, or
    // the wait below would run to its limit.
    subs.Add(battle.Bot.Inventory()->OnFinishFillShop.Subscribe([&] { botFilled = true; }));

    // Skills fired at a game time within a wave, each time that wave is fought.
    Engine::Lifetime actionsLifetime;
    subs.Add(battle.LevelOnStartWave.Subscribe([&] {
        const int wave = battle.Level->CurrentWave();
        for (const auto& action : s.Actions) {
            if (action.Wave != wave)
                continue;
            const PlayerAction fire = PlayerAction::FireSkill(action.Skill);
            // `fire` is copied because it is gone when the delayed call runs; the recorder and the
            // targets are locals of the whole run and can be captured by reference.
            battle.Scheduler.Delay(actionsLifetime, action.At, Engine::Clock::Game, [&, fire] {
                if (const ActionRefusal r = ExecuteAction(fire, targets); r != ActionRefusal::None)
                    recorder.Refused(fire, r);
            });
        }
    }));
    // Ends the pending delays with the wave, so a skill set for second 12 of a wave that ended at
    // second 9 does not go off in the shop or in the next fight.
    subs.Add(battle.Fight->OnFinishWave.Subscribe([&](bool, bool) { actionsLifetime.End(); }));

    // The subscriptions above stand before the battle starts, so nothing raised by the start is
    // missed.
    battle.Start();
    ApplySide(battle, s.Player, false, name, out.Errors);
    ApplySide(battle, s.Bot, true, name, out.Errors);
    if (s.Player.Royal)
        ApplyRoyal(battle, *s.Player.Royal, name, out.Errors);
    if (s.Bot.Royal)
        out.Errors.push_back(name + ": /bot/royal: the Royal tower is shared; set it under /player/royal");
    if (!out.Errors.empty())
        return out;
    // The purse takes changes, not totals, so the difference is added: from 10 tokens to 25 it is
    // 15, and from 10 to 4 it is -6.
    if (s.Player.Tokens) {
        const float now = cash.GetAmountInGame(Core::Currencies::Tokens);
        cash.AddInGameWithoutUpdateEvent(*s.Player.Tokens - now, Core::Currencies::Tokens, true);
    }

    // The limit applies to each wait separately, not to the whole run: at 60 frames a second it is
    // 36000 frames.
    const long maxFrames = static_cast<long>(MaxWaveSeconds * s.FrameRate);
    // The shop's acts, done as the player does them: an act that must wait (a button still locked,
    // the shop not open yet) waits; one the rules refuse is recorded and skipped.
    const auto act = [&](const PlayerAction& action) {
        ActionRefusal r = ActionRefusal::None;
        battle.RunUntil(
            [&] {
                // The last answer is kept in `r`. An answer other than the two that time will
                // change ends the wait, be it a yes or a real refusal.
                r = CheckAction(action, targets);
                return r != ActionRefusal::ButtonLocked && r != ActionRefusal::ShopClosed;
            },
            maxFrames);
        // The check above changes nothing; this is the attempt that counts. It is also made after
        // a wait that ran out, so the refusal then ends up in the log.
        r = ExecuteAction(action, targets);
        if (r != ActionRefusal::None)
            recorder.Refused(action, r);
        return r == ActionRefusal::None;
    };
    const int rowSize = content.Config->GlobalSettings.InventorySize;
    // A place without a card means the shop is still filling or has been bought from.
    const auto rowFull = [&] {
        for (int i = 0; i < rowSize; ++i)
            if (!battle.Shop->CardAt(i))
                return false;
        return true;
    };
    bool unfinished = false;
    // One round is one fight: rerolls, a wait for both sides' shops, the order to fight, a wait
    // for the wave's end, then a wait for the next shop or the end of the game.
    while (!battle.IsGameOver()) {
        current = Json::object();
        waveEnded = false;
        // Each entry is one reroll, so two entries for a wave reroll twice, and a wave that is
        // fought again gets its rerolls again.
        for (const auto& reroll : s.Rerolls)
            if (reroll.Wave == battle.Level->CurrentWave())
                act(PlayerAction::Reroll());
        // The player looks at a full shop row and, with the bot on, waits for the bot's hand.
        const BotTowerSetter& hand = *battle.Bot.TowerSetter();
        // A filled shop is not enough for the bot, as its hand buys after the fill; fighting while
        // that pass runs would cut its purchases short.
        battle.RunUntil([&] { return rowFull() && botFilled && !hand.IsPassRunning(); }, maxFrames);
        // Refused (no tower on the board): the shop's time runs out and fights anyway.
        act(PlayerAction::Fight());
        // Cleared once the shop phase is over, so the next round waits for a new fill and not for
        // the one already seen.
        botFilled = !s.BotEnabled;
        // A wave that runs into the limit raises no finish event, so its closing snapshot is taken
        // here and the run stops.
        if (!battle.RunUntil([&] { return waveEnded; }, maxFrames)) {
            current["afterFight"] = recorder.Snapshot();
            snapshots.push_back(current);
            unfinished = true;
            break;
        }
        // Stored before the next wait, so a finished wave is kept even if the shop does not open
        // in time.
        snapshots.push_back(current);
        if (!battle.RunUntil([&] { return battle.IsGameOver() || battle.Phase() == BattlePhase::Shop; },
                             maxFrames)) {
            unfinished = true;
            break;
        }
    }

    // "Unfinished" stands when a wait ran out, even if the game has ended; a win or loss is read
    // from a battle that came to its end.
    std::string result = "Unfinished";
    if (!unfinished && battle.IsGameOver())
        result = battle.Result() == GameOverType::Win ? "Win" : "Lose";
    // A save without player data reports a leaderboard value of 0.
    out.Result = {{"result", result},
                  {"waves", waves},
                  {"snapshots", snapshots},
                  {"leaderboardValue", save.PlayerData ? save.PlayerData->LeaderboardValue : 0},
                  {"events", recorder.Events()}};
    return out;
}

} // namespace Tools
