/*
 * Plays whole battles on the shipped content and compares the log's lines and wave summary with
 * what happened on the board. Build swaps in the test's waves, makes the battle and its log and
 * starts it; Place then fills slots with towers of chosen strength, and PlayRound fights until the
 * shop returns or the level ends. That order is required, since Place and PlayRound work on the
 * battle Build made. Lines are read after the round, because the next fight clears them. The last
 * test uses no fixture and compares two equal battles, one of them without a log.
 */
#include "game/ui/log/BattleLog.h"

#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/MatchContent.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/ui/shop/ShopUI.h"
#include "tests/support/ShippedContent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Game;

// The tests read the game's real content, so a change to shipped names or bonuses can change the
// lines expected below.
const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// A file that cannot be opened leaves the text empty, and parsing an empty text throws, so a wrong
// path ends the test instead of giving an empty document.
nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

struct EnemySpec {
    // The enemy's key in the content, such as "goblin"; the log's lines show its display name,
    // "Goblin".
    std::string Key;
    int Health;
    int Attack;
};
struct TowerSpec {
    // Counted from zero, while the log counts from one: slot 0 is told as "slot 1".
    int Slot;
    TowerTypes Type;
    int Health;
    int Attack;
};

// A battle on the shipped content whose first level's waves are the test's, without the bot, with
// the battle log the window would build next to it.
class LogBattle : public ::testing::Test {
protected:
    // models: the window's battle, with the real shop, hero upgrade window and bot.
    void Build(const std::vector<std::vector<EnemySpec>>& waves, bool models = false) {
        nlohmann::json levels = ReadJson(ContentDir / "levels.json");
        // A reference into the document, so the assignments below change levels itself. Only the
        // first level's waves are replaced; its other settings stay as shipped.
        nlohmann::json& list = levels["Levels"][0]["Waves"];
        list = nlohmann::json::array();
        for (const auto& wave : waves) {
            nlohmann::json enemies = nlohmann::json::array();
            for (const EnemySpec& e : wave)
                enemies.push_back({{"Config", e.Key}, {"Health", e.Health}, {"Attack", e.Attack}});
            list.push_back({{"Enemies", enemies}});
        }
        // The edited document is passed under its file name and takes the place of the one on
        // disk, which is left untouched.
        auto loaded = LoadMatchContent(ContentDir, {{"levels.json", levels}});
        // The message is evaluated only when the assertion fails, so Errors.front() is not reached
        // after a successful load.
        ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
        Match = std::move(loaded.Content);
        // Borrowed from Match, which owns the configuration and has to stay alive as long as this
        // pointer is used.
        Config = Match->Config.get();
        // Past the tutorial, as the window's battles are: an empty board fights when the shop's time
        // runs out.
        Save.TutorialCompleted = true;
        Cash = std::make_unique<Core::CashManager>(Save, Config->CurrenciesSettings, Engine::NullLogger());
        // Without the models' opponent and upgrade offer, no upgrade changes the numbers the lines tell.
        BattleSetup setup = models ? BattleSetup::Of(*Match, Save, *Cash, Global, Engine::NullLogger(), 3)
                                   : BattleSetup{*Config,
                                                 *Match->Layout,
                                                 TestSupport::ShippedUpgradesWithoutOffer(),
                                                 TestSupport::ShippedBotWithoutOffer(),
                                                 *Match->Camera,
                                                 Save,
                                                 *Cash,
                                                 Global,
                                                 Engine::NullLogger(),
                                                 3};
        setup.BotEnabled = models;
        BattlePtr = std::make_unique<Battle>(setup);
        // The log is attached before Start, so nothing the battle does from its first moment on
        // can be missed.
        Log = std::make_unique<UI::BattleLog>(*BattlePtr);
        BattlePtr->Start();
        if (models) {
            // With the models the shop is not taken to be open right after Start. The limit of 600
            // makes a shop that stays closed fail the test instead of hanging it.
            ASSERT_TRUE(BattlePtr->RunUntil([&] { return BattlePtr->Shop->IsShown(); }, 120L * 5));
        }
    }

