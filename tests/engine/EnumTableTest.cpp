// The tables made from one member list: lookups by name and by number (gaps included), and the checks
// that guard the lists.
#include "engine/EnumTable.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Gaps and a negative value: lookups must go by the spelled-out numbers, not by position.
#define TEST_GAPPED_MEMBERS(X) X(Low, -3) X(Zero, 0) X(Seven, 7) X(Far, 1000)
// ENGINE_ENUM turns the list into both the enum Gapped and its lookup table GappedTable, so a
// member added to the list also changes the sizes, indexes and order the tests below expect.
ENGINE_ENUM(Gapped, std::int32_t, TEST_GAPPED_MEMBERS);

TEST(EnumTableTest, TheListMakesTheMembersWithTheirNumbers) {
    EXPECT_EQ(static_cast<int>(Gapped::Low), -3);
    EXPECT_EQ(static_cast<int>(Gapped::Zero), 0);
    EXPECT_EQ(static_cast<int>(Gapped::Seven), 7);
    EXPECT_EQ(static_cast<int>(Gapped::Far), 1000);
    EXPECT_EQ(GappedTable.Size(), 4u);
    EXPECT_EQ(GappedTable.Values(), (std::array{Gapped::Low, Gapped::Zero, Gapped::Seven, Gapped::Far}));
}

// Index is the position in the list, Value the spelled-out number. No row has the two equal (Far
// is number 1000 at index 3), so a lookup that mixed them up would fail on every row.
TEST(EnumTableTest, LooksUpByNameAndByNumber) {
    struct Case {
        std::string_view Name;
        int Value;
        Gapped Member;
        std::size_t Index;
    };
    const Case cases[] = {{"Low", -3, Gapped::Low, 0},
                          {"Zero", 0, Gapped::Zero, 1},
                          {"Seven", 7, Gapped::Seven, 2},
                          {"Far", 1000, Gapped::Far, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(GappedTable.FromName(c.Name), c.Member) << c.Name;
        EXPECT_EQ(GappedTable.FromValue(c.Value), c.Member) << c.Name;
        EXPECT_EQ(GappedTable.Name(c.Member), c.Name);
        EXPECT_EQ(GappedTable.IndexOf(c.Member), c.Index) << c.Name;
    }
}

TEST(EnumTableTest, UnknownNamesAndNumbersAnswerNothing) {
    EXPECT_EQ(GappedTable.FromName("low"), std::nullopt); // names are case-sensitive
    EXPECT_EQ(GappedTable.FromName(""), std::nullopt);
    // Positions are not numbers: 1, 2 and 3 are places in the list but no member's value.
    for (const int value : {1, 2, 3, -1, 8, 999})
        EXPECT_EQ(GappedTable.FromValue(value), std::nullopt) << value;
    // The enum sits on a fixed integer type, so 5 is a legal Gapped value although no member has
    // it. Name then gives empty text, while IndexOf gives nullopt.
    const auto outside = static_cast<Gapped>(5);
    EXPECT_EQ(GappedTable.Name(outside), "");
    EXPECT_EQ(GappedTable.IndexOf(outside), std::nullopt);
}

// A plain enum without a generated table, so the next test can fill tables by hand, bad lists
// included.
enum class Raw : std::int32_t { A = 0, B = 1, C = 2 };

TEST(EnumTableTest, ValuesRiseRejectsSharedOrFallingNumbers) {
    using Entry = std::pair<Raw, std::string_view>;
    // Building a table does not check its order; ValuesRise does. Each number must be greater than
    // the one before: 0, 1, 2 passes, 0, 1, 1 fails on the equal pair and 0, 2, 1 on the step
    // down.
    constexpr Engine::EnumTable<Raw, 3> rising{{Entry{Raw::A, "A"}, Entry{Raw::B, "B"}, Entry{Raw::C, "C"}}};
    constexpr Engine::EnumTable<Raw, 3> shared{{Entry{Raw::A, "A"}, Entry{Raw::B, "B"}, Entry{Raw::B, "C"}}};
    constexpr Engine::EnumTable<Raw, 3> falling{{Entry{Raw::A, "A"}, Entry{Raw::C, "C"}, Entry{Raw::B, "B"}}};
    EXPECT_TRUE(rising.ValuesRise());
    EXPECT_FALSE(shared.ValuesRise());
    EXPECT_FALSE(falling.ValuesRise());
}

TEST(EnumTableTest, ListedInOrderWantsEveryMemberOnceInDeclarationOrder) {
    constexpr Gapped all[] = {Gapped::Low, Gapped::Zero, Gapped::Seven, Gapped::Far};
    constexpr Gapped missing[] = {Gapped::Low, Gapped::Zero, Gapped::Seven};
    // Here the first four entries are right and only the length is wrong, while `repeated` has the
    // right length and a wrong third entry. Both the count and each position have to be compared.
    constexpr Gapped extra[] = {Gapped::Low, Gapped::Zero, Gapped::Seven, Gapped::Far, Gapped::Far};
    constexpr Gapped swapped[] = {Gapped::Low, Gapped::Seven, Gapped::Zero, Gapped::Far};
    constexpr Gapped repeated[] = {Gapped::Low, Gapped::Zero, Gapped::Zero, Gapped::Far};
    EXPECT_TRUE(GappedTable.ListedInOrder(all));
    EXPECT_FALSE(GappedTable.ListedInOrder(missing));
    EXPECT_FALSE(GappedTable.ListedInOrder(extra));
    EXPECT_FALSE(GappedTable.ListedInOrder(swapped));
    EXPECT_FALSE(GappedTable.ListedInOrder(repeated));
}

} // namespace
