// Board slots: which cards a slot takes, placing, merging and selling, the hit volume, the wave
// return, deaths and absorption, the Royal slot, the extra slot and the tutorial's slot enabling.
#include "BoardTestSupport.h"
#include "game/config/TowerSettingsSO.h"

#include <gtest/gtest.h>

namespace Game {
namespace {

using Testing::TestBoard;

// Drives single slots through the life of a tower: a card is accepted or refused, placed, merged
// or sold, then the tower fights, falls, is absorbed or returns with the next round. The tests act
// through the slots and the raised events and read the result from the slot, its tower and its
// trigger volume. Slots answer events at once, but fades, the wave return and the freeing of
// removed towers need frames to run. The records are declared before the board and so outlive the
// towers built from them.
class LevelSlotFixture : public ::testing::Test {
protected:
    std::unique_ptr<Testing::TowerRecord> chest = TestBoard::Record(TowerTypes::Chest, "Chest");
    std::unique_ptr<Testing::TowerRecord> paladin = TestBoard::Record(TowerTypes::Paladin, "Paladin");
    std::unique_ptr<Testing::TowerRecord> selling = TestBoard::Record(TowerTypes::Selling, "Sell", 1.0f);
    TestBoard board;
};

// What stands on the slot before the card is tried. SameTypeBelowMax and OtherType build the same
// board, a fresh Chest, and differ only in the card played.
enum class SlotState { Closed, Free, SameTypeBelowMax, SameTypeAtMax, OtherType, ClosedOccupied };
enum class Card { SameType, OtherType, Selling };

// One slot state and card with the answers for both sides. CanPay switches the player's purse
// alone, so a card the player cannot pay may still be accepted for the bot.
struct AcceptCase {
    const char* Name;
    SlotState State;
    Card What;
    bool CanPay;
    bool Player; // IsReadyToSetup
    bool Bot;    // IsReadyToSetupBot with a budget of the card's cost
};

TEST_F(LevelSlotFixture, WhichCardsASlotAccepts) {
    const std::vector<AcceptCase> cases = {
        {"closed slot, normal card", SlotState::Closed, Card::SameType, true, false, false},
        {"closed slot, sell card", SlotState::ClosedOccupied, Card::Selling, true, false, false},
        {"free slot, normal card", SlotState::Free, Card::SameType, true, true, true},
        {"free slot, card the player cannot pay", SlotState::Free, Card::SameType, false, false, true},
        {"free slot, sell card", SlotState::Free, Card::Selling, true, false, false},
        {"same type below its maximum level", SlotState::SameTypeBelowMax, Card::SameType, true, true, true},
        {"same type at its maximum level", SlotState::SameTypeAtMax, Card::SameType, true, false, false},
        {"other type", SlotState::OtherType, Card::OtherType, true, false, false},
        {"sell card on a tower", SlotState::SameTypeBelowMax, Card::Selling, true, true, true},
        {"sell card on a tower at its maximum level", SlotState::SameTypeAtMax, Card::Selling, true, true,
         true},
        {"sell card the player cannot pay", SlotState::OtherType, Card::Selling, false, false, true},
    };
    int index = 0;
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cycles through slots 0 to 4 and keeps away from the extra slot 5. There are eleven
        // cases, so slot 0 serves the first, the sixth and the last.
        const int i = index++ % 5;
        LevelSlot& slot = board.Slot(i);
        // A reused slot may still hold a tower or be closed, so it is emptied and opened before
        // the state is built.
        slot.Clear();
        slot.Open();
        switch (c.State) {
        case SlotState::Closed:
            slot.Close();
            break;
        case SlotState::Free:
            break;
        case SlotState::SameTypeBelowMax:
        case SlotState::OtherType:
            board.Place(*chest, i);
            break;
        case SlotState::SameTypeAtMax:
            // The level is written straight to the item, which reaches the maximum without feeding
            // any merges.
            board.Place(*chest, i)->GetItem()->Level = 2; // three steps, ExtraMaxLevel 1
            break;
        case SlotState::ClosedOccupied:
            // Place opens the slot itself, so closing it has to come second.
            board.Place(*chest, i);
            slot.Close();
            break;
        }
        const TowerSettingsSO& config = c.What == Card::SameType    ? chest->Config
                                        : c.What == Card::OtherType ? paladin->Config
                                                                    : selling->Config;
        // Switched after the towers are placed and restored after the checks, so a case without
        // money affects only its own two questions.
        board.canPay = c.CanPay;
        EXPECT_EQ(slot.IsReadyToSetup(config), c.Player);
        // The budget equals the cost, so a refusal here comes from the slot or the card and not
        // from the price.
        EXPECT_EQ(slot.IsReadyToSetupBot(config, static_cast<int>(config.Cost.Value)), c.Bot);
        board.canPay = true;
    }
}

// The two sides pay from different sources: the bot by the budget passed in, the player by the
// purse. An amount equal to the cost is enough for both.
TEST_F(LevelSlotFixture, TheBotsBudgetAndThePursesAmount) {
    LevelSlot& slot = board.Slot(0);
    // The card costs 3.
    EXPECT_FALSE(slot.IsReadyToSetupBot(chest->Config, 2));
    EXPECT_TRUE(slot.IsReadyToSetupBot(chest->Config, 3));
    board.purse = 2.0f;
    // The purse check is cost <= purse, so 3 against 2 fails and 3 against 3 passes.
    EXPECT_FALSE(slot.IsReadyToSetup(chest->Config));
    board.purse = 3.0f;
    EXPECT_TRUE(slot.IsReadyToSetup(chest->Config));
}

// The Royal slot always holds its tower, so a selling card is the one that could do harm. The
// budget of 100 is far above the card's cost of 1, which rules out price as the reason for
// refusal.
TEST_F(LevelSlotFixture, TheRoyalSlotTakesNoCard) {
    RoyalTowerSlot& royal = board.holder->GetRoyalTowerSlot();
    EXPECT_FALSE(royal.IsReadyToSetup(selling->Config));
    EXPECT_FALSE(royal.IsReadyToSetupBot(selling->Config, 100));
    EXPECT_FALSE(royal.TryToSetupItem(Item(board.battle.Context, selling->Config, false), false));
    EXPECT_EQ(royal.GetTower(), board.holder->RoyalTower());
    EXPECT_NE(royal.GetTower(), nullptr);
}

// The same card is placed on slot 1 of each row. Both towers are built and marked with their side,
// but the completion event is raised for the player's placement alone.
TEST_F(LevelSlotFixture, PlacingBuildsTheTowerOfTheCardAndTellsOnlyForThePlayer) {
    std::vector<const TowerSettingsSO*> completed;
    auto sub = board.holder->Events().LevelSlotOnSetupComplete.Subscribe(
        [&](const Item& item) { completed.push_back(item.Config); });

    LevelSlot& slot = board.Slot(1);
    EXPECT_TRUE(slot.TryToSetupItem(Item(board.battle.Context, chest->Config, false), false));
    Tower* tower = slot.GetTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_FALSE(slot.IsFree());
    EXPECT_EQ(tower->Type(), TowerTypes::Chest);
    EXPECT_FALSE(tower->IsBotTower());
    EXPECT_TRUE(tower->IsActive());
    EXPECT_EQ(tower->Health(), 20);
    EXPECT_EQ(tower->Position(), slot.Position());
    EXPECT_TRUE(slot.IsColliderEnabled());

    LevelSlot& botSlot = board.Slot(1, true);
    EXPECT_TRUE(botSlot.TryToSetupItem(Item(board.battle.Context, chest->Config, true), true));
    ASSERT_NE(botSlot.GetTower(), nullptr);
    EXPECT_TRUE(botSlot.GetTower()->IsBotTower());
    EXPECT_TRUE(botSlot.GetTower()->GetItem()->IsBotItem);

    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], &chest->Config);
}

