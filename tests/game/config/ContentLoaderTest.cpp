// The content loader against the shipped content and against copies broken in one place.
#include "game/config/GameConfig.h"
#include "game/match/MatchContent.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Loads the shipped content as it stands, then copies of it that were changed, and compares the
// outcome with exact error texts. ContentCopy gives each test its own directory of JSON files; the
// parameterised fixtures change one place there through Mutate, run a loader on the directory and
// expect no result plus a fixed list of errors. Rows of BrokenCases go through LoadGameConfig,
// rows of OverLimitCases through LoadMatchContent. The tables address entries by index, so
// reordering the files in this directory shifts what the rows hit. The directory itself is only
// read.
const fs::path ShippedContent = fs::path(CROWNLINE_SOURCE_DIR) / "content";

// A private copy of the shipped content that a test may break.
class ContentCopy : public ::testing::Test {
protected:
    // Builds the directory name from the process id, the suite and the test, so tests running at
    // the same time in several processes do not share files.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised suites and tests have slashes in their names, as in "Table/BrokenContent".
        // Left in, they would make nested directories, and TearDown would remove just the
        // innermost.
        for (char& c : name)
            if (c == '/')
                c = '_';
        _dir = fs::temp_directory_path() / ("crownline_content_" + std::to_string(getpid()) + "_" + name);
        // Clears what an interrupted run with the same process id may have left, since copy_file
        // fails on a file that already exists.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // Takes only the .json files directly in the directory; subdirectories are not entered.
        for (const auto& entry : fs::directory_iterator(ShippedContent))
            if (entry.path().extension() == ".json")
                fs::copy_file(entry.path(), _dir / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(_dir); }

    // json::parse throws on malformed text, which fails the calling test at once, so this is for
    // files that are still valid JSON.
    json Read(const std::string& file) const {
        std::ifstream in(_dir / file);
        return json::parse(in);
    }
    // The stream is flushed and closed when it goes out of scope, so the loader sees the whole
    // file once this returns. The default json type keeps object keys sorted, so a rewritten file
    // lists its fields alphabetically, whatever their order was before.
    void Write(const std::string& file, const json& value) const {
        std::ofstream out(_dir / file);
        out << value.dump(2);
    }
    // Sets (or with no value removes) the value at a JSON pointer of one file.
    void Mutate(const std::string& file, const std::string& pointer, const std::optional<json>& value) const {
        json root = Read(file);
        // An empty pointer means the root, which lets a row replace the whole document, as
        // RootNotAnObject does with an array.
        const json::json_pointer ptr(pointer);
        // Assigning through the pointer creates an object key that is not there yet, which is how
        // the unknown-field rows add one. Removal goes through the parent: an array element is
        // erased by index and the later ones move down, so dropping /MetaLevelsData/9 leaves nine
        // levels. An object key is erased through find and has to exist, because the end iterator
        // cannot be erased.
        if (value)
            root[ptr] = *value;
        else
            root[ptr.parent_pointer()].erase(root[ptr.parent_pointer()].is_array()
                                                 ? root[ptr.parent_pointer()].begin() + std::stoi(ptr.back())
                                                 : root[ptr.parent_pointer()].find(ptr.back()));
        Write(file, root);
    }

    fs::path _dir;
};

