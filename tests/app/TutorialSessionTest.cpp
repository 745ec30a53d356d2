// The first battle of a new player in the window's session: the tutorial runs, a person who follows
// its hints (read from the session as a script reads them from the dump, never from positions of
// the test's own) comes through every lesson to a completed tutorial that reaches the save file;
// taps beside the hints neither move the lessons on nor stop them.
#include "SceneSessionFixture.h"
#include "game/battle/Battle.h"
#include "game/battle/level/LevelManager.h"
#include "game/config/GameConfig.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveSystem.h"
#include "game/tutorial/BattleTutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialTools.h"
#include "game/ui/hud/BattleHud.h"
#include "game/ui/shop/ShopUI.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class TutorialSession : public AppTests::SceneSessionFixture<> {
protected:
    std::optional<Game::SaveData> Stored() {
        std::ifstream in(_dir / Game::SaveSystem::FileName, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto r = Game::SaveBinarySerializer().Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        if (!r.Data)
            return std::nullopt;
        return *r.Data;
    }
    std::string Running() {
        const auto* t = Session->TutorialOverlay();
        const auto* running = t ? t->RunningTutorial() : nullptr;
        return running ? running->Id() : std::string();
    }
    void Drag(Engine::Vec2 from, Engine::Vec2 to) {
        // Held a moment (the card lifts), moved, left to settle under the finger, let go.
        Session->Touches().Press(0, from);
        Steps(18);
        for (int i = 1; i <= 30; ++i) {
            Session->Touches().Move(0, from + (to - from) * (static_cast<float>(i) / 30.0f));
            Session->StepFrame();
        }
        Steps(60);
        Session->Touches().Release(0, to);
        Session->StepFrame();
    }
    // Through the menu's play button into the first battle's shop.
    void ToBattle() {
        ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
        Steps(360);
        Tap({540, 320});
        ASSERT_TRUE(StepUntil("phase:Shop", 30));
    }
    // Follows the hints until the battle tutorial is completed (or `stopAt` runs); the lessons seen.
    std::vector<std::string> Follow(const std::string& stopAt = "") {
        std::vector<std::string> seen;
        const Game::Battle& battle = *Session->CurrentBattle();
        for (int act = 0; act < 400 && !battle.Save.TutorialCompleted; ++act) {
            const std::string running = Running();
            if (!running.empty() && (seen.empty() || seen.back() != running))
                seen.push_back(running);
            if (!stopAt.empty() && running == stopAt)
                break;
            if (!FollowHint())
                Steps(30);
            Steps(20);
        }
        return seen;
    }
    // One act on what the tutorial shows now; false when it shows nothing to act on.
    bool FollowHint() {
        if (const auto drag = Session->HintDrag()) {
            Drag(drag->first, drag->second);
            return true;
        }
        if (const auto tap = Session->HintTap()) {
            Tap(*tap);
            return true;
        }
        return false;
    }
};