// A merge keeps the standing tower and turns the card into experience, scaled by the upgrades of
// the side that plays it. The player gains 7, of which 5 pay for level 1 and 2 remain; the bot
// gains 2, which is short of 5, so it stays at level 0.
TEST_F(LevelSlotFixture, AMergeFeedsTheSidesExperienceAndDropsTheCard) {
    std::vector<std::string> debug;
    // Debug lines must be enabled and the sink set before the merges, or the list checked at the
    // end would stay empty.
    board.battle.Log.SetDebugEnabled(true);
    board.battle.Log.SetSink([&](Engine::LogLevel level, std::string_view line) {
        if (level == Engine::LogLevel::Debug)
            debug.emplace_back(line);
    });
    board.battle.PlayerUpgrades.SetExpCoefficient(1.5f); // 1.5 x 5 = 7
    board.battle.BotUpgrades.SetExpCoefficient(0.5f);    // 0.5 x 5 = 2
    int completed = 0;
    auto sub = board.holder->Events().LevelSlotOnSetupComplete.Subscribe([&](const Item&) { ++completed; });

    Tower* player = board.Place(*chest, 0);
    Tower* bot = board.Place(*chest, 0, true);
    Item card(board.battle.Context, chest->Config, false);
    card.Level = 2; // the merged card's own level is not carried over
    EXPECT_TRUE(board.Slot(0).TryToSetupItem(card, false));
    EXPECT_TRUE(board.Slot(0, true).TryToSetupItem(Item(board.battle.Context, chest->Config, true), true));

    // The same pointer as before the merge: the tower was fed, not replaced.
    EXPECT_EQ(board.Slot(0).GetTower(), player);
    EXPECT_EQ(player->Level(), 1);
    EXPECT_EQ(player->GetItem()->Exp, 2);
    EXPECT_EQ(bot->Level(), 0);
    EXPECT_EQ(bot->GetItem()->Exp, 2);
    EXPECT_EQ(completed, 2); // the player's placement and merge
    EXPECT_EQ(debug, std::vector<std::string>{"Add exp 2"});
}