    void Place(const TowerSpec& t) {
        // The last argument chooses the side: false is the player's, true the bot's.
        Item item(BattlePtr->Context, *Config->GetTowerOfType(t.Type), false);
        // Fixed health and attack replace the configured ones, so the numbers in the expected
        // lines follow from the test's own table.
        item.HealthOverride = t.Health;
        item.AttackOverride = t.Attack;
        // A slot may refuse the item; without the check the battle would go on with a tower
        // missing and the lines would differ for no visible reason.
        ASSERT_TRUE(
            BattlePtr->Board->GetActualTowers(false)[static_cast<std::size_t>(t.Slot)]->TryToSetupItem(
                item, false));
    }

    // Presses Fight and runs until the shop is back or the level ended.
    void PlayRound() {
        Battle& b = *BattlePtr;
        ASSERT_TRUE(TestSupport::StartFight(b));
        // Between rounds the battle is already in the Shop phase, so the fight has to be started
        // before this wait. IsGameOver is the other way out, for a last wave after which no shop
        // comes.
        ASSERT_TRUE(b.RunUntil([&] { return b.IsGameOver() || b.Phase() == BattlePhase::Shop; }, 120L * 300));
    }

    // Returns copies of the texts, so they outlast the clearing of the log at the next fight.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const UI::LogLine& l : Log->Lines())
            out.push_back(l.Text);
        return out;
    }

    // Used for failure messages only: it prints the whole log, one indented line each, beneath a
    // failed comparison.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines)
            s += "  " + l + "\n";
        return s;
    }

    // Every expected line, in this order, each the whole of a line or, ending in "*", its start;
    // adjacent: one after the other with nothing between.
    static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected,
                        bool adjacent = false) {
        const auto matches = [](const std::string& line, const std::string& e) {
            const bool prefix = !e.empty() && e.back() == '*';
            // rfind with position 0 looks only at the start of the line, which makes it a prefix
            // test. "Chest (slot 1) brings *" therefore accepts any amount of tokens, while an
            // entry without the star must equal the whole line.
            return prefix ? line.rfind(e.substr(0, e.size() - 1), 0) == 0 : line == e;
        };
        // Counts the expected lines found so far, which is also the index of the next one wanted.
        // When gaps are allowed, taking the earliest match is enough, since it leaves the most
        // lines for the rest.
        std::size_t at = 0;
        for (const std::string& line : lines) {
            if (at == expected.size())
                break;
            if (matches(line, expected[at]))
                ++at;
            else if (adjacent && at > 0)
                at = matches(line, expected[0]) ? 1 : 0;
        }
        // True only if every expected line was found; an empty list of expectations is met by any
        // log.
        return at == expected.size();
    }

    // Members are destroyed in reverse order: the log first, then the battle it watches, then the
    // cash, events, save and content the battle was built with. Moving Log or BattlePtr up would
    // break that.
    std::unique_ptr<const MatchContent> Match;
    const GameConfig* Config = nullptr;
    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    std::unique_ptr<Battle> BattlePtr;
    std::unique_ptr<UI::BattleLog> Log;
};

struct LinesCase {
    const char* Name;
    // Enemies meet the highest occupied slot first and the Royal tower last: with towers in slots
    // 0 and 2, the wolf fights "slot 3" before "slot 1".
    std::vector<TowerSpec> Towers;
    std::vector<EnemySpec> Enemies;
    bool WholeLog; // the expected lines are the whole log, else a subsequence of it
    // A blow is told with the health it really took: a goblin with 10 health hit by an attack of 4
    // gives 4, 4 and then 2. The enemy strikes first in each exchange, and a tower brought to zero
    // still strikes back before the line that it falls.
    std::vector<std::string> Expected;
    bool Adjacent = false; // the subsequence is a run of consecutive lines
};