TEST_F(TutorialSession, ANewPlayerFollowingTheHintsCompletesTheBattleTutorial) {
    StartSession(3, false, 1767268800000000, true);
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("phase:Shop", 30));
    Game::Battle& battle = *Session->CurrentBattle();
    ASSERT_TRUE(Session->Tutorial());
    // The first lesson comes after a second; until the script ends, the shop is untimed and the
    // buttons wait for their lessons.
    ASSERT_TRUE(StepUntil([&] { return Running() == "battle_build_towers"; }, 5));
    EXPECT_FALSE(battle.Timer->IsCountdownRunning());
    EXPECT_FALSE(battle.Shop->GetFightButton().TakesInput());
    EXPECT_FALSE(battle.Shop->GetRerollButton().TakesInput());

    std::vector<std::string> seen;
    int offHint = 0;
    for (int act = 0; act < 400 && !battle.Save.TutorialCompleted; ++act) {
        const std::string running = Running();
        if (!running.empty() && (seen.empty() || seen.back() != running)) {
            seen.push_back(running);
            // A tap beside the hint first: on a blocking lesson it lands on the blocker and changes
            // nothing; the lesson stays.
            if (running == "battle_tap_card" || running == "battle_tap_fight") {
                Tap({540, 1500});
                Steps(30);
                EXPECT_EQ(Running(), running) << "a tap beside the hint ended the lesson";
                ++offHint;
            }
        }
        if (running == "battle_tap_fight") {
            EXPECT_TRUE(battle.Shop->GetFightButton().TakesInput()) << "fight opens with its lesson";
        }
        // The merge lesson follows a won wave: the wave's summary would lie over its hints.
        if (running == "battle_drag_level_up") {
            EXPECT_FALSE(Session->LogView()->Button().IsActiveInHierarchy()) << "the log shows over a lesson";
        }
        if (!FollowHint())
            Steps(30);
        Steps(20);
    }
    EXPECT_TRUE(battle.Save.TutorialCompleted) << Session->Dump().dump(1);
    EXPECT_EQ(offHint, 2);
    Session->StepFrame();
    EXPECT_TRUE(Session->LogView()->Button().IsActiveInHierarchy()) << "the log is back after the lessons";
    const std::vector<std::string> lessons{
        "battle_build_towers",   "battle_tap_card",      "battle_card_info",
        "battle_drag_towers",    "battle_boost_towers",  "battle_tap_fight",
        "battle_choose_upgrade", "battle_drag_level_up", "battle_level_up"};
    for (const std::string& id : lessons)
        EXPECT_NE(std::find(seen.begin(), seen.end(), id), seen.end()) << id << " was never shown";
    // Both buttons and every slot are the player's again.
    EXPECT_TRUE(battle.Shop->GetRerollButton().Button().Interactable);
    for (int i = 0; i < battle.Shop->ShopSlotCount(); ++i)
        EXPECT_TRUE(battle.Shop->GetShopSlotByIndex(i)->IsInteractable()) << "shop slot " << i;
    // The next shop is timed again: the tutorial leaves no timer stopped.
    Tap(battle.Shop->GetFightButton().Position());
    ASSERT_TRUE(StepUntil([&] { return !Session->Holds("phase:Shop"); }, 5));
    // The upgrade window's own timer takes a card when nobody does.
    ASSERT_TRUE(StepUntil("phase:Shop", 300));
    Steps(60);
    EXPECT_TRUE(battle.Timer->IsCountdownRunning());
    Session->OnFocus(false);
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->TutorialCompleted);
    for (const std::string& id : lessons) {
        const auto& done = stored->TutorialsCompleted;
        EXPECT_NE(std::find(done.begin(), done.end(), id), done.end()) << id;
    }
}

// The first life lost: its lesson opens its window on the crowns of the lives row, and a tap where
// the hint says ends it.
TEST_F(TutorialSession, TheLifeLostLessonShowsTheCrowns) {
    StartSession(3, false, 1767268800000000, true);
    ASSERT_TRUE(Session->IsReady());
    ToBattle();
    Follow();
    Game::Battle& battle = *Session->CurrentBattle();
    ASSERT_TRUE(battle.Save.TutorialCompleted);
    ASSERT_TRUE(Session->Hud());
    battle.Level->OnUpdateLifes.Raise(std::vector<bool>{true, false, true});
    ASSERT_TRUE(StepUntil([&] { return Running() == "battle_life_lost"; }, 2));
    Steps(60); // the window has come in
    const auto crowns = Session->Hud()->Lifes().Bounds();
    ASSERT_TRUE(crowns);
    const Game::Tutorials::AttentionMask* mask = Session->TutorialOverlay()->MaskIfMade();
    ASSERT_TRUE(mask);
    const Engine::Rect window = mask->Window();
    EXPECT_LE(window.Min.X, crowns->Min.X);
    EXPECT_LE(window.Min.Y, crowns->Min.Y);
    EXPECT_GE(window.Max.X, crowns->Max.X);
    EXPECT_GE(window.Max.Y, crowns->Max.Y);
    // A window round the crowns, not the whole screen.
    EXPECT_LT(window.Width(), crowns->Width() + 100.0f);
    EXPECT_LT(window.Height(), crowns->Height() + 100.0f);
    Steps(60); // past the lesson's first moment, which takes no tap
    ASSERT_TRUE(FollowHint());
    ASSERT_TRUE(StepUntil([&] { return Running().empty(); }, 2));
}

