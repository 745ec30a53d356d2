// The insertion-ordered map: new keys go to the end, a present key keeps its place, erasing keeps
// the order of the rest, and equality includes the order.
#include "engine/OrderedMap.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Map = Engine::OrderedMap<std::string, int>;

std::vector<std::string> Keys(const Map& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    return keys;
}

TEST(OrderedMapTest, KeysStayInInsertionOrderThroughEveryChange) {
    Map m;
    m["zeta"] = 1;
    m.try_emplace("alpha", 2);
    m.emplace("mid", 3);
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"zeta", "alpha", "mid"}));

    // A present key keeps its place and, except through operator[], its value.
    EXPECT_FALSE(m.emplace("zeta", 10).second);
    EXPECT_FALSE(m.try_emplace("alpha", 20).second);
    m["mid"] += 30;
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(m.at("zeta"), 1);
    EXPECT_EQ(m.at("alpha"), 2);
    EXPECT_EQ(m.at("mid"), 33);

    EXPECT_EQ(m.erase("alpha"), 1u);
    EXPECT_EQ(m.erase("alpha"), 0u);
    m["alpha"] = 4; // back, at the end
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"zeta", "mid", "alpha"}));
    m.erase(m.find("zeta"));
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"mid", "alpha"}));

    EXPECT_FALSE(m.contains("zeta"));
    EXPECT_EQ(m.find("zeta"), m.end());
    EXPECT_THROW((void)m.at("zeta"), std::out_of_range);
}

TEST(OrderedMapTest, ALiteralIsAListOfInsertionsAndEqualityIncludesTheOrder) {
    const Map literal{{"b", 1}, {"a", 2}, {"b", 3}};
    EXPECT_EQ(Keys(literal), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(literal.at("b"), 1) << "a repeated key keeps its first value";
    EXPECT_EQ(literal, (Map{{"b", 1}, {"a", 2}}));
    EXPECT_NE(literal, (Map{{"a", 2}, {"b", 1}}));
    EXPECT_NE(literal, (Map{{"b", 1}, {"a", 5}}));
}

} // namespace