class WaveLines : public LogBattle, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(WaveLines, TellWhatHappenedInOrder) {
    const LinesCase& c = GetParam();
    // The wave is given twice so that the first is not the level's last. Winning it then leads
    // back to the shop and ends with "3 lives left" instead of "the level is won".
    Build({c.Enemies, c.Enemies});
    for (const TowerSpec& t : c.Towers)
        Place(t);
    PlayRound();
    const auto lines = Texts();
    // A whole-log case also catches lines too many; the other cases allow further lines before and
    // after the expected ones.
    if (c.WholeLog)
        EXPECT_EQ(lines, c.Expected) << Joined(lines);
    else
        EXPECT_TRUE(InOrder(lines, c.Expected, c.Adjacent)) << Joined(lines);
}

// The Royal tower's start-wave effect with the shipped values: 6 tokens, +2 attack and +1 health at
// level 0.
INSTANTIATE_TEST_SUITE_P(
    BattleLog, WaveLines,
    ::testing::Values(LinesCase{"ExchangesUntilTheEnemyFalls",
                                {{0, TowerTypes::Ladder, 20, 4}},
                                {{"goblin", 10, 3}},
                                true,
                                {"Royal Tower brings 6 tokens", "Royal Tower gains +2 attack and +1 health",
                                 "Wave 1 starts: 1 enemy", "Goblin hits Ladder (slot 1) for 3",
                                 "Ladder (slot 1) hits Goblin for 4", "Goblin hits Ladder (slot 1) for 3",
                                 "Ladder (slot 1) hits Goblin for 4", "Goblin hits Ladder (slot 1) for 3",
                                 "Ladder (slot 1) hits Goblin for 2", "Ladder (slot 1) defeats Goblin",
                                 "Wave 1 won: 3 lives left"}},
                      LinesCase{"AFallenTowerLetsTheEnemyOnToTheNext",
                                {{0, TowerTypes::Ladder, 50, 5}, {2, TowerTypes::Ladder, 3, 1}},
                                {{"wolf", 12, 4}},
                                false,
                                {"Wave 1 starts: 1 enemy", "Wolf hits Ladder (slot 3) for 3",
                                 "Ladder (slot 3) hits Wolf for 1", "Ladder (slot 3) falls",
                                 "Wolf hits Ladder (slot 1) for 4", "Ladder (slot 1) hits Wolf for 5",
                                 "Ladder (slot 1) defeats Wolf", "Wave 1 won: 3 lives left"}},
                      LinesCase{"AGuardiansFallRalliesTheRow",
                                {{0, TowerTypes::Ladder, 50, 9}, {1, TowerTypes::Guardian, 2, 1}},
                                {{"goblin", 8, 5}},
                                false,
                                // The shipped death bonus at level 0: +1/+1, doubled for the Royal tower.
                                {"Goblin hits Guardian (slot 2) for 2",
                                 "Guardian (slot 2) gives +1 attack and +1 health to Ladder (slot 1)",
                                 "Guardian (slot 2) gives +2 attack and +2 health to Royal Tower",
                                 "Guardian (slot 2) hits Goblin for 1", "Guardian (slot 2) falls",
                                 "Goblin hits Ladder (slot 1) for 5"}},
                      LinesCase{"AChestPaysAtTheStartOfTheWave",
                                {{0, TowerTypes::Chest, 30, 20}},
                                {{"goblin", 5, 1}},
                                false,
                                {"Royal Tower brings 6 tokens", "Chest (slot 1) brings *",
                                 "Wave 1 starts: 1 enemy", "Chest (slot 1) defeats Goblin"}},
                      // What the Slug does to its neighbour to take it in is one line, not a blow and a fall.
                      LinesCase{"ASlugAbsorbsItsRightNeighbour",
                                {{0, TowerTypes::Slug, 10, 2}, {1, TowerTypes::Ladder, 9, 4}},
                                {{"goblin", 5, 1}},
                                false,
                                {"Slug (slot 1) gains +4 attack and +9 health",
                                 "Slug (slot 1) absorbs Ladder (slot 2)", "Wave 1 starts: 1 enemy"},
                                true},
                      LinesCase{"TheRoyalTowerStrikesLast",
                                {},
                                {{"goblin", 3, 1}},
                                false,
                                {"Goblin hits Royal Tower for 1", "Royal Tower hits Goblin for 3",
                                 "Royal Tower defeats Goblin", "Wave 1 won: 3 lives left"}},
                      LinesCase{"APaladinsShieldTurnsTheFirstBlowBack",
                                {{0, TowerTypes::Paladin, 40, 2}},
                                {{"wolf", 30, 3}},
                                false,
                                {"Paladin (slot 1) blocks Wolf and strikes back for *",
                                 "Paladin (slot 1) hits Wolf for *"},
                                true},
                      LinesCase{"TheRoyalTowerFallsAndTheWaveIsLost",
                                {},
                                {{"troll", 5000, 5000}},
                                false,
                                {"Wave 1 starts: 1 enemy", "Troll hits Royal Tower for *",
                                 "Royal Tower falls", "Wave 1 lost: 2 lives left"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

struct SumCase {
    const char* Name;
    std::vector<TowerSpec> Towers;
    std::vector<EnemySpec> Enemies;
    // Whether the player should win the wave; the summary has to agree.
    bool Won;
};

class WaveSums : public LogBattle, public ::testing::WithParamInterface<SumCase> {};

// What the summary says each tower dealt and took is what the towers and the enemies lost.
TEST_P(WaveSums, SummaryMatchesTheHealthLost) {
    const SumCase& c = GetParam();
    Build({c.Enemies, c.Enemies});
    for (const TowerSpec& t : c.Towers)
        Place(t);
    Battle& b = *BattlePtr;
    // Keyed by pointer. Once the round is over the pointers serve only as keys and are not
    // followed any more.
    std::map<const Tower*, int> atStart, atEnd;
    std::map<const Tower*, bool> fell;
    std::vector<std::pair<const Enemy*, int>> enemies;
    std::vector<const Tower*> towers;
    Engine::SubscriptionSet subs;
    // Health is read when the wave starts and not after Place, because the Royal tower gains
    // health at the start of the round and that gain must not distort the loss.
    subs.Add(b.LevelOnStartWave.Subscribe([&] {
        for (const LevelSlot* s : b.Board->GetActualTowers(false))
            if (const Tower* t = s->GetTower())
                towers.push_back(t);
        // The Royal tower goes last, behind the placed towers in slot order. The comparison below
        // pairs this list with the summary's towers by index, so both need the same order.
        towers.push_back(b.Board->RoyalTower());
        for (const Tower* t : towers)
            atStart[t] = t->Health();
        for (const Enemy* e : b.Fight->SpawnedEnemies(false))
            enemies.emplace_back(e, e->Health());
    }));
    bool summaryRaised = false;
    // The final values are taken inside the event, at the moment the summary is raised, before the
    // battle moves on to the shop.
    subs.Add(Log->OnWaveSummary.Subscribe([&](const UI::WaveSummary&) {
        summaryRaised = true;
        for (const Tower* t : towers) {
            atEnd[t] = t->Health();
            fell[t] = t->BaseHealthLayer() <= 0;
        }
        // Turns the stored starting health into the health lost: 14 at the start and 0 at the end
        // leaves 14.
        for (auto& [e, health] : enemies)
            health -= e->Health();
    }));
    PlayRound();
    // Without the event atEnd would be empty, and operator[] would quietly supply zeros to the
    // comparisons below.
    ASSERT_TRUE(summaryRaised);

    const UI::WaveSummary& s = Log->Summary();
    EXPECT_TRUE(s.Finished);
    EXPECT_EQ(s.Won, c.Won);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(s.Towers.size(), towers.size());
    int dealt = 0, lost = 0;
    for (std::size_t i = 0; i < towers.size(); ++i) {
        SCOPED_TRACE(s.Towers[i].Name);
        EXPECT_EQ(s.Towers[i].Taken, atStart[towers[i]] - atEnd[towers[i]]);
        EXPECT_EQ(s.Towers[i].Fell, fell[towers[i]]);
        dealt += s.Towers[i].Dealt;
    }
    for (const auto& [e, health] : enemies)
        lost += health;
    // Each point of health the enemies lost has to be credited to exactly one tower. In the
    // overkill case the orc's 9 and the goblin's 3 make 12, although single blows carry 50 or 30.
    EXPECT_EQ(dealt, lost);
    // Rules out a fight in which nobody was hit, where 0 would equal 0 and prove nothing.
    EXPECT_GT(dealt, 0);
}

INSTANTIATE_TEST_SUITE_P(
    BattleLog, WaveSums,
    ::testing::Values(
        SumCase{
            "ThreeTowersBeatThreeEnemies",
            {{0, TowerTypes::Ladder, 40, 6}, {1, TowerTypes::Ladder, 9, 3}, {2, TowerTypes::Ladder, 5, 2}},
            {{"goblin", 14, 4}, {"wolf", 11, 6}, {"bandit", 20, 3}},
            true},
        // Blows that would take more than is left count only what was left.
        SumCase{"OverkillCountsWhatWasLeft",
                {{0, TowerTypes::Ladder, 7, 50}, {1, TowerTypes::Ladder, 2, 30}},
                {{"orc", 9, 20}, {"goblin", 3, 20}},
                true},
        SumCase{"TheRoyalTowerFalls", {{0, TowerTypes::Ladder, 6, 2}}, {{"troll", 400, 60}}, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

struct SkillCase {
    const char* Name;
    std::vector<TowerSpec> Towers;
    SkillTypes Skill;
    std::vector<std::string> Expected; // consecutive lines
};

class SkillLines : public LogBattle, public ::testing::WithParamInterface<SkillCase> {};

TEST_P(SkillLines, ASkillAndWhatItDidFollowEachOther) {
    const SkillCase& c = GetParam();
    // Two goblins, so that a skill that strikes all enemies yields two lines. The second wave
    // makes the battle return to the shop, which the wait below needs.
    Build({{{"goblin", 30, 1}, {"goblin", 30, 1}}, {{"goblin", 5, 1}}});
    for (const TowerSpec& t : c.Towers)
        Place(t);
    Battle& b = *BattlePtr;
    ASSERT_TRUE(TestSupport::PressFight(b));
    // The press alone does not mean the fight is running, so the test waits for the phase before
    // it uses the skill.
    ASSERT_TRUE(b.RunUntil([&] { return b.Phase() == BattlePhase::Fight; }, 120L * 30));
    // The condition never holds, so this simply lets the fight run for 120 steps before the skill
    // is used. The result is ignored because the wait is meant to run out.
    b.RunUntil([] { return false; }, 120);
    // The click reports whether the skill was used; a refusal would otherwise show up only as
    // missing lines.
    ASSERT_TRUE(b.Skills->OnSkillButtonClick(c.Skill));
    ASSERT_TRUE(b.RunUntil([&] { return b.Phase() == BattlePhase::Shop; }, 120L * 300));
    // Adjacent matching demands that no blow or other event is told between the skill and its
    // effects.
    EXPECT_TRUE(InOrder(Texts(), c.Expected, true)) << Joined(Texts());
}

INSTANTIATE_TEST_SUITE_P(
    BattleLog, SkillLines,
    ::testing::Values(SkillCase{"ExplosionStrikesEveryEnemyOfThePath",
                                {{0, TowerTypes::Dynamite, 50, 10}, {3, TowerTypes::Ladder, 500, 3}},
                                SkillTypes::Explosion,
                                {"You use Explosion", "Explosion hits Goblin for *",
                                 "Explosion hits Goblin for *"}},
                      SkillCase{"PrayerStrengthensTheTowersRightOfTheMonk",
                                {{0, TowerTypes::Monk, 50, 1}, {1, TowerTypes::Ladder, 500, 5}},
                                SkillTypes::Prayer,
                                {"You use Prayer", "Ladder (slot 2) gains +1 health from Prayer"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST_F(LogBattle, TheNextFightClearsTheLastWave) {
    // Three waves, so that both rounds played here end in the shop and not with the end of the
    // level.
    Build({{{"goblin", 6, 2}}, {{"wolf", 6, 2}}, {{"goblin", 6, 2}}});
    Place({0, TowerTypes::Ladder, 30, 3});
    PlayRound();
    // Makes sure there is something to clear; otherwise the empty log checked below would prove
    // nothing.
    ASSERT_TRUE(Log->Summary().Finished);
    ASSERT_TRUE(InOrder(Texts(), {"Wave 1 starts: 1 enemy", "Wave 1 won: 3 lives left"})) << Joined(Texts());

    // Still there in the shop, gone once the next round starts.
    ASSERT_TRUE(TestSupport::PressFight(*BattlePtr));
    // Checked straight after the press, before the second wave has told anything of its own.
    EXPECT_TRUE(Log->Lines().empty());
    EXPECT_FALSE(Log->Summary().Finished);
    Battle& b = *BattlePtr;
    ASSERT_TRUE(b.RunUntil([&] { return b.Phase() == BattlePhase::Shop; }, 120L * 300));
    const auto lines = Texts();
    EXPECT_TRUE(InOrder(
        lines, {"Wave 2 starts: 1 enemy", "Ladder (slot 1) defeats Wolf", "Wave 2 won: 3 lives left"}))
        << Joined(lines);
    // No line of the first wave may turn up among the new ones, not even behind them.
    for (const auto& l : lines)
        EXPECT_EQ(l.find("Wave 1"), std::string::npos) << l;
    // The summary counts waves from one, as the lines do.
    EXPECT_EQ(Log->Summary().Wave, 2);
}

// In the window the shop opens inside the killing blow of a wave; the kill is still told before the
// wave's end.
TEST_F(LogBattle, WithTheScreenModelsTheKillComesBeforeTheWavesEnd) {
    // The true asks for the real shop, the upgrade window and the bot, so numbers may shift
    // through upgrades. The checks below therefore avoid damage values.
    Build({{{"goblin", 19, 6}}, {{"goblin", 19, 6}}}, true);
    Place({0, TowerTypes::Ladder, 8, 1});
    Place({4, TowerTypes::Paladin, 12, 3});
    PlayRound();
    ASSERT_EQ(BattlePtr->Phase(), BattlePhase::Shop);
    const auto lines = Texts();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Wave 1 won: 3 lives left") << Joined(lines);
    // Exactly one: the kill is neither lost nor told twice. Comparing only the line's end leaves
    // open which tower lands the blow.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.ends_with(" defeats Goblin"); }),
              1)
        << Joined(lines);
}

TEST_F(LogBattle, TheLastWaveEndsTheLevelAfterTheKillingBlow) {
    // A single wave, so that winning it ends the level. PlayRound then returns through IsGameOver,
    // as no shop follows.
    Build({{{"goblin", 6, 2}}});
    Place({0, TowerTypes::Ladder, 30, 7});
    PlayRound();
    ASSERT_TRUE(BattlePtr->IsGameOver());
    const auto lines = Texts();
    // The size is unsigned, so size() - 2 on a shorter list would wrap around to a huge index.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Ladder (slot 1) defeats Goblin");
    EXPECT_EQ(lines.back(), "Wave 1 won: the level is won");
    EXPECT_TRUE(Log->Summary().LevelOver);
}

TEST_F(LogBattle, ALongWaveKeepsItsNewestLines) {
    // At one damage a blow, the goblin lasts about 150 exchanges of two lines each, some 300
    // lines, which has to be more than MaxLines. The ladder's 1000 health easily outlasts the 150
    // blows it takes.
    Build({{{"goblin", 150, 1}}, {{"goblin", 5, 1}}});
    Place({0, TowerTypes::Ladder, 1000, 1});
    PlayRound();
    const auto lines = Texts();
    // Reaching the limit exactly shows that lines were dropped and that no more than needed were.
    ASSERT_EQ(lines.size(), UI::BattleLog::MaxLines);
    EXPECT_EQ(lines.back(), "Wave 1 won: 3 lives left");
    EXPECT_EQ(lines[lines.size() - 2], "Ladder (slot 1) defeats Goblin");
    // The oldest went: the start of the round is no longer there.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wave 1 starts: 1 enemy"), 0);
}

// The log only watches: the same seed plays to the same state with and without it.
TEST(BattleLogWatching, ChangesNothingInTheBattle) {
    struct Outcome {
        int WaveIndex;
        float Tokens;
        std::vector<int> Healths;
        // The default comparison covers all three members and compares the tokens exactly, which
        // is right here because two equal runs must not differ even by rounding.
        bool operator==(const Outcome&) const = default;
    };
    // Each call loads its own configuration and makes its own save, events and cash, so nothing of
    // one run can reach the other.
    auto play = [](bool withLog) {
        auto loaded = LoadGameConfig(ContentDir);
        auto layout = LoadBoardLayout(ContentDir);
        SaveData save;
        Core::GlobalEventsManager global;
        Core::CashManager cash(save, loaded.Config->CurrenciesSettings, Engine::NullLogger());
        Battle b(TestSupport::ShippedBattleSetup(*loaded.Config, save, cash, global, 11));
        // Declared after the battle, so it is destroyed before the battle it watches, and created
        // before Start, so it is present for the whole run.
        std::unique_ptr<UI::BattleLog> log = withLog ? std::make_unique<UI::BattleLog>(b) : nullptr;
        b.Start();
        // Both sides get a Guardian with fixed values at index 1 and a Chest with its configured
        // ones at index 0, so effects on both boards are part of the comparison.
        for (bool bot : {false, true}) {
            Item item(b.Context, *loaded.Config->GetTowerOfType(TowerTypes::Guardian), bot);
            item.HealthOverride = 12;
            item.AttackOverride = 4;
            b.Board->GetActualTowers(bot)[1]->TryToSetupItem(item, bot);
            Item chest(b.Context, *loaded.Config->GetTowerOfType(TowerTypes::Chest), bot);
            b.Board->GetActualTowers(bot)[0]->TryToSetupItem(chest, bot);
        }
        // Up to three rounds; a level that ends sooner stops the loop, as there is no further
        // fight to press.
        for (int round = 0; round < 3 && !b.IsGameOver(); ++round) {
            TestSupport::PressFight(b);
            b.RunUntil([&] { return b.IsGameOver() || b.Phase() == BattlePhase::Shop; }, 120L * 300);
        }
        Outcome o{save.WaveIndex, cash.GetAmountInGame(Core::Currencies::Tokens), {}};
        // Player's slots first, then the bot's, then the Royal tower. An empty slot is recorded as
        // -1 to keep the positions aligned, so a tower that is gone in only one run shows as a
        // difference.
        for (bool bot : {false, true})
            for (const LevelSlot* s : b.Board->GetActualTowers(bot))
                o.Healths.push_back(s->GetTower() ? s->GetTower()->Health() : -1);
        o.Healths.push_back(b.Board->RoyalTower()->Health());
        // Confirms that the log was really at work; an idle one would leave the battle unchanged
        // without proving anything.
        if (log) {
            EXPECT_FALSE(log->Lines().empty());
        }
        return o;
    };
    // The two calls may be evaluated in either order, which does not matter because the runs share
    // no state.
    EXPECT_TRUE(play(false) == play(true));
}

} // namespace
