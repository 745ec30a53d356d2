// Row and neighbour queries over a table of boards. A row is written one character per slot: '.' is
// free, a letter is a tower (C Chest, T Treasurer, G Guardian, P Paladin, x any other type); a result
// lists slot indices in order, R for the Royal tower. The other row is filled with Glass towers so a
// query that reads the wrong row shows.
#include "BoardTestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace Game {
namespace {

using Testing::TestBoard;

// Builds a small board from a row string, runs one query of LevelTowersHolder on it and compares
// the answer as text. The enumerators choose which holder call a table row exercises, and the
// fixture turns the returned tower pointers back into slot indices, so a wrong order fails as well
// as a wrong tower. Two further tests cover dead towers, slot lookup by index and an asker from
// the other row.
enum class Query {
    Neighbours,
    NeighboursAnyType,
    LeftOne,
    RightOne,
    All,
    AllExceptAsker,
    OfType,
    RightSide,
    LeftSide,
    NearBy
};

// One row of the table, filled by position. An empty pair of braces for Type gives the zero value
// of the enum, not the default written here, and stands where the query takes no type from the
// case.
struct QueryCase {
    const char* Name;
    Query What;
    std::string Row;
    // A value of -1 means that nobody asks, and the tower pointer handed to the query is then
    // null.
    int Asker; // slot index of the asking tower
    TowerTypes Type = TowerTypes::Chest;
    std::string Expected; // "0,R" or "true"/"false"
    bool Bot = false;
};

// Holds the records for the whole test while Build replaces the board for each case, so no tower
// is carried from one case to the next.
class RowQueries : public ::testing::Test {
protected:
    // The string's length sets the size of both rows. For "xx.x." each row has five slots: the
    // asked row gets towers at 0, 1 and 3, and the other row gets Glass on all five.
    void Build(const QueryCase& c) {
        const int length = static_cast<int>(c.Row.size());
        // This layout leaves the last slot of each row closed, but Place opens a slot before using
        // it, so a letter may stand there too.
        board = std::make_unique<TestBoard>(Testing::MakeBoardLayout(length, length));
        for (int i = 0; i < length; ++i) {
            const char ch = c.Row[static_cast<std::size_t>(i)];
            // Any character other than '.' must be a key of the records, because at() throws on an
            // unknown one.
            if (ch != '.')
                board->Place(*records.at(ch), i, c.Bot);
            board->Place(*glass, i, !c.Bot);
        }
    }

    // Joins the towers in the order they were returned, so "2,0" and "0,2" are different answers.
    // An empty list gives an empty string.
    std::string Describe(const std::vector<Tower*>& towers, bool bot) const {
        std::string out;
        for (const Tower* t : towers) {
            if (!out.empty())
                out += ',';
            out += Describe(t, bot);
        }
        return out;
    }
    // Null gives an empty string, the same as an empty list, so a missing neighbour is written as
    // "" in the table. The Royal tower is tested first because it stands on none of the row's
    // slots. The last answer matches no expected value, so a tower from the wrong row fails its
    // case.
    std::string Describe(const Tower* t, bool bot) const {
        if (t == nullptr)
            return "";
        if (t == board->holder->RoyalTower())
            return "R";
        const auto& row = board->holder->GetActualTowers(bot);
        for (std::size_t i = 0; i < row.size(); ++i)
            if (row[i]->GetTower() == t)
                return std::to_string(i);
        return "other row";
    }