// The centre and the length move from their start to their maximum values in proportion to level
// over level steps. At level 1 of 3 the centre is 25 - 0.4 / 3, about 24.87, and the half length
// is 0.5 + 0.5 / 3, about 0.67.
TEST_F(LevelSlotFixture, TheVolumeFollowsTheLevelProgress) {
    // Slot 2 of the test layout: centre 25 -> 24.6, length 1 -> 2; three level steps.
    LevelSlot& slot = board.Slot(2);
    board.Place(*chest, 2);
    // The pointer is taken once and read again after the merge, so the volume must be adjusted in
    // place and not created anew.
    const Engine::TriggerVolume* volume = slot.Collider();
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->Center(), 25.0f);
    EXPECT_FLOAT_EQ(volume->HalfLength(), 0.5f);
    board.Place(*chest, 2); // +5 exp: level 1 of 3
    EXPECT_FLOAT_EQ(volume->Center(), 25.0f - 0.4f / 3.0f);
    EXPECT_FLOAT_EQ(volume->HalfLength(), 0.5f * (1.0f + 1.0f / 3.0f));
    // The volume is in the row's own space only.
    EXPECT_EQ(slot.Collider(&board.holder->GetTriggerSpace(true)), nullptr);
}

// A selling card is used up without being placed. The tower's delete effect runs, the slot becomes
// free and the sale is reported with the selling card's config, not with that of the removed
// tower.
TEST_F(LevelSlotFixture, SellingRemovesTheTowerAfterItsSellEffect) {
    std::vector<const TowerSettingsSO*> sold;
    auto sub = board.holder->Events().LevelSlotOnSellItem.Subscribe(
        [&](const Item& item) { sold.push_back(item.Config); });
    int completed = 0;
    auto sub2 = board.holder->Events().LevelSlotOnSetupComplete.Subscribe([&](const Item&) { ++completed; });
    auto* tower = board.Place(*paladin, 3);
    // Placing the tower has already raised the completion event, so the count restarts before the
    // sale.
    completed = 0;

    // The answer is false although the sale succeeds, because no tower was set up. A caller must
    // not read it as a refusal.
    EXPECT_FALSE(board.Slot(3).TryToSetupItem(Item(board.battle.Context, selling->Config, false), false));
    EXPECT_EQ(tower->DeleteCalls, 1);
    EXPECT_TRUE(board.Slot(3).IsFree());
    EXPECT_EQ(board.Slot(3).GetTower(), nullptr);
    EXPECT_EQ(board.Slot(3).SellFxCount(), 1);
    EXPECT_EQ(sold, std::vector<const TowerSettingsSO*>{&selling->Config});
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(board.holder->GetAllTowers(nullptr, false).size(), 1u); // the Royal tower only
    // The removed tower is deactivated at once and freed on the next frame.
    EXPECT_FALSE(tower->IsActive());
    // The tower object still exists here, which is why its counters and state can be read after
    // the sale. Once the frames below have run, the pointer must not be used.
    EXPECT_EQ(board.holder->Board().PendingRemovals(), 1u);
    board.Frames(2);
    EXPECT_EQ(board.holder->Board().PendingRemovals(), 0u);
    // The freed slot takes a new card.
    EXPECT_TRUE(board.Slot(3).IsReadyToSetup(chest->Config));
}