// Checks the links the loader makes between records and a few minimums of the content. The level
// counts are lower bounds, so more levels may be added freely, whereas the numbers of skills, boss
// effects and currencies are exact and have to change here together with the content.
TEST(ShippedContent, LoadsWithoutErrorsAndResolvesEveryReference) {
    const auto result = Game::LoadGameConfig(ShippedContent);
    // The streamed front() is evaluated only when the assertion fails, and then there is at least
    // one error to show.
    ASSERT_TRUE(result.Errors.empty()) << result.Errors.front();
    ASSERT_TRUE(result.Config);
    // Refers into `result`, which has to stay alive for the rest of the test, as do the records
    // reached through it.
    const auto& config = *result.Config;

    // One tower per enumerator: a new tower type without an entry in the content fails here.
    EXPECT_EQ(config.AllTowersList.Towers.size(), Game::TowerTypesTable.Size());
    for (const auto* tower : config.AllTowersList.Towers) {
        // Has to be an ASSERT, because the next lines dereference the card. Tower and card must
        // point at each other and share one key.
        ASSERT_NE(tower->Card, nullptr) << tower->TowerKey();
        EXPECT_EQ(tower->Card->Tower, tower);
        EXPECT_EQ(tower->Card->CardKey(), tower->TowerKey());
        EXPECT_EQ(tower->Card->MetaLevelsData.size(), 10u);
    }
    // Each tower's record is of its own type's class.
    const auto* paladin =
        dynamic_cast<const Game::PaladinTowerSettingsSO*>(config.GetTowerOfType(Game::TowerTypes::Paladin));
    ASSERT_NE(paladin, nullptr);
    const auto* royal =
        dynamic_cast<const Game::RoyalTowerSettingsSO*>(config.GetTowerOfType(Game::TowerTypes::RoyalTower));
    ASSERT_NE(royal, nullptr);
    EXPECT_EQ(royal->Tokens, 6);

    // Each skill tower provides the skill that acts through it.
    for (const auto* skill : config.Skills) {
        const auto* provider = config.GetTowerOfType(skill->TargetTowerType);
        ASSERT_NE(provider, nullptr);
        // Points at the Skill field of the provider's record. Each class is tried by its own cast,
        // so a further kind of skill tower needs a branch here; without one the pointer stays null
        // and the ASSERT below fails with the skill's name.
        const Game::SkillTypes* provided = nullptr;
        if (const auto* t = dynamic_cast<const Game::MonkTowerSettingsSO*>(provider))
            provided = &t->Skill;
        else if (const auto* h = dynamic_cast<const Game::HydraTowerSettingsSO*>(provider))
            provided = &h->Skill;
        else if (const auto* s = dynamic_cast<const Game::StargazerTowerSettingsSO*>(provider))
            provided = &s->Skill;
        else if (const auto* n = dynamic_cast<const Game::SnakeTowerSettingsSO*>(provider))
            provided = &n->Skill;
        else if (const auto* d = dynamic_cast<const Game::DynamiteTowerSettingsSO*>(provider))
            provided = &d->Skill;
        ASSERT_NE(provided, nullptr) << skill->Name;
        // Closes the circle: the skill names a tower type, and the record of that type has to name
        // the same skill back.
        EXPECT_EQ(*provided, skill->Type) << skill->Name;
    }
    ASSERT_EQ(config.Skills.size(), 5u);
    // The cast checks the class of the record and not just its presence, since GetSkill returns a
    // common type that would hide a wrong one.
    EXPECT_NE(
        dynamic_cast<const Game::PoisonCloudSkillSettingsSO*>(config.GetSkill(Game::SkillTypes::PoisonCloud)),
        nullptr);

    EXPECT_GE(config.LevelsSettings.Levels.size(), 5u);
    EXPECT_GE(config.LevelsSettings.LoopedLevels.size(), 3u);
    // Applies the same bounds to the ordinary and the looped levels: 5 to 10 waves each, and every
    // enemy in them linked to its kind.
    for (const auto* levels : {&config.LevelsSettings.Levels, &config.LevelsSettings.LoopedLevels})
        for (const auto& level : *levels) {
            EXPECT_GE(level.Waves.size(), 5u);
            EXPECT_LE(level.Waves.size(), 10u);
            for (const auto& wave : level.Waves)
                for (const auto& enemy : wave.Enemies)
                    EXPECT_NE(enemy.Config, nullptr);
        }
    // A set, so two bosses with the same effect count once: the check asks for three different
    // effects, not for three bosses.
    std::set<Game::BossEffectTypes> bossEffects;
    for (const auto* enemy : config.Enemies)
        if (enemy->Prefab.IsBossEnemy)
            bossEffects.insert(enemy->Prefab.EffectTypes);
    EXPECT_EQ(bossEffects.size(), 3u);

    EXPECT_EQ(config.CurrenciesSettings.GenerateStartCurrencies().size(), 5u);
    EXPECT_GT(config.CurrenciesSettings[Game::Core::Currencies::Tokens].StartValue, 0.0f);
    // Guards the front() calls below, which are undefined on an empty vector.
    ASSERT_FALSE(config.StartCards.Cards.empty());
    EXPECT_EQ(config.AllCards.Cards.front(), config.StartCards.Cards.front());
}

// One row of the table: the place to change, the new value, and the full list of errors the loader
// has to give.
struct BrokenCase {
    const char* Name;
    const char* File;
    // A JSON pointer into File. Numbers in it are zero-based array positions, and an empty one
    // replaces the whole document.
    const char* Pointer;
    std::optional<json> Value; // nullopt: remove the value
    // Compared in order and in full, follow-on errors included. Giving tower 0 the type Ladder,
    // for example, yields four lines: two Chest fields are no longer known, tower 3 becomes the
    // second Ladder, and no Chest is left.
    std::vector<std::string> Errors;
};

// ContentCopy already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BrokenContent : public ContentCopy, public ::testing::WithParamInterface<BrokenCase> {};