    std::unique_ptr<Testing::TowerRecord> glass = TestBoard::Record(TowerTypes::Glass, "Glass");
    // Filled by a lambda because the records are held by unique_ptr, which cannot be copied out of
    // an initializer list.
    std::map<char, std::unique_ptr<Testing::TowerRecord>> records = [] {
        std::map<char, std::unique_ptr<Testing::TowerRecord>> m;
        m['C'] = TestBoard::Record(TowerTypes::Chest, "Chest");
        m['T'] = TestBoard::Record(TowerTypes::Treasurer, "Treasurer");
        m['G'] = TestBoard::Record(TowerTypes::Guardian, "Guardian");
        m['P'] = TestBoard::Record(TowerTypes::Paladin, "Paladin");
        m['x'] = TestBoard::Record(TowerTypes::Ladder, "Ladder");
        return m;
    }();
    // Declared after the records and so destroyed before them: its towers were created from the
    // configs those records own.
    std::unique_ptr<TestBoard> board;
};

// Slot 0 stands next to the Royal tower and indices grow away from it, so left means a lower
// index. The cases put the asker at both ends and in the middle, with free and occupied slots
// beside it.
TEST_F(RowQueries, TableOfBoards) {
    const std::vector<QueryCase> cases = {
        // Neighbours: right one first, then left; free slots break the neighbourhood.
        {"towers at 0,1,3: the tower at 1", Query::NeighboursAnyType, "xx.x.", 1, {}, "0"},
        {"towers at 0,1,3: the tower at 3", Query::NeighboursAnyType, "xx.x.", 3, {}, ""},
        {"towers at 0..3: the tower at 1", Query::NeighboursAnyType, "xxxx.", 1, {}, "2,0"},
        {"slot 0 never has the Royal tower as neighbour", Query::NeighboursAnyType, "xx...", 0, {}, "1"},
        {"the last slot only looks left", Query::NeighboursAnyType, "...xx", 4, {}, "3"},
        {"the last slot alone", Query::NeighboursAnyType, "....x", 4, {}, ""},
        {"Chests beside a Treasurer", Query::Neighbours, "CTC..", 1, TowerTypes::Chest, "2,0"},
        {"only the matching side", Query::Neighbours, "CTP..", 1, TowerTypes::Chest, "0"},
        {"no match", Query::Neighbours, "PTP..", 1, TowerTypes::Chest, ""},
        {"the bot's row", Query::Neighbours, "CTC...", 1, TowerTypes::Chest, "2,0", true},
        // One neighbour.
        {"left of slot 0 is the Royal tower", Query::LeftOne, "xx...", 0, {}, "R"},
        {"right of slot 0", Query::RightOne, "xx...", 0, {}, "1"},
        {"right of slot 0, free", Query::RightOne, "x....", 0, {}, ""},
        {"right of the last slot is none", Query::RightOne, "...xx", 4, {}, ""},
        {"left of the last slot", Query::LeftOne, "...xx", 4, {}, "3"},
        {"middle left", Query::LeftOne, "xxx..", 1, {}, "0"},
        {"middle right", Query::RightOne, "xxx..", 1, {}, "2"},
        {"middle left, free", Query::LeftOne, ".xx..", 1, {}, ""},
        {"bot: left of slot 0", Query::LeftOne, "x.....", 0, {}, "R", true},
        // Whole row.
        {"all but the asker, then the Royal tower", Query::AllExceptAsker, "x.x..", 2, {}, "0,R"},
        {"all, nobody excepted", Query::All, "x.x.x", -1, {}, "0,2,4,R"},
        {"empty row still has the Royal tower", Query::All, "......", -1, {}, "R", true},
        {"of a type, in row order", Query::OfType, "CGC.C", -1, TowerTypes::Chest, "0,2,4"},
        {"of the Royal type", Query::OfType, "CGC..", -1, TowerTypes::RoyalTower, "R"},
        {"of a type absent", Query::OfType, "CGC..", -1, TowerTypes::Paladin, ""},
        {"bot: of a type", Query::OfType, ".G.G..", -1, TowerTypes::Guardian, "1,3", true},
        // One side, in increasing index order, never the Royal tower.
        {"right side", Query::RightSide, "xxx.x", 1, {}, "2,4"},
        {"left side", Query::LeftSide, "xxx.x", 4, {}, "0,1,2"},
        {"left of slot 0", Query::LeftSide, "xxxxx", 0, {}, ""},
        {"right of the last", Query::RightSide, "xxxxx", 4, {}, ""},
        // Near by.
        {"slot 0 is near the Royal tower", Query::NearBy, "C....", 0, TowerTypes::RoyalTower, "true"},
        {"slot 1 is not near the Royal tower", Query::NearBy, ".C...", 1, TowerTypes::RoyalTower, "false"},
        {"right of slot 0", Query::NearBy, "TC...", 0, TowerTypes::Chest, "true"},
        {"left of the last", Query::NearBy, "...CT", 4, TowerTypes::Chest, "true"},
        {"middle, left side", Query::NearBy, "CT...", 1, TowerTypes::Chest, "true"},
        {"middle, right side", Query::NearBy, ".TC..", 1, TowerTypes::Chest, "true"},
        {"two away is not near", Query::NearBy, "C.T..", 2, TowerTypes::Chest, "false"},
        {"other type beside", Query::NearBy, "PTP..", 1, TowerTypes::Chest, "false"},
        {"bot: near the Royal tower", Query::NearBy, "x.....", 0, TowerTypes::RoyalTower, "true", true},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Build(c);
        const LevelTowersHolder& h = *board->holder;
        // Both whole-row queries share one call below; a null asker is what makes it leave nobody
        // out.
        const Tower* asker = c.Asker >= 0 ? board->Slot(c.Asker, c.Bot).GetTower() : nullptr;
        // A case whose asker index points at a free slot stops here instead of dereferencing null
        // in the switch.
        if (c.Asker >= 0) {
            ASSERT_NE(asker, nullptr);
        }
        std::string got;
        switch (c.What) {
        case Query::Neighbours:
            got = Describe(h.GetNeighbourTowersOfType(*asker, c.Type, false, c.Bot), c.Bot);
            break;
        case Query::NeighboursAnyType:
            // Selling is passed although no tower on these boards has that type, so a result other
            // than empty shows that the flag makes the type irrelevant.
            got = Describe(h.GetNeighbourTowersOfType(*asker, TowerTypes::Selling, true, c.Bot), c.Bot);
            break;
        case Query::LeftOne:
            // Here true asks for the left side. GetAllTowersOnSide below takes the opposite flag,
            // where true means right, so the two must not be written alike.
            got = Describe(h.GetNeighbourOnSide(*asker, true, c.Bot), c.Bot);
            break;
        case Query::RightOne:
            got = Describe(h.GetNeighbourOnSide(*asker, false, c.Bot), c.Bot);
            break;
        case Query::All:
        case Query::AllExceptAsker:
            got = Describe(h.GetAllTowers(asker, c.Bot), c.Bot);
            break;
        case Query::OfType:
            got = Describe(h.GetTowersOfType(c.Type, c.Bot), c.Bot);
            break;
        case Query::RightSide:
            // True means the right side, the higher indices: for "xxx.x" asked from slot 1 the
            // answer is "2,4", with the free slot 3 skipped rather than ending the search.
            got = Describe(h.GetAllTowersOnSide(*asker, true, c.Bot), c.Bot);
            break;
        case Query::LeftSide:
            got = Describe(h.GetAllTowersOnSide(*asker, false, c.Bot), c.Bot);
            break;
        case Query::NearBy:
            got = h.IsTowerNearBy(*asker, c.Type, c.Bot) ? "true" : "false";
            break;
        }
        EXPECT_EQ(got, c.Expected);
    }
}

// A fallen tower still occupies its slot, so each query goes on counting it until the wave return
// brings it back. Absorption is different, as it empties the slot.
TEST_F(RowQueries, ADeadTowerKeepsItsPlaceUntilTheWaveReturn) {
    // Build reads only the row string and the side, so the other fields are fillers.
    Build({"", Query::All, "xxx..", -1, {}, ""});
    Tower* middle = board->TowerAt(1);
    board->Kill(*middle);
    ASSERT_TRUE(middle->IsDead());
    EXPECT_FALSE(board->Slot(1).IsFree());
    EXPECT_EQ(Describe(board->holder->GetNeighbourTowersOfType(*board->TowerAt(0), {}, true, false), false),
              "1");
    EXPECT_EQ(Describe(board->holder->GetNeighbourOnSide(*board->TowerAt(2), true, false), false), "1");
    EXPECT_EQ(Describe(board->holder->GetAllTowers(nullptr, false), false), "0,1,2,R");
}

TEST_F(RowQueries, SlotByIndexIsThePlayersAndNoneOutOfRange) {
    Build({"", Query::All, "x.....", -1, {}, ""});
    EXPECT_EQ(board->holder->GetSlotByIndex(0), &board->Slot(0));
    // Slot 5 is closed in this layout, yet the lookup still returns it: being closed does not
    // remove a slot from the row.
    EXPECT_EQ(board->holder->GetSlotByIndex(5), &board->Slot(5));
    EXPECT_EQ(board->holder->GetSlotByIndex(6), nullptr);
    EXPECT_EQ(board->holder->GetSlotByIndex(-1), nullptr);
    // A tower of the other row is not in this row: the queries answer nothing rather than guess.
    Tower* botTower = board->TowerAt(0, true);
    // The bot tower stands at index 0 of its own row, and the player's row also has a tower at 0.
    // An answer here would mean that the query went by index and not by the tower itself.
    EXPECT_TRUE(board->holder->GetNeighbourTowersOfType(*botTower, {}, true, false).empty());
    EXPECT_EQ(board->holder->GetNeighbourOnSide(*botTower, true, false), nullptr);
    // Asked on its own row, the tower at slot 0 would be near the Royal tower, so false shows that
    // the row is checked first.
    EXPECT_FALSE(board->holder->IsTowerNearBy(*botTower, TowerTypes::RoyalTower, false));
}

} // namespace
} // namespace Game