// Quitting in the middle of the first battle: the lessons already seen are not shown again, the
// next first battle goes on from the lesson that was left, and nothing stays locked.
TEST_F(TutorialSession, AFirstBattleLeftMidwayResumesAtTheLessonItWasLeftAt) {
    StartSession(3, false, 1767268800000000, true);
    ASSERT_TRUE(Session->IsReady());
    ToBattle();
    const auto before = Follow("battle_drag_towers");
    ASSERT_EQ(before.back(), "battle_drag_towers");
    Session->OnQuit();

    App::SceneSessionSetup setup;
    setup.Content = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
    setup.DataFolder = _dir;
    setup.Seed = 4;
    setup.Autoplay = false;
    setup.FixedClockStart = 1767268900000000;
    // Straight into the next battle: the menu's popups after a battle are not this test's.
    setup.StartInBattle = true;
    Session = std::make_unique<App::SceneSession>(Log, setup);
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("phase:Shop", 30));
    Game::Battle& battle = *Session->CurrentBattle();
    ASSERT_TRUE(StepUntil([&] { return !Running().empty(); }, 5));
    EXPECT_EQ(Running(), "battle_drag_towers") << "the lessons seen before are passed over";
    // Only the taught slots take a card, as in the lesson the first time.
    EXPECT_TRUE(Session->HintDrag());
    EXPECT_TRUE(battle.Shop->GetShopSlotByIndex(0)->IsInteractable());
    EXPECT_FALSE(battle.Shop->GetShopSlotByIndex(1)->IsInteractable());
    const auto after = Follow();
    EXPECT_TRUE(battle.Save.TutorialCompleted) << Session->Dump()["tutorial"].dump();
    EXPECT_EQ(std::count(after.begin(), after.end(), "battle_build_towers"), 0);
    for (int i = 0; i < battle.Shop->ShopSlotCount(); ++i)
        EXPECT_TRUE(battle.Shop->GetShopSlotByIndex(i)->IsInteractable()) << "shop slot " << i;
    EXPECT_TRUE(battle.Shop->GetFightButton().Button().Interactable);
}

// After the first battle, with the collection open and parts for an upgrade: the menu's lessons
// lead through the collection to an upgraded card, back to the battle page and to the profile, each
// by its hint alone, and their flags reach the saved state.
TEST_F(TutorialSession, TheMenuLessonsLeadToAnUpgradeBackToTheLobbyAndToTheProfile) {
    StartSession(3, false, 1767268800000000, true);
    ASSERT_TRUE(Session->IsReady());
    Game::SaveData& save = Session->Context().Save().Data();
    const auto tutorials =
        Game::Tutorials::LoadTutorials(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    ASSERT_TRUE(tutorials.Content);
    save.TutorialCompleted = true;
    for (const auto& t : tutorials.Content->Tutorials)
        if (t.Id.rfind("battle_", 0) == 0)
            save.TutorialsCompleted.push_back(t.Id);
    save.CollectionUnlocked = true;
    const Game::Card* ladder = nullptr;
    for (const Game::Card* c : Session->Context().Settings().Config->AllCards.Cards)
        if (c && c->CardKey() == "ladder")
            ladder = c;
    ASSERT_TRUE(ladder);
    save.TowersCards["ladder"] = Game::CardSaveData(0, ladder->MetaLevelsData[0].Amount);
    Session->Context().Cash().AddAndSave(ladder->MetaLevelsData[0].Cost);
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    ASSERT_TRUE(StepUntil([&] { return !Running().empty(); }, 10));
    std::vector<std::string> seen;
    for (int act = 0; act < 60 && !save.ProfileTutorialComplete; ++act) {
        const std::string running = Running();
        if (!running.empty() && (seen.empty() || seen.back() != running))
            seen.push_back(running);
        if (const auto tap = Session->HintTap())
            Tap(*tap);
        Steps(90);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"menu_upgrade_card", "menu_back_to_lobby", "menu_profile"}));
    EXPECT_TRUE(save.CollectionTutorialComplete);
    EXPECT_TRUE(save.ProfileTutorialComplete);
    EXPECT_EQ(save.TowersCards.at("ladder").Level, 1) << "the card was upgraded";
    EXPECT_TRUE(Session->Holds("state:BattleState"));
}

// A new player's menu keeps its lessons for when the collection opens; a player past them has no
// menu tutorial at all.
TEST_F(TutorialSession, TheMenuTeachesOnlyWhatIsLeftToTeach) {
    for (const bool newPlayer : {true, false}) {
        SCOPED_TRACE(newPlayer ? "new player" : "past the tutorials");
        StartSession(3, false, 1767268800000000, newPlayer);
        ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
        Steps(360);
        EXPECT_EQ(Session->TutorialOverlay() != nullptr, newPlayer);
        EXPECT_EQ(Running(), "") << "nothing before the collection opens";
        TearDown();
    }
}

} // namespace