// A single fault has to withhold the whole configuration, so no half-loaded Config may come back
// beside the errors.
TEST_P(BrokenContent, FailsAsAWholeWithExactlyTheseErrors) {
    const auto& param = GetParam();
    Mutate(param.File, param.Pointer, param.Value);
    const auto result = Game::LoadGameConfig(_dir);
    EXPECT_FALSE(result.Config);
    // Some texts depend on the rest of the content. Renaming the second enemy to "goblin" leaves
    // "wolf" undefined, and its uses are folded into one line ending in "(and 19 more uses)";
    // adding or removing a wolf in levels.json changes that number.
    EXPECT_EQ(result.Errors, param.Errors);
}

// Indices into the shipped files: tower 0 is the Chest, 1 the Treasurer, 3 the Ladder; card 2 is the
// Guardian's; enemy 6 is the first boss; skill 1 is Prayer.
const BrokenCase BrokenCases[] = {
    {"UnknownEnumName",
     "towers.json",
     "/Towers/3/Rarity",
     "Legend",
     {"towers.json: /Towers/3/Rarity: unknown TowerRarityTypes name \"Legend\""}},
    {"UnknownEnumValue",
     "towers.json",
     "/Towers/0/Fraction",
     9,
     {"towers.json: /Towers/0/Fraction: unknown TowerFractionTypes value 9"}},
    {"EnumOfWrongType",
     "towers.json",
     "/Towers/0/Fraction",
     json::array(),
     {"towers.json: /Towers/0/Fraction: expected a TowerFractionTypes name, got an array"}},
    {"UnknownField",
     "towers.json",
     "/Towers/0/Colour",
     "red",
     {"towers.json: /Towers/0/Colour: unknown field"}},
    {"ExtraFieldOfAnotherType",
     "towers.json",
     "/Towers/3/ShieldPerLevel",
     2,
     {"towers.json: /Towers/3/ShieldPerLevel: unknown field"}},
    {"MissingRequiredField",
     "towers.json",
     "/Towers/0/Name",
     std::nullopt,
     {"towers.json: /Towers/0/Name: required field is missing"}},
    {"MissingSkillOfSkillTower",
     "towers.json",
     "/Towers/6/Skill",
     std::nullopt,
     {"towers.json: /Towers/6/Skill: required field is missing"}},
    {"NegativeCost",
     "towers.json",
     "/Towers/0/Cost/Value",
     -3,
     {"towers.json: /Towers/0/Cost/Value: must not be negative, got -3"}},
    {"TowerNotPaidInTokens",
     "towers.json",
     "/Towers/0/Cost/Type",
     "SoftCurrency",
     {"towers.json: /Towers/0/Cost/Type: a tower is paid in Tokens, got SoftCurrency"}},
    {"StringForInteger",
     "towers.json",
     "/Towers/1/Upgrades/0/RequiredExp",
     "5",
     {"towers.json: /Towers/1/Upgrades/0/RequiredExp: expected an integer, got a string"}},
    {"FractionForInteger",
     "towers.json",
     "/Towers/1/Upgrades/0/RequiredExp",
     2.5,
     {"towers.json: /Towers/1/Upgrades/0/RequiredExp: expected an integer, got a fractional number"}},
    {"ZeroExperienceStep",
     "towers.json",
     "/Towers/1/Upgrades/2/RequiredExp",
     0,
     {"towers.json: /Towers/1/Upgrades/2/RequiredExp: must be between 1 and 1000000, got 0"}},
    {"PercentOutOfRange",
     "towers.json",
     "/Towers/8/HPChance",
     150,
     {"towers.json: /Towers/8/HPChance: must be between 0 and 100, got 150"}},
    {"IntegerOutOfRange",
     "towers.json",
     "/Towers/0/TokensIfNot",
     5000000000LL,
     {"towers.json: /Towers/0/TokensIfNot: integer out of range"}},
    {"DanglingCard",
     "towers.json",
     "/Towers/0/Card",
     "nope",
     {"towers.json: /Towers/0/Card: unknown card \"nope\""}},
    {"CardOfAnotherTower",
     "towers.json",
     "/Towers/0/Card",
     "ladder",
     {"towers.json: /Towers/0/Card: card \"ladder\" belongs to tower \"ladder\"",
      "cards.json: /Cards/0/Tower: tower \"chest\" has card \"ladder\""}},
    {"DuplicateTowerKey",
     "towers.json",
     "/Towers/1/Key",
     "chest",
     {"towers.json: /Towers/1/Key: duplicate tower key \"chest\"",
      "cards.json: /Cards/1/Tower: unknown tower \"treasurer\""}},
    {"TowerTypeTwice",
     "towers.json",
     "/Towers/0/Type",
     "Ladder",
     {"towers.json: /Towers/0/TokensIfCloseToRoyal: unknown field",
      "towers.json: /Towers/0/TokensIfNot: unknown field",
      "towers.json: /Towers/3/Type: a second tower of type Ladder",
      "towers.json: /Towers: no tower of type Chest"}},
    {"UnknownTowerTypeValue",
     "towers.json",
     "/Towers/3/Type",
     42,
     {"towers.json: /Towers/3/Type: unknown TowerTypes value 42",
      "towers.json: /Towers: no tower of type Ladder"}},
    {"CardLevelTableTooShort",
     "cards.json",
     "/Cards/2/MetaLevelsData/9",
     std::nullopt,
     {"cards.json: /Cards/2/MetaLevelsData: a card needs exactly 10 levels, got 9"}},
    {"CardParameterOfUnknownType",
     "cards.json",
     "/Cards/2/MetaLevelsData/4/Parameters/0/Type",
     "Mana",
     {"cards.json: /Cards/2/MetaLevelsData/4/Parameters/0/Type: unknown CardUpgradeParameterTypes name "
      "\"Mana\""}},
    {"DuplicateCardKey",
     "cards.json",
     "/Cards/1/Key",
     "chest",
     {"cards.json: /Cards/1/Key: duplicate card key \"chest\"",
      "towers.json: /Towers/1/Card: unknown card \"treasurer\"",
      "cards.json: /AllCards/5: unknown card \"treasurer\"",
      "cards.json: /StartCards/5: unknown card \"treasurer\""}},
    {"StartCardUnknown",
     "cards.json",
     "/StartCards/0",
     "ghost",
     {"cards.json: /StartCards/0: unknown card \"ghost\""}},
    {"StartCardsOutOfOrder",
     "cards.json",
     "/StartCards/0",
     "ladder",
     {"cards.json: /StartCards/0: the start cards must open AllCards in the same order; entry 0 of AllCards "
      "is not "
      "\"ladder\""}},
    {"DropOfUnknownCard",
     "cards.json",
     "/CardsDropConfig/PredefinedCardDrop",
     "ghost",
     {"cards.json: /CardsDropConfig/PredefinedCardDrop: unknown card \"ghost\""}},
    {"DropRangeBackwards",
     "cards.json",
     "/CardsDropConfig/CardTypesOnWin/x",
     5,
     {"cards.json: /CardsDropConfig/CardTypesOnWin/y: the range's end is below its start"}},
    {"DropConfigMissing",
     "cards.json",
     "/CardsDropConfig",
     std::nullopt,
     {"cards.json: /CardsDropConfig: required field is missing"}},
    {"EmptyWave",
     "levels.json",
     "/Levels/0/Waves/0/Enemies",
     json::array(),
     {"levels.json: /Levels/0/Waves/0/Enemies: a wave needs at least one enemy"}},
    {"UnknownEnemyKind",
     "levels.json",
     "/Levels/1/Waves/2/Enemies/0/Config",
     "dragon",
     {"levels.json: /Levels/1/Waves/2/Enemies/0/Config: unknown enemy \"dragon\""}},
    {"EnemyWithoutHealth",
     "levels.json",
     "/LoopedLevels/0/Waves/0/Enemies/0/Health",
     0,
     {"levels.json: /LoopedLevels/0/Waves/0/Enemies/0/Health: must be between 1 and 1000000, got 0"}},
    {"NoLoopedLevels",
     "levels.json",
     "/LoopedLevels",
     json::array(),
     {"levels.json: /LoopedLevels: needs at least one level"}},
    {"ChanceAboveOne",
     "shop.json",
     "/TowerRaritySettingsSO/RarityDropChances/1/Chance",
     1.5,
     {"shop.json: /TowerRaritySettingsSO/RarityDropChances/1/Chance: must be between 0 and 1, got 1.5"}},
    {"TutorialOfferNamesNoTower",
     "shop.json",
     "/TutorialTowersSession1/Cards/0",
     "ghost",
     {"shop.json: /TutorialTowersSession1/Cards/0: unknown tower \"ghost\""}},
    {"TutorialCountsShort",
     "shop.json",
     "/TutorialTowersSession2/Count/2",
     std::nullopt,
     {"shop.json: /TutorialTowersSession2/Count: needs one entry per card (3), got 2"}},
    {"CurrencyWithoutSettings",
     "shop.json",
     "/CurrenciesSettingsSO/CurrenciesData/Tokens",
     std::nullopt,
     {"shop.json: /CurrenciesSettingsSO/CurrenciesData: no entry for Tokens"}},
    {"UnknownCurrency",
     "shop.json",
     "/CurrenciesSettingsSO/CurrenciesData/Gems",
     json{{"StartValue", 1}, {"Icon", "g"}},
     {"shop.json: /CurrenciesSettingsSO/CurrenciesData/Gems: unknown Currencies name \"Gems\""}},
    {"BossWithoutBossPrefab",
     "enemies.json",
     "/Enemies/6/Prefab/IsBossEnemy",
     false,
     {"enemies.json: /Enemies/6/Prefab/IsBossEnemy: a Boss enemy needs a BossEnemy prefab"}},
    {"DuplicateEnemyKey",
     "enemies.json",
     "/Enemies/1/Key",
     "goblin",
     {"enemies.json: /Enemies/1/Key: duplicate enemy key \"goblin\"",
      "levels.json: /Levels/0/Waves/1/Enemies/0/Config: unknown enemy \"wolf\" (and 19 more uses)"}},
    {"SkillTypeTwice",
     "skills.json",
     "/Skills/1/Type",
     "GrowingHead",
     {"skills.json: /Skills/1/Type: a second skill of type GrowingHead",
      "skills.json: /Skills: no skill of type Prayer"}},
    {"NoLives",
     "settings.json",
     "/GlobalGameSettingsSO/LifesCount",
     0,
     {"settings.json: /GlobalGameSettingsSO/LifesCount: must be between 1 and 100, got 0"}},
    {"NegativeDuration",
     "settings.json",
     "/FightSystemSettingsSO/DelayToHideEnemy",
     -0.5,
     {"settings.json: /FightSystemSettingsSO/DelayToHideEnemy: must be between 0 and 1000, got -0.5"}},
    {"MissingSection",
     "settings.json",
     "/DragNDropSettings",
     std::nullopt,
     {"settings.json: /DragNDropSettings: required field is missing"}},
    {"BadColour",
     "display.json",
     "/CardRarityColor/rarityColors/0/rarityColor",
     "red",
     {"display.json: /CardRarityColor/rarityColors/0/rarityColor: expected a colour \"#RRGGBBAA\", got "
      "\"red\""}},
    {"FactionIconMissing",
     "display.json",
     "/FractionIconsSO/Icons/3",
     std::nullopt,
     {"display.json: /FractionIconsSO/Icons: needs one icon per TowerFractionTypes member (4), got 3"}},
    {"NoSpriteCodes",
     "display.json",
     "/EffectsConditionNamesSO/Icons",
     json::array(),
     {"display.json: /EffectsConditionNamesSO/Icons: needs at least one entry"}},
    {"RootNotAnObject",
     "skills.json",
     "",
     json::array(),
     {"skills.json: /: expected an object, got an array"}},
};