// When the factory returns null for a row tower, the setup answers false and the slot stays free,
// without a half-made tower on it.
TEST_F(LevelSlotFixture, AFailedTowerCreationLeavesTheSlotFree) {
    TestBoard empty;
    // The holder made by TestBoard goes first, so the one built below does not share the battle
    // and its events with a second set of slots.
    empty.holder = nullptr;
    GlobalGameSettingsSO settings;
    LevelTowersHolder holder(
        empty.battle.Context, empty.layout, empty.royal->Config,
        BoardDependencies{settings, nullptr,
                          [](const BattleContext& context, const TowerSettingsSO& config) {
                              // The Royal tower is still created, since the failure under test
                              // concerns the card alone.
                              return config.Type == TowerTypes::RoyalTower ? CreateBaseTower(context, config)
                                                                           : nullptr;
                          },
                          empty.events.Sources()});
    LevelSlot& slot = *holder.GetSlotByIndex(0);
    EXPECT_FALSE(slot.TryToSetupItem(Item(empty.battle.Context, chest->Config, false), false));
    EXPECT_TRUE(slot.IsFree());
    EXPECT_EQ(slot.GetTower(), nullptr);
}

// Starts with a player Chest on slot 0 and a bot Paladin on slot 2. The pointers are borrowed from
// the board and stay valid while the towers keep their slots, even after they fall.
class WaveFixture : public LevelSlotFixture {
protected:
    void SetUp() override {
        player = board.Place(*chest, 0);
        bot = board.Place(*paladin, 2, true);
    }
    Testing::RecordingTower* player = nullptr;
    Testing::RecordingTower* bot = nullptr;
};

