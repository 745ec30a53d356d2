// The field reader: each kind's range at both ends, and what it does with keys, references and the
// problems a record's own list reports.
#include "game/config/FieldReader.h"

#include "game/config/Card.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Game::FieldKind;
using Game::FieldVisitor;
using Game::Need;
using Game::ContentLoading::ContentFile;
using Game::ContentLoading::FieldLinks;
using Game::ContentLoading::FieldReader;
using Game::ContentLoading::Json;
using Game::ContentLoading::ObjectReader;
using Game::ContentLoading::ReadRecord;

// Kind stands first so that IntRecord{kind} sets it alone and Value keeps its default. That -1
// lies below each Min in the table further down, so a value that was accepted always shows up as a
// change.
struct IntRecord {
    FieldKind Kind = FieldKind::Unbounded;
    int Value = -1;
    void Fields(FieldVisitor& v) { v.Int("Value", Value, Kind, Need::Required); }
};

// Same layout as the integer record: FloatRecord{kind} picks the range to test and leaves Value at
// its default.
struct FloatRecord {
    FieldKind Kind = FieldKind::Signed;
    float Value = -1.0f;
    void Fields(FieldVisitor& v) { v.Float("Value", Value, Kind, Need::Required); }
};

// Reads {"Value": value} into a fresh record; answers the errors.
template <class T> std::vector<std::string> Read(T& record, const Json& value) {
    // ContentFile is handed this vector, so the problems found during the read end up in the
    // returned list. An empty list means the value was accepted.
    std::vector<std::string> errors;
    ContentFile file("f.json", errors);
    const Json object{{"Value", value}};
    // The empty path puts the object at the document's root, which is why the expected messages
    // name the field as plain "/Value".
    ObjectReader reader(file, object, "");
    ReadRecord(reader, record);
    return errors;
}

struct IntCase {
    const char* Name;
    FieldKind Kind;
    int Min;
    int Max;
};

// GoogleTest finds this overload through the parameter's namespace and prints the row's name in
// failures instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const IntCase& c) {
    return out << c.Name;
}

class IntKindRange : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntKindRange, TakesBothEndsAndRefusesOneBeyondEach) {
    const auto& c = GetParam();
    // The ranges are inclusive: for Health, 1 and 1'000'000 are both read and stored.
    for (const int inside : {c.Min, c.Max}) {
        IntRecord record{c.Kind};
        EXPECT_TRUE(Read(record, inside).empty()) << inside;
        EXPECT_EQ(record.Value, inside);
    }
    // Widened before stepping, so that going one past a bound cannot overflow int whatever limits
    // a row holds. For Tokens the two values are -1 and 10001.
    for (const long long outside : {static_cast<long long>(c.Min) - 1, static_cast<long long>(c.Max) + 1}) {
        IntRecord record{c.Kind};
        const auto errors = Read(record, outside);
        // ASSERT rather than EXPECT, because the next line reads errors[0] and must not run on an
        // empty list. The count also shows that one bad value gives one message.
        ASSERT_EQ(errors.size(), 1u) << outside;
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // range wording that follows is left open here; the float cases compare whole messages.
        EXPECT_EQ(errors[0].rfind("f.json: /Value: must be", 0), 0u) << errors[0];
        EXPECT_EQ(record.Value, -1) << "a refused value must leave the default";
    }
}