// The row's Name becomes part of the test name, so it has to be unique in the table and made of
// letters and digits. Through SetUp it also ends up in the directory name.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContent, ::testing::ValuesIn(BrokenCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

// Two files are broken in different ways, and both have to be reported: the loader goes on after
// the first file it cannot use.
TEST_F(ContentCopy, MissingAndUnreadableFilesAreNamed) {
    fs::remove(_dir / "levels.json");
    {
        // The inner scope closes the stream, so the cut-off text is on disk before the load
        // starts.
        std::ofstream out(_dir / "skills.json");
        out << "{ \"Skills\": [ ";
    }
    const auto result = Game::LoadGameConfig(_dir);
    EXPECT_FALSE(result.Config);
    ASSERT_EQ(result.Errors.size(), 2u);
    // Only the beginning is compared, because the rest of the message is the JSON library's own
    // wording.
    EXPECT_TRUE(result.Errors[0].starts_with("skills.json: /: invalid JSON: parse error at line 1"))
        << result.Errors[0];
    // levels.json was removed first but is reported second, so the order of errors follows the
    // loader and not the order of the damage.
    EXPECT_EQ(result.Errors[1], "levels.json: /: cannot open the file");
}

// The text is written by hand because a json object holds each key once and could not carry the
// repeated Name. Type occurs in both entries without complaint, since a duplicate counts within
// one object only.
TEST_F(ContentCopy, ADuplicatedFieldIsAnErrorNotASilentOverride) {
    {
        std::ofstream out(_dir / "skills.json");
        out << "{\"Skills\": [{\"Type\": \"Prayer\"}, {\"Type\": \"Blessing\", \"Name\": \"a\", \"Name\": "
               "\"b\"}]}";
    }
    const auto result = Game::LoadGameConfig(_dir);
    EXPECT_FALSE(result.Config);
    // The entries also lack other fields and most skills are absent, yet the duplicate is the sole
    // error: it has to end the checks before those are reached.
    EXPECT_EQ(result.Errors, std::vector<std::string>{"skills.json: /Skills/1/Name: duplicate field"});
}