// Follows one full round: the fight button, the wave start, two deaths and the return. Volumes are
// off between the button and the wave start even for occupied slots, and afterwards only where a
// living tower stands.
TEST_F(WaveFixture, FightModeVolumesAndTheWaveReturn) {
    board.battle.Events.FightButtonOnFightClick.Raise();
    for (bool isBot : {false, true})
        for (LevelSlot* slot : board.holder->GetActualTowers(isBot)) {
            EXPECT_TRUE(slot->IsFightMode());
            EXPECT_FALSE(slot->IsColliderEnabled());
        }
    // A frame is 1/120 s, so 60 frames give the markers half a second to fade out.
    board.Frames(60);
    EXPECT_FLOAT_EQ(board.Slot(0).MarkerAlpha(), 0.0f);

    board.events.StartWave.Raise();
    EXPECT_TRUE(board.Slot(0).IsColliderEnabled());
    // Slot 1 is free, so its volume stays off and enemies walk past it.
    EXPECT_FALSE(board.Slot(1).IsColliderEnabled());
    EXPECT_TRUE(board.Slot(2, true).IsColliderEnabled());
    EXPECT_TRUE(board.holder->GetRoyalTowerSlot().IsColliderEnabled());

    // Both towers fall; they stay on their slots, hidden, and enemies pass their volumes.
    player->AddTemporaryAttack(4);
    board.Kill(*player);
    board.Kill(*bot);
    EXPECT_FALSE(player->IsActive());
    EXPECT_FALSE(board.Slot(0).IsColliderEnabled());
    EXPECT_FALSE(board.Slot(0).IsFree());
    EXPECT_FALSE(bot->IsActive());

    // The return waits 0.1 s of game time after the level's wave end.
    board.events.FinishWave.Raise(true);
    // Eleven frames are about 0.092 s, just short of the 0.1 s delay; the two that follow bring it
    // to about 0.108 s.
    board.Frames(11);
    EXPECT_FALSE(player->IsActive());
    // Fight mode lasts through the delay and ends together with the return of the towers.
    EXPECT_TRUE(board.Slot(0).IsFightMode());
    board.Frames(2);
    for (Testing::RecordingTower* t : {player, bot}) {
        EXPECT_TRUE(t->IsActive());
        EXPECT_EQ(t->Health(), 20);
        EXPECT_EQ(t->StartRoundCalls, 1);
    }
    // The 4 points added before the fall are gone: a temporary bonus does not outlive the round.
    EXPECT_EQ(player->TemporaryAttack(), 0);
    EXPECT_TRUE(board.Slot(0).IsColliderEnabled());
    EXPECT_TRUE(board.Slot(2, true).IsColliderEnabled());
    EXPECT_FALSE(board.Slot(0).IsFightMode());
    board.Frames(60);
    EXPECT_FLOAT_EQ(board.Slot(0).MarkerAlpha(), 1.0f);
    // The closed extra slot stays hidden.
    EXPECT_FLOAT_EQ(board.Slot(5).MarkerAlpha(), 0.0f);
}

// At time scale 0 a full second of frames passes without any game time, so the tower stays down.
// At half speed each frame counts for 1/240 s, and 25 of them pass the 0.1 s mark.
TEST_F(WaveFixture, TheWaveReturnRunsOnGameTime) {
    board.Kill(*player);
    board.battle.Time.SetTimeScale(0.0f);
    board.events.FinishWave.Raise(false);
    board.Frames(120);
    EXPECT_FALSE(player->IsActive());
    board.battle.Time.SetTimeScale(0.5f);
    board.Frames(25); // 0.104 s of game time
    EXPECT_TRUE(player->IsActive());
}