// A new integer kind needs a row here to have its limits checked. The last argument turns each
// row's name into the test's suffix, so names must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IntKindRange,
    ::testing::Values(
        IntCase{"Tokens", FieldKind::Tokens, 0, 10'000}, IntCase{"Stat", FieldKind::Stat, 0, 1'000'000},
        IntCase{"Health", FieldKind::Health, 1, 1'000'000}, IntCase{"Percent", FieldKind::Percent, 0, 100},
        IntCase{"Experience", FieldKind::Experience, 0, 10'000},
        IntCase{"ExperienceAmount", FieldKind::ExperienceAmount, 0, 1'000'000},
        IntCase{"RequiredExp", FieldKind::RequiredExp, 1, 1'000'000},
        IntCase{"Coefficient", FieldKind::Coefficient, 0, 100}, IntCase{"Count", FieldKind::Count, 0, 100},
        IntCase{"PositiveCount", FieldKind::PositiveCount, 1, 100},
        IntCase{"Parts", FieldKind::Parts, 0, 1'000'000}, IntCase{"Timer", FieldKind::Timer, 1, 3600},
        IntCase{"Cooldown", FieldKind::Cooldown, 0, 3600},
        IntCase{"LevelIndex", FieldKind::LevelIndex, 0, 20},
        IntCase{"LevelNumber", FieldKind::LevelNumber, 1, 21}),
    [](const auto& kind) { return std::string(kind.param.Name); });

// Each row gives one accepted value and one refused value at a single end of the range.
// NonNegative is tried with 1e30 as its accepted value, since its message states a lower limit
// alone.
TEST(FloatKindRange, EachKindRefusesJustOutsideItsRange) {
    struct Case {
        FieldKind Kind;
        float Inside;
        float Outside;
        std::string Error;
    };
    // The messages are compared in full, number format included: 2e6 is expected as "2e+06", while
    // the limit beside it reads 1000000. The fractions used all end in .5, which a float holds
    // exactly, so rounding cannot disturb the text.
    const Case cases[] = {
        {FieldKind::FightSetting, 1000.0f, 1000.5f, "f.json: /Value: must be between 0 and 1000, got 1000.5"},
        {FieldKind::NonNegative, 1e30f, -0.5f, "f.json: /Value: must not be negative, got -0.5"},
        {FieldKind::Chance, 1.0f, 1.5f, "f.json: /Value: must be between 0 and 1, got 1.5"},
        {FieldKind::CycleCoefficient, 100.0f, 100.5f, "f.json: /Value: must be between 0 and 100, got 100.5"},
        {FieldKind::CurrencyAmount, 1e6f, 2e6f, "f.json: /Value: must be between 0 and 1000000, got 2e+06"},
    };
    for (const auto& c : cases) {
        FloatRecord in{c.Kind};
        EXPECT_TRUE(Read(in, c.Inside).empty()) << c.Error;
        EXPECT_FLOAT_EQ(in.Value, c.Inside);
        FloatRecord out{c.Kind};
        EXPECT_EQ(Read(out, c.Outside), std::vector<std::string>{c.Error});
    }
    // Signed is the kind without a lower limit at zero: a huge negative number passes with no
    // message.
    FloatRecord any{FieldKind::Signed};
    EXPECT_TRUE(Read(any, -1e30f).empty());
}

// Takes every key once; records the references it is handed.
class FakeLinks final : public FieldLinks {
public:
    std::vector<std::string> Taken;
    std::vector<std::string> Links;

    // An empty answer means the key was free and is now taken; any other answer is the problem
    // text, which the reader reports at the key's path. The second "a" therefore becomes
    // "cards.json: /Cards/1/Key: duplicate card key "a"".
    std::string ClaimKey(const std::string& key) override {
        for (const auto& taken : Taken)
            if (taken == key)
                return "duplicate card key \"" + key + "\"";
        Taken.push_back(key);
        return {};
    }
    // The type of the target pointer selects the overload, so the word in the note shows which
    // kind of reference the record asked for, as in "/Cards/0/Tower tower ta". The target itself
    // is left unset.
    void Link(const std::string& key, const std::string& path, const Game::Card*&) override {
        Links.push_back(path + " card " + key);
    }
    void Link(const std::string& key, const std::string& path, const Game::TowerSettingsSO*&) override {
        Links.push_back(path + " tower " + key);
    }
    void Link(const std::string& key, const std::string& path, const Game::EnemySettingsSO*&) override {
        Links.push_back(path + " enemy " + key);
    }
};

TEST(FieldReaderLinks, KeysAreClaimedInReadingOrderAndReferencesCarryTheirPath) {
    std::vector<std::string> errors;
    ContentFile file("cards.json", errors);
    FakeLinks links;
    // One valid level, where a card needs ten. The two cards thus fail on their level count with
    // different numbers, 1 and 0, which gives the error list a later problem to be ordered
    // against.
    const Json level{
        {"Amount", 0}, {"Cost", {{"Type", "SoftCurrency"}, {"Value", 1}}}, {"Parameters", Json::array()}};
    // Json::array is spelled out because a bare {level} with a single element can be taken as a
    // copy of the level instead of an array holding it.
    const Json cards = Json::array({{{"Key", "a"}, {"Tower", "ta"}, {"MetaLevelsData", Json::array({level})}},
                                    {{"Key", "a"}, {"Tower", "tb"}, {"MetaLevelsData", Json::array()}}});
    std::vector<std::string> claimed;
    // Each card gets its own readers, while file and links are shared by the whole loop. That
    // sharing lets the second card's key collide with the first and gathers the errors in one
    // list.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        Game::Card card;
        ObjectReader object(file, cards[i], "/Cards/" + std::to_string(i));
        FieldReader reader(object, &links);
        card.Fields(reader);
        object.Finish();
        claimed.push_back(reader.ClaimedKey());
    }
    // The refused key leaves the second claim empty, yet reading goes on: that card's tower
    // reference is still handed over below.
    EXPECT_EQ(claimed, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(links.Links, (std::vector<std::string>{"/Cards/0/Tower tower ta", "/Cards/1/Tower tower tb"}));
    // The duplicate is reported where the key stands, before the later fields' problems.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "cards.json: /Cards/0/MetaLevelsData: a card needs exactly 10 levels, got 1",
                          "cards.json: /Cards/1/Key: duplicate card key \"a\"",
                          "cards.json: /Cards/1/MetaLevelsData: a card needs exactly 10 levels, got 0"}));
}

TEST(FieldReaderColor, ReadsEightHexDigitsAndNamesAnythingElse) {
    struct ColorRecord {
        Game::Color32 Value{1, 2, 3, 4};
        void Fields(FieldVisitor& v) { v.Color("Value", Value, Need::Required); }
    };
    // Upper and lower case digits are mixed on purpose, and the pairs fill the channels in the
    // order red, green, blue, alpha.
    ColorRecord good;
    EXPECT_TRUE(Read(good, "#0aFf10C0").empty());
    EXPECT_EQ(good.Value, (Game::Color32{0x0a, 0xff, 0x10, 0xc0}));
    // In turn: one digit short, the right length but no leading '#', and the right length with a
    // 'g' among the digits.
    for (const char* bad : {"#0aFf10C", "0aFf10C0x", "#0aFg10C0"}) {
        ColorRecord record;
        EXPECT_EQ(Read(record, bad),
                  std::vector<std::string>{"f.json: /Value: expected a colour \"#RRGGBBAA\", got \"" +
                                           std::string(bad) + "\""});
        // The four defaults differ, so a colour written halfway would show, for example a red of
        // 0x0a stored before the 'g' was met.
        EXPECT_EQ(record.Value, (Game::Color32{1, 2, 3, 4}));
    }
}

} // namespace