// Covers fields left out singly as well as whole sections left empty, and expects the load to
// succeed with the defaults in place.
TEST_F(ContentCopy, OmittedOptionalFieldsTakeTheirDefaults) {
    json towers = Read("towers.json");
    // One of the Chest's two token fields is set and the other removed below, which shows that a
    // given value is kept as 7 while its neighbour falls back to 1.
    towers["/Towers/0/TokensIfCloseToRoyal"_json_pointer] = 7;
    towers["Towers"][0].erase("TokensIfNot");
    towers["Towers"][0].erase("EffectsDescriptions");
    Write("towers.json", towers);
    // The sections stay as empty objects because they are required themselves, as the
    // MissingSection row shows; only their fields may be left out.
    Write("settings.json", json{{"GlobalGameSettingsSO", json::object()},
                                {"FightSystemSettingsSO", json::object()},
                                {"DragNDropSettings", json::object()},
                                {"CharacterSettingsSO", json::object()}});

    const auto result = Game::LoadGameConfig(_dir);
    // An ASSERT, because everything below reads through Config. The error is streamed only on
    // failure, so the empty list of a good load is not touched.
    ASSERT_TRUE(result.Config) << result.Errors.front();
    const auto* chest = dynamic_cast<const Game::ChestTowerSettingsSO*>(
        result.Config->GetTowerOfType(Game::TowerTypes::Chest));
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->TokensIfCloseToRoyal, 7);
    EXPECT_EQ(chest->TokensIfNot, 1);
    EXPECT_TRUE(chest->EffectsDescriptions.empty());
    EXPECT_EQ(result.Config->GlobalSettings.ShopTimer, 90);
    // EXPECT_FLOAT_EQ accepts a few units in the last place, so these values need not match bit
    // for bit.
    EXPECT_FLOAT_EQ(result.Config->FightSettings.OffsetBetweenEnemies, 1.4f);
    EXPECT_FLOAT_EQ(result.Config->DragNDropSettings.ClosestLevelSlotScale, 1.25f);
    EXPECT_EQ(result.Config->CharacterSettings.ImpulseMoveEasing, Game::Easing::InOutSine);
}