// The Royal tower shares the fall and return of row towers but has two volumes, one per row, that
// switch together. Its death is also reported by an event of its own that carries the killer.
TEST_F(WaveFixture, TheRoyalTowerFallsAndComesBack) {
    RoyalTowerSlot& slot = board.holder->GetRoyalTowerSlot();
    Tower* royal = board.holder->RoyalTower();
    ASSERT_NE(royal, nullptr);
    EXPECT_EQ(slot.Type(), SlotTypes::Royal);
    EXPECT_FALSE(slot.IsFree());
    EXPECT_EQ(royal->Level(), 0);
    EXPECT_FALSE(royal->IsBotTower());
    EXPECT_FALSE(royal->GetItem()->IsBotItem);
    EXPECT_EQ(royal->Health(), 20);
    // One volume on each row's path, both on from the start.
    const Engine::TriggerVolume* onPlayer = slot.Collider(&board.holder->GetTriggerSpace(false));
    // The slot has a volume in each row's space, so the space has to be named to get the right
    // one.
    const Engine::TriggerVolume* onBot = slot.Collider(&board.holder->GetTriggerSpace(true));
    ASSERT_NE(onPlayer, nullptr);
    ASSERT_NE(onBot, nullptr);
    EXPECT_FLOAT_EQ(onPlayer->Center(), 33.0f);
    EXPECT_FLOAT_EQ(onBot->Center(), 34.0f);
    EXPECT_TRUE(onPlayer->Enabled() && onBot->Enabled());

    std::vector<CombatCharacter*> fallen;
    auto sub = slot.OnRoyalTowerDeath.Subscribe([&](CombatCharacter* enemy) { fallen.push_back(enemy); });
    // A row tower's death is not the Royal tower's.
    board.Kill(*player);
    EXPECT_TRUE(fallen.empty());

    Testing::TestCharacter enemy({.Base = 5, .Attack = 100});
    royal->Fight(enemy);
    ASSERT_EQ(fallen.size(), 1u);
    // The event passes the very character that struck, compared by address.
    EXPECT_EQ(fallen[0], &enemy);
    EXPECT_FALSE(royal->IsActive());
    EXPECT_FALSE(onPlayer->Enabled() || onBot->Enabled());

    board.events.FinishWave.Raise(false);
    // Thirteen frames are about 0.108 s, past the delay, so the tower is back with full health.
    board.Frames(13);
    EXPECT_TRUE(royal->IsActive());
    EXPECT_EQ(royal->Health(), 20);
    EXPECT_TRUE(onPlayer->Enabled() && onBot->Enabled());
}

// Absorption takes a tower off the board for good, while a death alone leaves it in place. The
// tower is killed first, so the slot must also give up one that has already fallen.
TEST_F(WaveFixture, AnAbsorbedTowerLeavesItsSlotAndIsFreedAfterTheEvent) {
    auto* neighbour = board.Place(*paladin, 1);
    // A listener after the slots still gets a live tower.
    int healthSeenLater = -1;
    board.Kill(*neighbour);
    // Reads the tower while the event is still being raised, which works only if the slots put off
    // freeing it until a later frame.
    auto late = board.events.AbsorptTower.Subscribe([&](Tower& t) { healthSeenLater = t.BaseHealth(); });
    board.events.AbsorptTower.Raise(*neighbour);

    EXPECT_EQ(healthSeenLater, 20);
    EXPECT_TRUE(board.Slot(1).IsFree());
    EXPECT_EQ(board.Slot(0).GetTower(), player);
    EXPECT_FALSE(board.Slot(2, true).IsFree());
    // Slot 1 was the sole neighbour of slot 0. A dead tower would still be listed here; an
    // absorbed one is not.
    EXPECT_TRUE(board.holder->GetNeighbourTowersOfType(*player, {}, true, false).empty());
    // The Royal tower is never taken off the board.
    board.events.AbsorptTower.Raise(*board.holder->RoyalTower());
    EXPECT_EQ(board.holder->GetRoyalTowerSlot().GetTower(), board.holder->RoyalTower());
    board.Frames(2);
    EXPECT_EQ(board.holder->Board().PendingRemovals(), 0u);
    // Nothing comes back at the wave return.
    board.events.FinishWave.Raise(true);
    // The return has had time to run, so a tower still remembered by slot 1 would have shown up
    // again.
    board.Frames(13);
    EXPECT_TRUE(board.Slot(1).IsFree());
}

