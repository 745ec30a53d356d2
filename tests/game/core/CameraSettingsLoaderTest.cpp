/*
 * Tests the path from camera JSON to a working rig. One test loads the shipped settings and board
 * layout, builds a follower from them and projects board positions to the screen, so a change to
 * either content file can fail it. The other two feed short JSON texts to the parser and look at
 * its result, which carries either settings or a list of error texts.
 */
#include "game/core/CameraSettingsLoader.h"

#include "engine/FrameDriver.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/camera/CameraFollower.h"
#include "game/battle/board/BoardLayout.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace Game::Core;

TEST(CameraSettingsLoaderTest, ShippedRigShowsBothRowsAndTheRoyalTowerOnThePortraitLayout) {
    const auto loaded = LoadCameraSettings(CROWNLINE_SOURCE_DIR "/content");
    ASSERT_TRUE(loaded.Settings) << (loaded.Errors.empty() ? "" : loaded.Errors[0]);
    const auto board = Game::LoadBoardLayout(CROWNLINE_SOURCE_DIR "/content");
    ASSERT_TRUE(board.Layout);

    Engine::Time time;
    Engine::Scheduler scheduler(time);
    Engine::FrameDriver frames(time, scheduler);
    Engine::TweenRunner tweens(scheduler);
    Engine::Random random(1);
    Engine::Logger log;
    Engine::CameraFollower rig(frames, tweens, random, log, loaded.Settings->Rig);
    const Engine::Camera& camera = rig.CameraComponent();

    // Returns the projected point so callers can compare positions. EXPECT inside it lets one run
    // report every point that is off, each named by its text. Z is tested against the near plane
    // first: X and Y mean little for a point behind the camera.
    const auto onScreen = [&](Engine::Vec3 world, const std::string& what) {
        const Engine::Vec3 s = camera.WorldToScreenPoint(world);
        EXPECT_GT(s.Z, camera.NearClip) << what;
        EXPECT_GT(s.X, 0.0f) << what;
        EXPECT_LT(s.X, 1080.0f) << what;
        // The lower part of the screen is left to the shop row.
        EXPECT_GT(s.Y, 1920.0f * 0.25f) << what;
        EXPECT_LT(s.Y, 1920.0f) << what;
        return s;
    };
    const auto& layout = *board.Layout;
    // Runs over the player's row and uses the same index for the bot's, so the bot's row needs at
    // least as many slots.
    for (std::size_t i = 0; i < layout.PlayerRow.Slots.size(); ++i) {
        const auto player = onScreen(layout.PlayerRow.Slots[i].Position, "player slot " + std::to_string(i));
        const auto bot = onScreen(layout.BotRow.Slots[i].Position, "bot slot " + std::to_string(i));
        EXPECT_LT(player.X, bot.X) << "the player's row is on the left, slot " << i;
        if (i > 0) {
            // Y grows upwards here, so a smaller Y is lower on the screen.
            const auto nearer = camera.WorldToScreenPoint(layout.PlayerRow.Slots[i - 1].Position);
            EXPECT_LT(player.Y, nearer.Y) << "slot " << i << " lies below slot " << i - 1;
        }
    }
    const auto royal = onScreen(layout.RoyalSlot.Position, "Royal tower");
    onScreen(layout.RoyalSlot.Position + Engine::Vec3{0, 3, 0}, "top of the Royal tower");
    EXPECT_GT(royal.Y, camera.WorldToScreenPoint(layout.PlayerRow.Slots[0].Position).Y);
    EXPECT_NEAR(royal.X, 540.0f, 1.0f);
    EXPECT_EQ(rig.GetPOV_Index("RoyalTower"), 1);
}

// The parser gathers the problems of a text instead of stopping at the first, and whole lists are
// compared, so wording, order and count all matter. An empty expected list marks the text that
// isn't JSON at all.
TEST(CameraSettingsLoaderTest, EveryProblemIsNamedWithItsPath) {
    struct Case {
        const char* Json;
        std::vector<std::string> Errors;
    };
    const Case cases[] = {
        {R"({"POVs": []})",
         {"camera.json: /FollowTarget: required field is missing",
          "camera.json: /POVs: needs at least one POV (the first is the start POV)"}},
        {R"({"FollowTarget": [0, 0], "POVs": [{"Name": "A", "CameraLocalPosition": [0, 1, 2],
            "CameraLocalRotation": [45, 0, 0], "FOV": 200, "Zoom": 2}]})",
         {"camera.json: /FollowTarget: expected an array of 3 numbers, got 2 elements",
          "camera.json: /POVs/0/FOV: must lie between 0 and 180 degrees, got 200",
          "camera.json: /POVs/0/Zoom: unknown field"}},
        {R"({"FollowTarget": [0, 0, 0], "NearClip": 0,
            "POVs": [{"Name": "A", "CameraLocalPosition": [0, 1, 2], "CameraLocalRotation": [0, 0, 0]},
                     {"Name": "A", "CameraLocalPosition": [0, "x", 2], "CameraLocalRotation": [0, 0, 0]}]})",
         {"camera.json: /NearClip: must be above 0, got 0",
          "camera.json: /POVs/1/Name: duplicate POV name \"A\"",
          "camera.json: /POVs/1/CameraLocalPosition/1: expected a number, got a string"}},
        {"{", {}},
    };
    for (const auto& c : cases) {
        const auto result = ParseCameraSettings(c.Json);
        EXPECT_FALSE(result.Settings) << c.Json;
        if (c.Errors.empty()) {
            ASSERT_EQ(result.Errors.size(), 1u);
            // rfind with start 0 can match only at the very beginning, so this is a prefix test
            // and leaves the rest of the message open.
            EXPECT_EQ(result.Errors[0].rfind("camera.json: /: invalid JSON", 0), 0u) << result.Errors[0];
        } else {
            EXPECT_EQ(result.Errors, c.Errors) << c.Json;
        }
    }
}

TEST(CameraSettingsLoaderTest, OptionalFieldsTakeTheirDefaults) {
    const auto result = ParseCameraSettings(R"({"FollowTarget": [1, 2, 3],
        "POVs": [{"Name": "A", "CameraLocalPosition": [0, 1, 2], "CameraLocalRotation": [90, 0, 0]}]})");
    ASSERT_TRUE(result.Settings) << result.Errors[0];
    const auto& s = *result.Settings;
    EXPECT_EQ(s.Rig.HolderStart.Position, (Engine::Vec3{1, 2, 3}));
    EXPECT_EQ(s.Rig.FollowPositionLerp, 10.0f);
    EXPECT_EQ(s.Rig.CameraPOV_s[0].FOV, 60.0f);
    // Rotating +z, the viewing direction, tests the angle's unit and sign: (0, 0, 1) must become
    // (0, -1, 0).
    const Engine::Vec3 forward = s.Rig.CameraPOV_s[0].CameraLocalRotation * Engine::Vec3{0, 0, 1};
    EXPECT_NEAR(forward.Y, -1.0f, 1e-5f); // 90 degrees about x looks straight down
    // A missing file comes back through the same error list as bad content.
    EXPECT_TRUE(LoadCameraSettings("/nonexistent").Errors ==
                std::vector<std::string>{"camera.json: /: cannot open the file"});
}

} // namespace