// The number is the enumerator's value, so 2 reads as Epic. A number that matches no enumerator is
// refused, as with the 9 and the 42 in the BrokenCases rows.
TEST_F(ContentCopy, EnumerationsMayBeGivenByValue) {
    Mutate("towers.json", "/Towers/3/Rarity", 2);
    const auto result = Game::LoadGameConfig(_dir);
    ASSERT_TRUE(result.Config) << result.Errors.front();
    EXPECT_EQ(result.Config->GetTowerOfType(Game::TowerTypes::Ladder)->Rarity, Game::TowerRarityTypes::Epic);
}

// Every value the battle computes with has an upper limit; a value over it is refused with the field
// and the limit named, in every file that holds such values.
struct OverLimitCase {
    const char* Name;
    const char* File;
    const char* Pointer;
    // Not optional, unlike the value in BrokenCase: these rows set a value and cannot remove one.
    json Value;
    // One text and not a list, since a value out of range must not lead to further errors.
    std::string Error;
};

// Separate from BrokenContent because a parameterised fixture has one parameter type, and these
// rows are OverLimitCase.
class OverLimitContent : public ContentCopy, public ::testing::WithParamInterface<OverLimitCase> {};

// Uses LoadMatchContent where BrokenContent uses LoadGameConfig, because some rows change
// upgrades.json, shop_screen.json and bot.json, files that no BrokenCases row touches.
TEST_P(OverLimitContent, IsRefusedWithTheLimitNamed) {
    const auto& param = GetParam();
    Mutate(param.File, param.Pointer, param.Value);
    const auto result = Game::LoadMatchContent(_dir);
    EXPECT_FALSE(result.Content);
    // The text quotes the value as it was read. A tower price of 2147483647 comes back as
    // 2147483648, the nearest number a float can hold, while the integer card stat keeps its last
    // digit. The usual row goes one over the limit, such as 101 against 100, so it also pins down
    // where the limit lies.
    EXPECT_EQ(result.Errors, std::vector<std::string>{param.Error});
}

// Makes level steps that are valid one by one: 5 lies within the allowed experience and an empty
// parameter list is accepted. With 21 of them the only thing left to refuse is their number, as a
// tower may have 20.
json LadderSteps(int count) {
    // Starting from an array and not from a default json value, which is null, gives [] for a
    // count of 0. Each braced list pushed below becomes one object, because its inner pairs begin
    // with a string.
    json steps = json::array();
    for (int i = 0; i < count; ++i)
        steps.push_back({{"RequiredExp", 5}, {"Parameters", json::array()}});
    return steps;
}