// Each side has its own event for slot 5, and raising one must leave the other row closed.
TEST_F(LevelSlotFixture, TheExtraSlotOpensByEachSidesUpgrade) {
    LevelSlot& playerExtra = board.Slot(5);
    LevelSlot& botExtra = board.Slot(5, true);
    for (LevelSlot* s : {&playerExtra, &botExtra}) {
        EXPECT_FALSE(s->IsOpen());
        EXPECT_FALSE(s->IsReadyToSetup(chest->Config));
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(board.Slot(i).IsOpen());

    board.events.AddExtraLevelSlot.Raise();
    EXPECT_TRUE(playerExtra.IsOpen());
    EXPECT_FALSE(botExtra.IsOpen());
    EXPECT_TRUE(playerExtra.IsReadyToSetup(chest->Config));
    board.events.BotAddExtraLevelSlot.Raise();
    EXPECT_TRUE(botExtra.IsOpen());
}

// Enabling one slot closes the others of that row, apart from the extra slot, which keeps its
// state. The states are written as one character per slot, so "--o---" means that only slot 2 is
// open.
TEST_F(LevelSlotFixture, TheTutorialEnablesSlotsButNeverTheExtraOne) {
    board.holder->EnableLevelSlotAtIndex(2, false);
    std::string open;
    for (LevelSlot* s : board.holder->GetActualTowers(false))
        open += s->IsOpen() ? 'o' : '-';
    EXPECT_EQ(open, "--o---");
    board.holder->OnOpenExtraTowerSlot();
    // Slot 2 closes again and slot 0 opens, while slot 5 stays open from the call before.
    board.holder->EnableLevelSlotAtIndex(0, false);
    open.clear();
    for (LevelSlot* s : board.holder->GetActualTowers(false))
        open += s->IsOpen() ? 'o' : '-';
    EXPECT_EQ(open, "o----o"); // the extra slot is left as it was
    board.holder->EnableLevelSlots(false);
    open.clear();
    for (LevelSlot* s : board.holder->GetActualTowers(false))
        open += s->IsOpen() ? 'o' : '-';
    EXPECT_EQ(open, "oooooo");
    // The bot's row is untouched by the player's calls.
    EXPECT_FALSE(board.Slot(5, true).IsOpen());
    // The index applies to the named row alone: the bot's slot 3 closes while the player's slot 3
    // stays open.
    board.holder->EnableLevelSlotAtIndex(4, true);
    EXPECT_TRUE(board.Slot(4, true).IsOpen());
    EXPECT_FALSE(board.Slot(3, true).IsOpen());
    EXPECT_TRUE(board.Slot(3).IsOpen());
}

// Showing the highlight twice must not enlarge the slot twice: the scale settles at 1.25. Hiding
// clears the flag at once, but the scale needs frames to get back to 1.
TEST_F(LevelSlotFixture, HighlightGrowsOnceAndTheShopHidesIt) {
    LevelSlot& slot = board.Slot(0);
    slot.ShowClosestHighlight();
    slot.ShowClosestHighlight();
    board.Frames(60);
    EXPECT_FLOAT_EQ(slot.Scale(), 1.25f);
    board.events.HideHighlight.Raise();
    EXPECT_FALSE(slot.IsClosestHighlighted());
    board.Frames(60);
    EXPECT_FLOAT_EQ(slot.Scale(), 1.0f);
    // Placing a card ends the highlight too.
    slot.ShowClosestHighlight();
    board.Place(*chest, 0);
    EXPECT_FALSE(slot.IsClosestHighlighted());
}

// While inactive, the slot misses the fight button, its tower's death and the absorption, so it
// keeps its old state and its tower. Once active again, it answers the next wave end as usual.
TEST_F(LevelSlotFixture, AnInactiveSlotListensToNothing) {
    Tower* tower = board.Place(*chest, 0);
    LevelSlot& slot = board.Slot(0);
    slot.SetActive(false);
    board.battle.Events.FightButtonOnFightClick.Raise();
    EXPECT_FALSE(slot.IsFightMode());
    EXPECT_TRUE(board.Slot(1).IsFightMode());
    board.Kill(*tower);
    // The tower is dead, but the slot did not hear of it and leaves the volume on.
    EXPECT_TRUE(slot.IsColliderEnabled());
    board.events.AbsorptTower.Raise(*tower);
    EXPECT_EQ(slot.GetTower(), tower);
    // Must come before the wave end is raised, or the slot would miss that event too and the tower
    // would stay down.
    slot.SetActive(true);
    board.events.FinishWave.Raise(true);
    board.Frames(13);
    EXPECT_TRUE(tower->IsActive());
    EXPECT_EQ(tower->Health(), 20);
}

} // namespace
} // namespace Game
