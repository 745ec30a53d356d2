// The one JSON reader: what it refuses, where it says it happened, and that both document kinds
// come out whole.
#include "game/config/JsonReader.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Game::ContentLoading::JsonReadError;
using Game::ContentLoading::MaxJsonDepth;
using Game::ContentLoading::ReadJson;

// Nested(2) gives "[[1]]": depth counts the arrays around the inner value, not the value itself.
std::string Nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Builds long inputs and the paths expected for them; Repeat("/0", 3) gives "/0/0/0".
std::string Repeat(const std::string& part, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// Answers "" for a document read, else the error line.
template <class BasicJson> std::string Outcome(const std::string& text) {
    // Looks at whether a document came back, not at what it holds; the contents are compared with
    // the library's own parse in the last test.
    JsonReadError error;
    const auto document = ReadJson<BasicJson>(text, error);
    return document ? std::string() : error.Line("f.json");
}

struct Case {
    const char* Name;
    std::string Text;
    std::string Error; // "" when the text reads
    // Set for syntax errors, where Error holds just the beginning of the expected line.
    bool Prefix = false;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.Name;
}

// The depth rows pin the limit from both sides: 64 nested arrays read, and the 65th is refused at
// the path leading to it, which has 64 steps. The paths follow MaxJsonDepth but the "64 levels"
// text is written out, so changing the limit means editing these strings too.
std::vector<Case> Cases() {
    // Overflow is an error but underflow is not: 1e999 is refused, while -1e-400 reads. Duplicate
    // keys are judged within one object, so siblings may both hold "k". Paths escape keys as JSON
    // Pointer does, '~' as "~0" and '/' as "~1", turning "a/b~c" into "a~1b~0c". A problem at the
    // root is reported at "/".
    return {
        {"AtTheDepthLimit", Nested(MaxJsonDepth), ""},
        {"OneBeyondTheLimit", Nested(MaxJsonDepth + 1),
         "f.json: " + Repeat("/0", MaxJsonDepth) + ": nested deeper than 64 levels"},
        // Far beyond: refused at the limit, never parsed down to the bottom.
        {"HundredsOfThousandsDeep", Nested(200000),
         "f.json: " + Repeat("/0", MaxJsonDepth) + ": nested deeper than 64 levels"},
        {"DeepObjects", Repeat("{\"a\":", 100000) + "1" + std::string(100000, '}'),
         "f.json: " + Repeat("/a", MaxJsonDepth) + ": nested deeper than 64 levels"},
        {"DeepUnclosed", std::string(150000, '['),
         "f.json: " + Repeat("/0", MaxJsonDepth) + ": nested deeper than 64 levels"},
        {"HugeNumber", R"({"a": [1, {"b": 1e999}]})", "f.json: /a/1/b: number out of range: 1e999"},
        {"HugeNegativeNumber", R"([0, -1e999])", "f.json: /1: number out of range: -1e999"},
        {"HugeNumberAtTheRoot", "1e400", "f.json: /: number out of range: 1e400"},
        {"HugeNumberAfterAClosedArray", R"({"a": [[1], [2], 3e999]})",
         "f.json: /a/2: number out of range: 3e999"},
        {"LargestDouble", "[1.7976931348623157e308, -1e-400]", ""},
        {"DuplicateKey", R"({"a": 1, "b": {"c": 1, "c": 2}})", "f.json: /b/c: duplicate field"},
        {"DuplicateKeyInAnArray", R"([{"x": 1}, {"x": 1, "y": 2, "x": 3}])", "f.json: /1/x: duplicate field"},
        {"SameKeyInSiblingObjects", R"({"a": {"k": 1}, "b": {"k": 2}})", ""},
        {"KeyWithSlashAndTilde", R"({"a/b~c": {"z": 1, "z": 1}})", "f.json: /a~1b~0c/z: duplicate field"},
        // Syntax errors carry the parser's own account of where: only their start is ours.
        {"Unclosed", R"({"a": )", "f.json: /: invalid JSON: parse error at line 1, column 7", true},
        {"TrailingText", "{} x", "f.json: /: invalid JSON: parse error at line 1, column 4", true},
        {"Empty", "", "f.json: /: invalid JSON: parse error at line 1, column 1", true},
    };
}

class JsonReaderCases : public ::testing::TestWithParam<Case> {};

TEST_P(JsonReaderCases, BothDocumentKindsAgree) {
    const Case& c = GetParam();
    // The same text goes through the sorted and the order-keeping document type, and both must
    // give the same error line.
    for (const std::string& got :
         {Outcome<nlohmann::json>(c.Text), Outcome<nlohmann::ordered_json>(c.Text)}) {
        if (c.Prefix)
            EXPECT_TRUE(got.starts_with(c.Error)) << got;
        else
            EXPECT_EQ(got, c.Error);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, JsonReaderCases, ::testing::ValuesIn(Cases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.Name); });

TEST(JsonReader, BuildsTheSameDocumentAsTheLibrary) {
    // Chosen to cover each JSON value type, empty containers, and 18446744073709551615, the
    // largest unsigned 64-bit integer, which a signed one cannot hold. The keys are out of
    // alphabetical order so that sorting would be noticed.
    const std::string text =
        R"({"z": [1, -2, 3.5, "s", true, null, {"b": [], "a": {}}], "a": 18446744073709551615,
                                 "m": {"y": 1, "x": [[1, 2], [3]]}})";
    JsonReadError error;
    const auto sorted = ReadJson<nlohmann::json>(text, error);
    ASSERT_TRUE(sorted) << error.Line("f.json");
    EXPECT_EQ(*sorted, nlohmann::json::parse(text));
    const auto ordered = ReadJson<nlohmann::ordered_json>(text, error);
    ASSERT_TRUE(ordered) << error.Line("f.json");
    EXPECT_EQ(*ordered, nlohmann::ordered_json::parse(text));
    // File order kept: the saved state's maps depend on it.
    EXPECT_EQ(ordered->dump(), nlohmann::ordered_json::parse(text).dump());
    // A sorted document would begin with "a", and the nested one with "x".
    EXPECT_EQ(ordered->begin().key(), "z");
    EXPECT_EQ((*ordered)["m"].begin().key(), "y");
}

} // namespace