// Tower 0 is the Chest, 2 the Guardian, 3 the Ladder, 5 the Paladin, 18 the Royal tower; enemy 6 is
// the first boss; skill 0 is Growing Head, 3 Poison Cloud; upgrade card 0 pays tokens, 3 is
// Strengthening, 10 Fatigue, 12 More Gunpowder.
const OverLimitCase OverLimitCases[] = {
    {"CardStat", "cards.json", "/Cards/0/MetaLevelsData/0/Parameters/0/Value", 2147483647,
     "cards.json: /Cards/0/MetaLevelsData/0/Parameters/0/Value: must be between 0 and 1000000, got "
     "2147483647"},
    {"CardLevelPrice", "cards.json", "/Cards/0/MetaLevelsData/0/Cost/Value", 1000001,
     "cards.json: /Cards/0/MetaLevelsData/0/Cost/Value: must be between 0 and 1000000, got 1000001"},
    {"CardParts", "cards.json", "/Cards/0/MetaLevelsData/0/Amount", 1000001,
     "cards.json: /Cards/0/MetaLevelsData/0/Amount: must be between 0 and 1000000, got 1000001"},
    {"LevelStepGain", "towers.json", "/Towers/3/Upgrades/0/Parameters/0/Value", 1000001,
     "towers.json: /Towers/3/Upgrades/0/Parameters/0/Value: must be between 0 and 1000000, got 1000001"},
    {"LevelStepCost", "towers.json", "/Towers/3/Upgrades/0/RequiredExp", 1000001,
     "towers.json: /Towers/3/Upgrades/0/RequiredExp: must be between 1 and 1000000, got 1000001"},
    {"TooManyLevelSteps", "towers.json", "/Towers/3/Upgrades", LadderSteps(21),
     "towers.json: /Towers/3/Upgrades: a tower has at most 20 level steps, got 21"},
    {"TowerPrice", "towers.json", "/Towers/0/Cost/Value", 2147483647,
     "towers.json: /Towers/0/Cost/Value: must be between 0 and 1000000, got 2147483648"},
    {"TokensPerLevel", "towers.json", "/Towers/0/TokensIfNot", 10001,
     "towers.json: /Towers/0/TokensIfNot: must be between 0 and 10000, got 10001"},
    {"StatPerLevel", "towers.json", "/Towers/2/HPOnDeathByLevel", 1000001,
     "towers.json: /Towers/2/HPOnDeathByLevel: must be between 0 and 1000000, got 1000001"},
    {"Multiplier", "towers.json", "/Towers/2/BonusCoefToChestAndRoyal", 101,
     "towers.json: /Towers/2/BonusCoefToChestAndRoyal: must be between 0 and 100, got 101"},
    {"ShieldBlows", "towers.json", "/Towers/5/ShieldPerLevel", 101,
     "towers.json: /Towers/5/ShieldPerLevel: must be between 0 and 100, got 101"},
    {"RoyalAttack", "towers.json", "/Towers/18/ATK", 2147483647,
     "towers.json: /Towers/18/ATK: must be between 0 and 1000000, got 2147483647"},
    {"ExperienceGain", "towers.json", "/Towers/18/ExpPerTowerLvlUp", 10001,
     "towers.json: /Towers/18/ExpPerTowerLvlUp: must be between 0 and 10000, got 10001"},
    {"EnemyHealth", "levels.json", "/Levels/0/Waves/0/Enemies/0/Health", 2147483647,
     "levels.json: /Levels/0/Waves/0/Enemies/0/Health: must be between 1 and 1000000, got 2147483647"},
    {"EnemyAttack", "levels.json", "/Levels/0/Waves/0/Enemies/0/Attack", 1000001,
     "levels.json: /Levels/0/Waves/0/Enemies/0/Attack: must be between 0 and 1000000, got 1000001"},
    {"BiomeReward", "levels.json", "/Levels/0/BiomeData/Reward/0/Value", 1000001,
     "levels.json: /Levels/0/BiomeData/Reward/0/Value: must be between 0 and 1000000, got 1000001"},
    {"BiomeExperience", "levels.json", "/Levels/0/BiomeData/Experience", 1000001,
     "levels.json: /Levels/0/BiomeData/Experience: must be between 0 and 1000000, got 1000001"},
    {"BossHealing", "enemies.json", "/Enemies/6/Prefab/ExtraHealthOnTakeDamage", 1000001,
     "enemies.json: /Enemies/6/Prefab/ExtraHealthOnTakeDamage: must be between 0 and 1000000, got 1000001"},
    {"SkillPercent", "skills.json", "/Skills/0/PermanentStatsPercent", 101,
     "skills.json: /Skills/0/PermanentStatsPercent: must be between 0 and 100, got 101"},
    {"SkillPoison", "skills.json", "/Skills/3/PoisonPoints", 1000001,
     "skills.json: /Skills/3/PoisonPoints: must be between 0 and 1000000, got 1000001"},
    {"SkillCooldown", "skills.json", "/Skills/3/ReloadCooldown", 3601,
     "skills.json: /Skills/3/ReloadCooldown: must be between 0 and 3600, got 3601"},
    {"Lives", "settings.json", "/GlobalGameSettingsSO/LifesCount", 101,
     "settings.json: /GlobalGameSettingsSO/LifesCount: must be between 1 and 100, got 101"},
    {"ShopTime", "settings.json", "/GlobalGameSettingsSO/ShopTimer", 3601,
     "settings.json: /GlobalGameSettingsSO/ShopTimer: must be between 1 and 3600, got 3601"},
    {"MergeExperience", "settings.json", "/GlobalGameSettingsSO/ExpAmountByTower", 10001,
     "settings.json: /GlobalGameSettingsSO/ExpAmountByTower: must be between 0 and 10000, got 10001"},
    {"FightSpeed", "settings.json", "/FightSystemSettingsSO/MaximumEnemySpeed", 1000.5,
     "settings.json: /FightSystemSettingsSO/MaximumEnemySpeed: must be between 0 and 1000, got 1000.5"},
    {"StartTokens", "shop.json", "/CurrenciesSettingsSO/CurrenciesData/Tokens/StartValue", 1000001,
     "shop.json: /CurrenciesSettingsSO/CurrenciesData/Tokens/StartValue: must be between 0 and 1000000, got "
     "1000001"},
    {"TutorialCopies", "shop.json", "/TutorialTowersSession1/Count/0", 101,
     "shop.json: /TutorialTowersSession1/Count/0: must be between 1 and 100, got 101"},
    {"UpgradeTokens", "upgrades.json", "/HeroUpgradeCards/0/Levels/1", 10001,
     "upgrades.json: /HeroUpgradeCards/0/Levels/1: must be between 0 and 10000, got 10001"},
    {"UpgradeStat", "upgrades.json", "/HeroUpgradeCards/3/Levels/2", 2147483647,
     "upgrades.json: /HeroUpgradeCards/3/Levels/2: must be between 0 and 1000000, got 2147483648"},
    {"UpgradeCoefficient", "upgrades.json", "/HeroUpgradeCards/12/Levels/1", 10.5,
     "upgrades.json: /HeroUpgradeCards/12/Levels/1: must be between 0 and 10, got 10.5"},
    {"UpgradeFatigue", "upgrades.json", "/HeroUpgradeCards/10/Levels/1", 1.5,
     "upgrades.json: /HeroUpgradeCards/10/Levels/1: must be between 0 and 1, got 1.5"},
    {"UpgradeNegative", "upgrades.json", "/HeroUpgradeCards/3/Levels/1", -1,
     "upgrades.json: /HeroUpgradeCards/3/Levels/1: must not be negative, got -1"},
    {"UpgradeUses", "upgrades.json", "/HeroUpgradeCards/6/UsingLimit", 101,
     "upgrades.json: /HeroUpgradeCards/6/UsingLimit: must be between 0 and 100, got 101"},
    {"UpgradeRerollPrice", "upgrades.json", "/HeroUpgradeCanvas/RerollCost/Value", 1000001,
     "upgrades.json: /HeroUpgradeCanvas/RerollCost/Value: must be between 0 and 1000000, got 1000001"},
    {"ShopRerollCooldown", "shop_screen.json", "/RerollButton/RerollCooldown", 3601,
     "shop_screen.json: /RerollButton/RerollCooldown: must be between 0 and 3600, got 3601"},
    {"BotStreakShift", "bot.json", "/BotInventory/BotStreakLevelsCoefficient", 2147483647,
     "bot.json: /BotInventory/BotStreakLevelsCoefficient: must be between 0 and 10, got 2147483647"},
    {"BotPause", "bot.json", "/BotBehaviourSettingsSO/RandomCooldownBwSetupTowers/1", 3601,
     "bot.json: /BotBehaviourSettingsSO/RandomCooldownBwSetupTowers/1: must be between 0 and 3600, got 3601"},
};

// The instance may be called Table here as well, since the suite name OverLimitContent keeps its
// tests apart from those of BrokenContent. Names need to be unique only within this table.
INSTANTIATE_TEST_SUITE_P(Table, OverLimitContent, ::testing::ValuesIn(OverLimitCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

} // namespace
