// board.json: the authored board, its fit with the fight settings, and one clear error per problem.
#include "game/battle/board/BoardLayout.h"

#include "game/config/GameConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Game {
namespace {

// Checks the board reader from two sides. The content in the source tree must load and fit the
// fight settings read from the same folder, so the two results are compared by distance along the
// path. A small board built in memory is then broken in one place at a time, and the parser must
// answer with no layout and one exact error. Text that is not JSON and a folder that does not
// exist must end in the same kind of error list.
const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

TEST(BoardLayoutContent, TheAuthoredBoardLoadsAndFitsTheFight) {
    const BoardLayoutLoadResult board = LoadBoardLayout(ContentDir);
    // The streamed message is evaluated only when the assertion fails, so front() is reached only
    // with at least one error in the list.
    ASSERT_TRUE(board.Errors.empty()) << board.Errors.front();
    ASSERT_TRUE(board.Layout);
    // The content loader reads its own files and is not disturbed by board.json.
    const GameConfigLoadResult config = LoadGameConfig(ContentDir);
    ASSERT_TRUE(config.Errors.empty()) << config.Errors.front();

    const FightSystemSettingsSO& fight = config.Config->FightSettings;
    // Both terms are distances along the path, so their sum can be compared directly with the
    // centres of the slot volumes.
    const float firstEnemy = fight.SplineStartPoint + fight.OffsetForFirstEnemy;
    for (const RowLayout* row : {&board.Layout->PlayerRow, &board.Layout->BotRow}) {
        // The loops below index six slots directly, so a wrong count has to end the test here.
        ASSERT_EQ(row->Slots.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(row->Slots[i].IsOpenFromStart, i < 5) << i;
        // Enemies enter at the extra slot: the first one spawns short of every slot's volume.
        for (const SlotLayout& slot : row->Slots) {
            const VolumeLayout& v = slot.Collider;
            // The near edge of a volume is its centre minus half its length: centre 12 and length
            // 1 give 11.5. A volume moves and grows from its start values to its maximum values,
            // so both ends are tested and the lower one counts.
            EXPECT_GT(std::min(v.StartCenter - v.StartLength / 2, v.MaxCenter - v.MaxLength / 2),
                      firstEnemy + 0.5f);
        }
        // Grown volumes never reach a neighbour.
        for (std::size_t i = 1; i < 6; ++i) {
            const VolumeLayout& nearer = row->Slots[i - 1].Collider;
            const VolumeLayout& farther = row->Slots[i].Collider;
            // Slots run back toward the start of the path, so the farther slot has the smaller
            // distances. Its far edge at full length must stay below the near edge of the grown
            // slot in front. With centres 22.5 and 24.6 and lengths of 2, that is 23.5 against
            // 23.6.
            EXPECT_LT(farther.StartCenter + farther.MaxLength / 2, nearer.MaxCenter - nearer.MaxLength / 2)
                << i;
        }
    }
    EXPECT_GT(board.Layout->DelayBetweenApplyingTowerEffects, 0.0f);
}

// A small valid board, edited by each case.
nlohmann::json SmallBoard() {
    // The path runs straight along the third axis from 0, so one number serves as both position
    // and distance. IsOpenFromStart is left out on purpose of the default, which the last check of
    // the error test reads.
    const auto slot = [](float c) {
        return nlohmann::json{
            {"Position", {0, 0, c}},
            {"Collider", {{"StartCenter", c}, {"MaxCenter", c}, {"StartLength", 1}, {"MaxLength", 1}}}};
    };
    // The centres must fall, 15 then 12, and the path is 20 long, which is the upper bound quoted
    // in the off-path error.
    const nlohmann::json row = {{"Path", {{0, 0, 0}, {0, 0, 20}}}, {"Slots", {slot(15), slot(12)}}};
    // Distance 18 lies beyond slot 0 at 15 and still on the path, as a Royal volume must.
    const nlohmann::json volume = {
        {"StartCenter", 18}, {"MaxCenter", 18}, {"StartLength", 1}, {"MaxLength", 1}};
    return {{"DelayToStartApplyEffects", 0.5},
            {"DelayBetweenApplyingTowerEffects", 0.3},
            {"PlayerRow", row},
            {"BotRow", row},
            {"RoyalSlot", {{"Position", {0, 0, 19}}, {"PlayerCollider", volume}, {"BotCollider", volume}}}};
}

// Each case edits a fresh board, turns it into text and parses it. The whole message is compared,
// so a change to its wording or to the path of the field has to be made here as well.
TEST(BoardLayoutErrors, OneClearLinePerProblem) {
    struct Case {
        const char* Name;
        std::function<void(nlohmann::json&)> Edit;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"missing delay", [](auto& j) { j.erase("DelayToStartApplyEffects"); },
         "board.json: /DelayToStartApplyEffects: required field is missing"},
        {"negative delay", [](auto& j) { j["DelayBetweenApplyingTowerEffects"] = -1; },
         "board.json: /DelayBetweenApplyingTowerEffects: must not be negative, got -1"},
        {"unknown field", [](auto& j) { j["PlayerRow"]["Slots"][1]["Colour"] = "red"; },
         "board.json: /PlayerRow/Slots/1/Colour: unknown field"},
        {"one slot only", [](auto& j) { j["BotRow"]["Slots"].erase(1); },
         "board.json: /BotRow/Slots: a row needs at least two slots, got 1"},
        {"volume off the path", [](auto& j) { j["PlayerRow"]["Slots"][0]["Collider"]["MaxCenter"] = 25; },
         "board.json: /PlayerRow/Slots/0/Collider/MaxCenter: must be between 0 and 20, got 25"},
        {"slots out of order", [](auto& j) { j["PlayerRow"]["Slots"][1]["Collider"]["StartCenter"] = 16; },
         "board.json: /PlayerRow/Slots/1/Collider/StartCenter: must be below the previous slot's (slots run "
         "from "
         "the Royal tower toward the path's start), got 16"},
        {"Royal short of slot 0", [](auto& j) { j["RoyalSlot"]["BotCollider"]["StartCenter"] = 14; },
         "board.json: /RoyalSlot/BotCollider/StartCenter: must lie beyond slot 0 of its row, got 14"},
        {"bad point",
         [](auto& j) {
             // Two numbers in braces become a JSON array; a pair that starts with a string could
             // be read as an object member.
             j["PlayerRow"]["Path"][1] = {0, 0};
         },
         "board.json: /PlayerRow/Path/1: expected an array of 3 numbers, got 2 elements"},
        {"path of one point", [](auto& j) { j["BotRow"]["Path"].erase(1); },
         "board.json: /BotRow/Path: needs at least two distinct points"},
        {"wrong type", [](auto& j) { j["PlayerRow"]["Slots"][0]["IsOpenFromStart"] = 1; },
         "board.json: /PlayerRow/Slots/0/IsOpenFromStart: expected a boolean, got an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        nlohmann::json j = SmallBoard();
        c.Edit(j);
        const BoardLayoutLoadResult result = ParseBoardLayout(j.dump());
        EXPECT_FALSE(result.Layout);
        // One fault must give one line, so the parser may not add follow-up errors caused by the
        // same value.
        ASSERT_EQ(result.Errors.size(), 1u) << result.Errors.front();
        EXPECT_EQ(result.Errors[0], c.Expected);
    }
    // The unedited board must parse, which shows that each error above comes from its edit.
    const BoardLayoutLoadResult ok = ParseBoardLayout(SmallBoard().dump());
    EXPECT_TRUE(ok.Errors.empty());
    ASSERT_TRUE(ok.Layout);
    EXPECT_FLOAT_EQ(ok.Layout->RoyalSlot.PlayerCollider.StartCenter, 18.0f);
    EXPECT_TRUE(ok.Layout->PlayerRow.Slots[1].IsOpenFromStart);
}

TEST(BoardLayoutErrors, UnreadableFiles) {
    // The text stops where a value should follow. Only the start of the message is compared, so
    // the detail after it is free to vary.
    const BoardLayoutLoadResult bad = ParseBoardLayout("{\"DelayToStartApplyEffects\": ");
    ASSERT_EQ(bad.Errors.size(), 1u);
    EXPECT_TRUE(bad.Errors[0].starts_with("board.json: /: invalid JSON: ")) << bad.Errors[0];
    const BoardLayoutLoadResult missing = LoadBoardLayout(ContentDir / "no such folder");
    ASSERT_EQ(missing.Errors.size(), 1u);
    EXPECT_EQ(missing.Errors[0], "board.json: /: cannot open the file");
}

} // namespace
} // namespace Game
