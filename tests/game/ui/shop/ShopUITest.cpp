#include "engine/input/TouchScreen.h"
#include "game/match/PlayerAction.h"
#include "game/shop/Inventory.h"
#include "game/shop/upgrades/Upgrade.h"
#include "tests/game/ui/shop/ShopTestSupport.h"

#include <utility>
#include <vector>

namespace {

using namespace Game;
using namespace Game::Testing;
using Entry = ShopScreenTest::Entry;
using Game::UI::ItemUI;

// --- The layout: every open board slot takes a card dropped on it, and only that slot.

TEST_F(ShopScreenTest, ACardDroppedOnEachBoardSlotLandsOnThatSlot) {
    Build(100.0f);
    const float shopTop = Shop->ShopSlotPosition(0).Y + 130.0f;
    for (int slot = 0; slot < Shop->BoardSlotCount(); ++slot) {
        if (!BoardSlot(slot).IsOpen())
            continue;
        SCOPED_TRACE(slot);
        const auto screen = Shop->BoardSlotScreenPosition(slot);
        ASSERT_TRUE(screen);
        EXPECT_GT(screen->Y, shopTop);
        EXPECT_LT(screen->Y, 1920.0f);
        Offer(TowerTypes::Chest);
        const float before = Tokens();
        Drag(0, BoardPoint(slot));
        Frames(40);
        EXPECT_FALSE(BoardSlot(slot).IsFree());
        for (int other = slot + 1; other < Shop->BoardSlotCount(); ++other)
            EXPECT_TRUE(BoardSlot(other).IsFree()) << other;
        EXPECT_FLOAT_EQ(Tokens(), before - 3.0f);
        EXPECT_EQ(Shop->CardAt(0), nullptr);
    }
}

// Drops that no board slot accepts return the card to the place it came from; the stock hears that
// the place was emptied at the lift and holds the card again.
struct ReturnCase {
    const char* Name;
    int Target; // 0: free shop slot 2; 1: between the board and the shop row; 2: a closed slot
};

class ShopReturns : public ShopScreenTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ShopReturns, TheCardGoesBackToItsShopSlot) {
    Build(50.0f);
    Offer(TowerTypes::Chest);
    auto* taken = Shop->CardAt(0);
    Engine::Vec2 target;
    switch (GetParam().Target) {
    case 0:
        target = Shop->ShopSlotPosition(2);
        break;
    case 1:
        target = OffBoardPoint();
        break;
    default:
        target = BoardPoint(Shop->BoardSlotCount() - 1);
        break; // the extra slot starts closed
    }
    Drag(0, target);
    Frames(40);
    EXPECT_EQ(Shop->CardAt(0), taken);
    EXPECT_EQ(Shop->CardAt(2), nullptr);
    EXPECT_EQ(PlacedBack, (std::vector<Entry>{{TowerTypes::Chest, 0}}));
    EXPECT_EQ(Cleared, (std::vector<Entry>{{TowerTypes::Chest, 0}}));
    EXPECT_FLOAT_EQ(Tokens(), 50.0f);
    for (int i = 0; i < Shop->BoardSlotCount(); ++i)
        EXPECT_TRUE(BoardSlot(i).IsFree());
    EXPECT_NEAR(taken->Position().X, Shop->ShopSlotPosition(0).X, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Drops, ShopReturns,
                         ::testing::Values(ReturnCase{"OnAFreeShopSlot", 0}, ReturnCase{"OffTheBoard", 1},
                                           ReturnCase{"OnAClosedSlot", 2}),
                         [](const ::testing::TestParamInfo<ReturnCase>& c) {
                             return std::string(c.param.Name);
                         });

TEST_F(ShopScreenTest, ADropInRangeOfAFreeShopSlotAndAReadyBoardSlotReturnsToTheShop) {
    // A shop row laid across the board, with free shop slot 1 right on board slot 2.
    UI::ShopScreenLayout screen;
    const Engine::Vec3 board = StartCamera().WorldToScreenPoint(Layout->PlayerRow.Slots[2].Position);
    screen.ShopRowY = board.Y;
    screen.ShopSlotSpacing = 540.0f - board.X;
    screen.ShopSlotSize = {60.0f, 60.0f};
    screen.CardSize = {60.0f, 60.0f};
    Build(50.0f, screen);
    ASSERT_NEAR(Shop->ShopSlotPosition(1).X, BoardPoint(2).X, 0.5f);
    Offer(TowerTypes::Chest);
    ASSERT_TRUE(BoardSlot(2).IsReadyToSetup(*Config->GetTowerOfType(TowerTypes::Chest)));
    Drag(0, BoardPoint(2));
    Frames(40);
    EXPECT_NE(Shop->CardAt(0), nullptr);
    EXPECT_EQ(Shop->CardAt(1), nullptr);
    EXPECT_TRUE(BoardSlot(2).IsFree());
    EXPECT_FLOAT_EQ(Tokens(), 50.0f);
    EXPECT_EQ(PlacedBack, (std::vector<Entry>{{TowerTypes::Chest, 0}}));
}

// --- Merges, the free card and the sell card.

TEST_F(ShopScreenTest, AMergeGivesExperienceAndChargesThePriceButNotOnAMaxedTower) {
    Build(100.0f);
    Offer(TowerTypes::Monk);
    Offer(TowerTypes::Monk);
    Drag(0, BoardPoint(1));
    Frames(40);
    Tower* tower = BoardSlot(1).GetTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_FLOAT_EQ(Tokens(), 95.0f);
    const int expBefore = tower->GetItem()->Exp + tower->GetItem()->Level * 1000;
    Drag(1, BoardPoint(1));
    Frames(40);
    EXPECT_EQ(BoardSlot(1).GetTower(), tower);
    EXPECT_GT(tower->GetItem()->Exp + tower->GetItem()->Level * 1000, expBefore);
    EXPECT_FLOAT_EQ(Tokens(), 90.0f);
    EXPECT_EQ(Cleared, (std::vector<Entry>{{TowerTypes::Monk, 0}, {TowerTypes::Monk, 1}}));

    // At its maximum level the same card comes back and costs nothing.
    tower->GetItem()->Level = static_cast<int>(tower->GetItem()->Config->Upgrades.size());
    ASSERT_TRUE(tower->GetItem()->IsOnMaxLevel());
    Offer(TowerTypes::Monk);
    Drag(0, BoardPoint(1));
    Frames(40);
    EXPECT_NE(Shop->CardAt(0), nullptr);
    EXPECT_FLOAT_EQ(Tokens(), 90.0f);
}

TEST_F(ShopScreenTest, AFreeCardShowsFreeAndPlacesWithoutPaying) {
    Build(20.0f);
    // The upgrade is taken before the next fill, as the round runs.
    const Upgrade discount{UpgradeKind::Discount, 1.0f};
    Upgrades->Upgrade(&discount, "discount");
    ASSERT_TRUE(Upgrades->HasFreeCard());
    Offer(TowerTypes::Monk);
    Offer(TowerTypes::Chest);
    EXPECT_EQ(Shop->CardAt(0)->PriceText(), "FREE");
    EXPECT_EQ(Shop->CardAt(1)->PriceText(), "FREE");
    Drag(0, BoardPoint(0));
    Frames(40);
    EXPECT_FALSE(BoardSlot(0).IsFree());
    EXPECT_FLOAT_EQ(Tokens(), 20.0f);
    EXPECT_FALSE(Upgrades->HasFreeCard());
    EXPECT_EQ(Shop->CardAt(1)->PriceText(), "3");
}

TEST_F(ShopScreenTest, ASellCardOnlyTakesAnOccupiedSlot) {
    Build(30.0f);
    Offer(TowerTypes::Chest);
    Offer(TowerTypes::Selling);
    Drag(0, BoardPoint(0));
    Frames(40);
    ASSERT_FALSE(BoardSlot(0).IsFree());
    const float afterBuy = Tokens();

    // Over an empty slot it comes back.
    Drag(1, BoardPoint(2));
    Frames(40);
    ASSERT_NE(Shop->CardAt(1), nullptr);
    EXPECT_TRUE(Shop->CardAt(1)->IsSelling());
    EXPECT_FLOAT_EQ(Tokens(), afterBuy);

    // Over the tower it sells it and is paid for.
    const float beforeSale = Tokens();
    Drag(1, BoardPoint(0));
    EXPECT_TRUE(BoardSlot(0).IsFree());
    Frames(40);
    EXPECT_EQ(Shop->CardAt(1), nullptr);
    EXPECT_FLOAT_EQ(Tokens(), beforeSale - 1.0f);
    EXPECT_EQ(Cleared.back(), (Entry{TowerTypes::Selling, 1}));
    EXPECT_FALSE(Shop->IsReadyToFight());
    EXPECT_FALSE(Shop->GetFightButton().TakesInput());
}

TEST_F(ShopScreenTest, ASaleByActionTakesOnlyATowerAndIsPaidLikeADrop) {
    Build(30.0f);
    Offer(TowerTypes::Chest);
    Offer(TowerTypes::Selling);
    Frames(30);
    const PlayerActionTargets targets{.Shop = Shop.get()};
    ASSERT_EQ(ExecuteAction(PlayerAction::PlaceCard(0, 0), targets), ActionRefusal::None);
    Frames(40);
    ASSERT_FALSE(BoardSlot(0).IsFree());
    const float beforeSale = Tokens();
    const std::vector<std::pair<PlayerAction, ActionRefusal>> refused = {
        {PlayerAction::PlaceCard(1, 0), ActionRefusal::SaleCardNotPlaced},
        {PlayerAction::SellCard(1, 2), ActionRefusal::SlotRefusesCard},
        {PlayerAction::SellCard(0, 0), ActionRefusal::NoCardInSlot},
    };
    for (const auto& [action, expected] : refused)
        EXPECT_EQ(ExecuteAction(action, targets), expected) << ActionRefusalText(expected);
    EXPECT_FLOAT_EQ(Tokens(), beforeSale);
    ASSERT_NE(Shop->CardAt(1), nullptr);

    ASSERT_EQ(ExecuteAction(PlayerAction::SellCard(1, 0), targets), ActionRefusal::None);
    EXPECT_TRUE(BoardSlot(0).IsFree());
    EXPECT_FLOAT_EQ(Tokens(), beforeSale - 1.0f);
    EXPECT_EQ(Cleared.back(), (Entry{TowerTypes::Selling, 1}));
    Frames(40);
    EXPECT_EQ(Shop->CardAt(1), nullptr);
    EXPECT_TRUE(Shop->Cards().empty()) << "the sold card is used up";
}

// --- Press, tap and affordability.

TEST_F(ShopScreenTest, ATapOpensTheInfoPanelAndDoesNotMoveTheCard) {
    Build(20.0f);
    Offer(TowerTypes::Paladin);
    Frames(30);
    ItemUI* card = Shop->CardAt(0);
    const Engine::Vec2 at = card->Position();
    Shop->PointerDown(at);
    Frames(3); // well before DelayToStartDrag
    Shop->PointerUp(at);
    Frames(30);
    EXPECT_EQ(Shop->CardAt(0), card);
    EXPECT_FALSE(card->IsDraggingActive());
    EXPECT_EQ(card->Position(), at);
    ASSERT_TRUE(Shop->InfoPanel().IsShown());
    EXPECT_EQ(Shop->InfoPanel().Name(), Config->GetTowerOfType(TowerTypes::Paladin)->Name);
    // Raised by HeightOffset, its foot where a panel with every effect line has it.
    const auto& info = Shop->InfoPanel();
    EXPECT_FLOAT_EQ(info.Bounds().Min.Y, at.Y + info.HeightOffset - info.FullSize().Y * 0.5f);
}

TEST_F(ShopScreenTest, ARerollByActionClosesTheInfoPanelAsATapOnTheButtonWould) {
    Build(20.0f);
    Offer(TowerTypes::Paladin);
    Frames(30);
    const Engine::Vec2 at = Shop->CardAt(0)->Position();
    Shop->PointerDown(at);
    Frames(3);
    Shop->PointerUp(at);
    Frames(30);
    ASSERT_TRUE(Shop->InfoPanel().IsShown());
    ASSERT_EQ(ExecuteAction(PlayerAction::Reroll(), {.Shop = Shop.get()}), ActionRefusal::None);
    EXPECT_FALSE(Shop->InfoPanel().IsShown()) << "the panel told of a card that is gone";
    EXPECT_EQ(Shop->CardAt(0), nullptr);
}

TEST_F(ShopScreenTest, ACardThePlayerCannotAffordCannotBeLifted) {
    Build(4.0f);
    Offer(TowerTypes::Monk); // 5 tokens
    Frames(30);
    ItemUI* card = Shop->CardAt(0);
    EXPECT_FALSE(Shop->CanBuy(0));
    EXPECT_FLOAT_EQ(card->Alpha(), card->NonInteractableAlpha);
    Drag(0, BoardPoint(0));
    EXPECT_FALSE(card->IsDraggingActive());
    EXPECT_TRUE(BoardSlot(0).IsFree());
    SetTokens(5.0f);
    EXPECT_TRUE(Shop->CanBuy(0));
    EXPECT_FLOAT_EQ(card->Alpha(), 1.0f);
}

// --- Reroll.

TEST_F(ShopScreenTest, ARerollPaysClearsTheRowAndLocksForItsCooldownOnRealTime) {
    Build(10.0f);
    Offer(TowerTypes::Chest);
    Offer(TowerTypes::Monk);
    int rerolls = 0;
    int chameleonHeard = 0;
    subs.Add(Shop->OnReroll.Subscribe([&] {
        ++rerolls;
        EXPECT_EQ(Cleared.size(), 2u); // the places are emptied before the refill
    }));
    subs.Add(B->RosterEvents.RerollButtonOnRerollClick.Subscribe([&] { ++chameleonHeard; }));
    Frames(30);
    B->Time.SetTimeScale(0.1f);
    const Engine::Vec2 button = Shop->GetRerollButton().Position();
    Shop->PointerDown(button);
    Shop->PointerUp(button);
    EXPECT_EQ(rerolls, 1);
    EXPECT_EQ(chameleonHeard, 1);
    EXPECT_FLOAT_EQ(Tokens(), 8.0f);
    EXPECT_EQ(Cleared, (std::vector<Entry>{{TowerTypes::Chest, 0}, {TowerTypes::Monk, 1}}));
    EXPECT_EQ(Shop->CardAt(0), nullptr);
    // Locked: a second press does nothing until 0.5 s of real time have passed.
    Shop->PointerDown(button);
    Shop->PointerUp(button);
    EXPECT_EQ(rerolls, 1);
    Frames(66);
    EXPECT_TRUE(Shop->GetRerollButton().TakesInput());
    Shop->PointerDown(button);
    Shop->PointerUp(button);
    EXPECT_EQ(rerolls, 2);
    EXPECT_FLOAT_EQ(Tokens(), 6.0f);

    // Without enough tokens nothing happens.
    Frames(66);
    SetTokens(1.0f);
    Shop->PointerDown(button);
    Shop->PointerUp(button);
    EXPECT_EQ(rerolls, 2);
    EXPECT_FLOAT_EQ(Tokens(), 1.0f);
}

// --- The fight button.

TEST_F(ShopScreenTest, TheFightButtonIsReadyOnlyWithATowerAndItsClickHidesTheShop) {
    Build(20.0f);
    const Engine::Vec2 button = Shop->GetFightButton().Position();
    Shop->PointerDown(button);
    Shop->PointerUp(button);
    EXPECT_EQ(FightClicks, 0);
    Offer(TowerTypes::Chest);
    Drag(0, BoardPoint(0), false);
    // While a card is dragged neither button takes input.
    EXPECT_FALSE(Shop->GetRerollButton().TakesInput());
    EXPECT_FALSE(Shop->GetFightButton().TakesInput());
    Shop->PointerUp(Shop->PointerPosition());
    Frames(2);
    EXPECT_TRUE(Shop->GetRerollButton().TakesInput());
    ASSERT_TRUE(Shop->GetFightButton().TakesInput());
    Shop->PointerDown(button);
    Shop->PointerUp(button);
    EXPECT_EQ(FightClicks, 1);
    EXPECT_FALSE(Shop->IsShown());
}

// A tower set up on the row without a drag (a scripted board, the designers' sandbox) readies the
// button too, so the fight action takes it.
TEST_F(ShopScreenTest, TheFightButtonFollowsTheRowWhateverSetTheTowerUp) {
    Build(20.0f);
    ASSERT_FALSE(Shop->GetFightButton().TakesInput());
    Item item(B->Context, *Config->GetTowerOfType(TowerTypes::Ladder), false);
    ASSERT_TRUE(BoardSlot(2).TryToSetupItem(item, false));
    EXPECT_TRUE(Shop->GetFightButton().TakesInput());
    EXPECT_EQ(CheckAction(PlayerAction::Fight(), {.Shop = Shop.get()}), ActionRefusal::None);
}

TEST_F(ShopScreenTest, TheShopTimeRunningOutClicksFightFirstThenDropsTheDraggedCard) {
    Build(20.0f);
    Offer(TowerTypes::Chest);
    std::vector<std::string> order;
    subs.Add(B->Events.FightButtonOnFightClick.Subscribe([&] { order.push_back("fight"); }));
    subs.Add(Shop->ItemEvents.OnFinishDraggingItem.Subscribe([&](ItemUI&) { order.push_back("drop"); }));
    Drag(0, BoardPoint(3), false);
    ASSERT_NE(Shop->DraggedCard(), nullptr);
    B->Timer->OnPassTimer.Raise(GameModeTypes::Shop);
    EXPECT_EQ(order, (std::vector<std::string>{"fight", "drop"}));
    EXPECT_FALSE(BoardSlot(3).IsFree());
    // The finger lifts later: nothing more happens, and a second expiry clicks nothing.
    Shop->PointerUp(Shop->PointerPosition());
    Frames(5);
    B->Timer->OnPassTimer.Raise(GameModeTypes::Shop);
    EXPECT_EQ(FightClicks, 1);
}

// --- What the label over a held card reads from: the level a merge reaches, what a sale hands out.

TEST_F(ShopScreenTest, TheDropPreviewTellsTheLevelAMergeReachesAndWhatASaleHandsTheRow) {
    Build(100.0f);
    Offer(TowerTypes::Monk);
    Drag(0, BoardPoint(1));
    Frames(40);
    const Tower* monk = BoardSlot(1).GetTower();
    ASSERT_NE(monk, nullptr);
    // Each merge gives 5 experience; the steps cost 5, then 10.
    struct Step {
        int Before, After;
    };
    for (const Step step : {Step{0, 1}, Step{1, 1}, Step{1, 2}}) {
        SCOPED_TRACE(step.Before * 10 + step.After);
        Offer(TowerTypes::Monk);
        Drag(0, BoardPoint(1), false);
        const UI::DropPreview drop = Shop->PreviewDrop();
        EXPECT_EQ(drop.Kind, UI::DropKind::Merge);
        EXPECT_EQ(drop.Exp, 5);
        EXPECT_EQ(drop.LevelBefore, step.Before);
        EXPECT_EQ(drop.LevelAfter, step.After);
        Shop->PointerUp(Shop->PointerPosition());
        Frames(40);
        EXPECT_EQ(monk->Level(), step.After) << "the drop did what the preview said";
    }

    // A Cast Iron tower sold hands every other tower of the row, the Royal one included, a share.
    Offer(TowerTypes::CastIron);
    Drag(0, BoardPoint(2));
    Frames(40);
    Offer(TowerTypes::Chest);
    Drag(0, BoardPoint(0));
    Frames(40);
    const Tower* chest = BoardSlot(0).GetTower();
    const Tower* royal = B->Board->RoyalTower();
    ASSERT_NE(chest, nullptr);
    const int chestHp = chest->Health(), chestAtk = chest->Attack(), royalHp = royal->Health();
    Offer(TowerTypes::Selling);
    Drag(0, BoardPoint(2), false);
    const UI::DropPreview sale = Shop->PreviewDrop();
    EXPECT_EQ(sale.Kind, UI::DropKind::Sell);
    EXPECT_EQ(sale.SellTowers, 3);
    EXPECT_GT(sale.SellHealth, 0);
    EXPECT_GT(sale.SellAttack, 0);
    Shop->PointerUp(Shop->PointerPosition());
    Frames(40);
    ASSERT_TRUE(BoardSlot(2).IsFree());
    EXPECT_EQ(chest->Health(), chestHp + sale.SellHealth);
    EXPECT_EQ(chest->Attack(), chestAtk + sale.SellAttack);
    EXPECT_EQ(royal->Health(), royalHp + sale.SellHealth);

    // Any other tower leaves nothing behind.
    Offer(TowerTypes::Selling);
    Drag(0, BoardPoint(0), false);
    EXPECT_EQ(Shop->PreviewDrop().Kind, UI::DropKind::Sell);
    EXPECT_EQ(Shop->PreviewDrop().SellTowers, 0);
    Shop->PointerUp(Shop->PointerPosition());
}

// --- Cards arriving while one is held: the real stock refills the row card by card.

struct ShopWithStock : ShopScreenTest {
    void BuildWithStock(float tokens) {
        Build(tokens);
        Stock = std::make_unique<Inventory>(
            B->Context, *Config, Save, [] { return false; },
            InventoryEventSources{Shop->OnClearInventorySlot, Shop->OnPlaceInInventory, Shop->OnReroll,
                                  B->LevelOnFinishWave, Upgrades->OnNextAddTowersNeedToAddEpic,
                                  B->HeroUpgradeOnHide});
        Stock->SetActive(true);
        subs.Add(Stock->OnAddItem.Subscribe([this](const Item& item) { InventoryOnAddItem.Raise(item); }));
    }
    // Every card the screen holds is in exactly one place, and the stock's places are the screen's.
    void ExpectEveryCardInOnePlace() const {
        for (const ItemUI* card : Shop->Cards()) {
            int places = card == Shop->DraggedCard() || card->IsHidden() ? 1 : 0;
            for (int i = 0; i < Shop->ShopSlotCount(); ++i)
                places += Shop->CardAt(i) == card ? 1 : 0;
            EXPECT_EQ(places, 1) << card->Name();
        }
        for (int i = 0; i < Shop->ShopSlotCount(); ++i) {
            const ItemUI* card = Shop->CardAt(i);
            EXPECT_EQ(Stock->InventoryItems()[static_cast<std::size_t>(i)],
                      card ? card->GetItem().Config : nullptr)
                << "place " << i;
        }
    }
    std::unique_ptr<Inventory> Stock;
};

TEST_F(ShopWithStock, ACardHeldThroughARefillGoesToAFreeSlotAndNoCardIsLeftOver) {
    BuildWithStock(50.0f);
    Stock->FillShop();
    Frames(120);
    ASSERT_EQ(Shop->Cards().size(), 5u);

    // The reroll empties the row; its first card comes at once, the others 0.2 s apart.
    const Engine::Vec2 reroll = Shop->GetRerollButton().Position();
    Shop->PointerDown(reroll);
    Shop->PointerUp(reroll);
    Frames(30);
    ItemUI* held = Shop->CardAt(0);
    ASSERT_NE(held, nullptr);
    Shop->PointerDown(held->Position());
    Frames(20);
    ASSERT_EQ(Shop->DraggedCard(), held);
    // A card of the fill takes the slot the held one left.
    Shop->PointerMove(Shop->PointerTargetForCard(OffBoardPoint()));
    Frames(120);
    EXPECT_NE(Shop->CardAt(0), nullptr);
    EXPECT_NE(Shop->CardAt(0), held);
    ExpectEveryCardInOnePlace();

    Shop->PointerUp(Shop->PointerPosition());
    Frames(40);
    EXPECT_EQ(Shop->DraggedCard(), nullptr);
    EXPECT_EQ(Shop->Cards().size(), 5u);
    EXPECT_EQ(Shop->CardAt(4), held) << "the first free slot";
    ExpectEveryCardInOnePlace();

    // A clear leaves nothing behind: not a card in a slot, nor one fading out, nor one held.
    Drag(1, BoardPoint(0));
    const auto fading = Shop->Cards();
    ASSERT_TRUE(std::any_of(fading.begin(), fading.end(), [](const ItemUI* c) { return c->IsHidden(); }));
    Drag(2, OffBoardPoint(), false);
    ASSERT_NE(Shop->DraggedCard(), nullptr);
    Shop->ClearShopSlots();
    EXPECT_TRUE(Shop->Cards().empty());
    EXPECT_EQ(Shop->DraggedCard(), nullptr);
    EXPECT_TRUE(Shop->GetRerollButton().TakesInput());
    for (int i = 0; i < Shop->ShopSlotCount(); ++i)
        EXPECT_EQ(Shop->CardAt(i), nullptr);
    Frames(60);
    EXPECT_TRUE(Shop->Cards().empty());
}

TEST_F(ShopWithStock, ACardWithNoFreeSlotLeftFadesOutInsteadOfCoveringAnother) {
    BuildWithStock(50.0f);
    Stock->FillShop();
    Frames(120);
    ItemUI* held = Shop->CardAt(2);
    Drag(2, OffBoardPoint(), false);
    // A card arriving on a full row would not show; one more than the row holds takes the held card's slot.
    Stock->AddRandomWeapon();
    ASSERT_NE(Shop->CardAt(2), nullptr);
    Shop->PointerUp(Shop->PointerPosition());
    Frames(2);
    EXPECT_TRUE(held->IsHidden());
    ExpectEveryCardInOnePlace();
    Frames(60);
    EXPECT_EQ(Shop->Cards().size(), 5u);
    ExpectEveryCardInOnePlace();
}

// --- The mouse and the finger.

struct PointerCase {
    const char* Name;
    int Pointer;
    bool Mouse;
};

class ShopPointers : public ShopScreenTest, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(ShopPointers, AFingerHoldsTheCardAboveItAndTheMouseUnderIt) {
    const PointerCase& c = GetParam();
    Build(50.0f);
    Offer(TowerTypes::Chest);
    Frames(30);
    Shop->PointerDown(Shop->CardAt(0)->Position(), c.Pointer);
    Frames(20);
    const Engine::Vec2 pointer = OffBoardPoint();
    Shop->PointerMove(pointer, c.Pointer);
    Frames(150);
    EXPECT_EQ(Shop->PointerIsMouse(), c.Mouse);
    const float above = c.Mouse ? 0.0f : Config->DragNDropSettings.OffsetOnDragByYPercent * 1920.0f;
    ASSERT_NE(Shop->DraggedCard(), nullptr);
    EXPECT_NEAR(Shop->DraggedCard()->Position().X, pointer.X, 1.0f);
    EXPECT_NEAR(Shop->DraggedCard()->Position().Y, pointer.Y + above, 1.0f);
    Shop->PointerUp(pointer, c.Pointer);
    Frames(40);

    // Aimed as the pointer kind needs, every drop lands on the slot it was aimed at.
    for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        Offer(TowerTypes::Chest);
        const int card = Shop->CardAt(0) ? 1 : 0;
        Drag(card, BoardPoint(slot), true, c.Pointer);
        Frames(40);
        EXPECT_FALSE(BoardSlot(slot).IsFree());
        EXPECT_TRUE(BoardSlot(slot + 1).IsFree());
    }
}

TEST_F(ShopScreenTest, AnotherPointerPressedDuringADragKeepsTheHeldCardsKind) {
    Build(50.0f);
    Offer(TowerTypes::Chest);
    Drag(0, OffBoardPoint(), false);
    ASSERT_NE(Shop->DraggedCard(), nullptr);
    const Engine::Vec2 elsewhere = OffBoardPoint() + Engine::Vec2{300.0f, 0.0f};
    Shop->PointerDown(elsewhere, Engine::TouchScreen::MouseFingerId);
    EXPECT_FALSE(Shop->PointerIsMouse());
    Shop->PointerUp(elsewhere, Engine::TouchScreen::MouseFingerId);
    Shop->PointerUp(Shop->PointerPosition());
    Frames(40);
    Shop->PointerDown(elsewhere, Engine::TouchScreen::MouseFingerId);
    EXPECT_TRUE(Shop->PointerIsMouse()) << "with no card held the next press sets the kind";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShopPointers,
                         ::testing::Values(PointerCase{"Finger", 0, false},
                                           PointerCase{"Mouse", Engine::TouchScreen::MouseFingerId, true}),
                         [](const ::testing::TestParamInfo<PointerCase>& c) {
                             return std::string(c.param.Name);
                         });

} // namespace

// --- What a held card would do: the slot it lights and the verdict the view shows.

struct PreviewCase {
    const char* Name;
    TowerTypes Card;
    // Towers placed first, by board slot.
    std::vector<std::pair<int, TowerTypes>> Board;
    // Where the card is held: a board slot, or -1 for a point off the board.
    int Over;
    UI::DropKind Kind;
};

class ShopDropPreview : public ShopScreenTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ShopDropPreview, NamesTheSlotAndWhatTheDropDoes) {
    const PreviewCase& c = GetParam();
    Build(100.0f);
    for (const auto& [slot, type] : c.Board) {
        Offer(type);
        Drag(0, BoardPoint(slot));
        Frames(40);
        ASSERT_FALSE(BoardSlot(slot).IsFree());
    }
    EXPECT_EQ(Shop->PreviewDrop().Kind, UI::DropKind::None) << "nothing is held";
    Offer(c.Card);
    Drag(0, c.Over >= 0 ? BoardPoint(c.Over) : OffBoardPoint(), false);
    const UI::DropPreview drop = Shop->PreviewDrop();
    EXPECT_EQ(drop.Kind, c.Kind);
    const bool lands = c.Kind != UI::DropKind::None;
    EXPECT_EQ(drop.BoardIndex, lands ? c.Over : -1);
    EXPECT_EQ(drop.Slot, lands ? &BoardSlot(c.Over) : nullptr);
    // The lit slot is the one the board highlights as closest, and only while it is held.
    if (lands) {
        EXPECT_TRUE(BoardSlot(c.Over).IsClosestHighlighted());
    }
    const int towersBefore = static_cast<int>(c.Board.size());
    Shop->PointerUp(Shop->PointerPosition());
    Frames(40);
    EXPECT_EQ(Shop->PreviewDrop().Kind, UI::DropKind::None);
    for (int i = 0; i < Shop->BoardSlotCount(); ++i)
        EXPECT_FALSE(BoardSlot(i).IsClosestHighlighted()) << i;
    // The verdict was the truth: the drop did what it said.
    int towers = 0;
    for (int i = 0; i < Shop->BoardSlotCount(); ++i)
        towers += BoardSlot(i).IsFree() ? 0 : 1;
    switch (c.Kind) {
    case UI::DropKind::Place:
        EXPECT_EQ(towers, towersBefore + 1);
        EXPECT_EQ(BoardSlot(c.Over).GetTower()->Type(), c.Card);
        break;
    case UI::DropKind::Merge:
        EXPECT_EQ(towers, towersBefore);
        EXPECT_GT(BoardSlot(c.Over).GetTower()->GetItem()->Exp + BoardSlot(c.Over).GetTower()->Level(), 0);
        break;
    case UI::DropKind::Sell:
        EXPECT_EQ(towers, towersBefore - 1);
        EXPECT_TRUE(BoardSlot(c.Over).IsFree());
        break;
    case UI::DropKind::None:
        EXPECT_EQ(towers, towersBefore);
        EXPECT_NE(Shop->CardAt(0), nullptr) << "the card went back to its shop slot";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drops, ShopDropPreview,
    ::testing::Values(
        PreviewCase{"PlaceOnAnEmptySlot", TowerTypes::Chest, {}, 1, UI::DropKind::Place},
        PreviewCase{"MergeOnTheSameType", TowerTypes::Monk, {{2, TowerTypes::Monk}}, 2, UI::DropKind::Merge},
        PreviewCase{"SellOnATower", TowerTypes::Selling, {{0, TowerTypes::Chest}}, 0, UI::DropKind::Sell},
        PreviewCase{"NoneOnAnotherType", TowerTypes::Monk, {{1, TowerTypes::Chest}}, 1, UI::DropKind::None},
        PreviewCase{"NoneForASellOnAnEmptySlot", TowerTypes::Selling, {}, 1, UI::DropKind::None},
        PreviewCase{"NoneOutOfRange", TowerTypes::Chest, {}, -1, UI::DropKind::None}),
    [](const ::testing::TestParamInfo<PreviewCase>& c) { return std::string(c.param.Name); });

// --- Price states of the cards and the reroll button.

TEST_F(ShopScreenTest, CardsAndTheRerollShowAffordableUnaffordableOrLocked) {
    using UI::PriceState;
    Build(4.0f);
    Offer(TowerTypes::Chest); // 3 tokens
    Offer(TowerTypes::Monk);  // 5 tokens
    Frames(30);
    auto& reroll = Shop->GetRerollButton(); // 2 tokens
    struct Case {
        float Tokens;
        PriceState Chest, Monk, Reroll;
    };
    for (const Case c :
         {Case{4, PriceState::Affordable, PriceState::Unaffordable, PriceState::Affordable},
          Case{10, PriceState::Affordable, PriceState::Affordable, PriceState::Affordable},
          Case{1, PriceState::Unaffordable, PriceState::Unaffordable, PriceState::Unaffordable}}) {
        SCOPED_TRACE(c.Tokens);
        SetTokens(c.Tokens);
        EXPECT_EQ(Shop->CardAt(0)->State(), c.Chest);
        EXPECT_EQ(Shop->CardAt(1)->State(), c.Monk);
        EXPECT_EQ(reroll.State(), c.Reroll);
    }

    // Unavailable, not locked: a card the tutorial switched off, every card while the shop is closed,
    // the reroll while switched off. Locked: the reroll in its cooldown (counted down on real time).
    SetTokens(10.0f);
    Shop->DisableShopSlots(1);
    EXPECT_EQ(Shop->CardAt(0)->State(), PriceState::Unavailable);
    EXPECT_EQ(Shop->CardAt(1)->State(), PriceState::Affordable);
    Shop->EnableSlots();
    EXPECT_EQ(Shop->CardAt(0)->State(), PriceState::Affordable);

    Canvas.Tap(reroll.Position());
    EXPECT_EQ(reroll.State(), PriceState::Locked);
    EXPECT_FLOAT_EQ(reroll.CooldownLeft(), 0.5f);
    Frames(30);
    EXPECT_NEAR(reroll.CooldownLeft(), 0.25f, 0.01f);
    Frames(40);
    EXPECT_EQ(reroll.CooldownLeft(), 0.0f);
    EXPECT_EQ(reroll.State(), PriceState::Affordable);
    Shop->SetRerollBtnState(false);
    EXPECT_EQ(reroll.State(), PriceState::Unavailable);
    Shop->SetRerollBtnState(true);

    Offer(TowerTypes::Chest);
    Frames(30);
    Shop->HideShop();
    EXPECT_EQ(Shop->CardAt(0)->State(), PriceState::Unavailable);
}

TEST_F(ShopScreenTest, ATapOnAPlacedTowerOpensItsInfoAndTheNextPressClosesIt) {
    Build(50.0f);
    Offer(TowerTypes::Chest);
    Drag(0, BoardPoint(0));
    Frames(40);
    ASSERT_FALSE(BoardSlot(0).IsFree());
    auto& info = Shop->InfoPanel();
    struct Case {
        const char* Name;
        Engine::Vec2 Down, Up;
        bool Opens;
    };
    const Engine::Vec2 tower = BoardPoint(0);
    const Case cases[] = {
        {"tap on the tower", tower, tower, true},
        {"slide off the tower", tower, tower + Engine::Vec2{0, 120}, false},
        {"tap on an empty slot", BoardPoint(2), BoardPoint(2), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Shop->PointerDown(c.Down);
        Shop->PointerUp(c.Up);
        EXPECT_EQ(info.IsShown(), c.Opens);
        if (!c.Opens)
            continue;
        EXPECT_EQ(info.Name(), Config->GetTowerOfType(TowerTypes::Chest)->Name);
        EXPECT_EQ(info.LevelText(), "lvl.1");
        // Not before it has faded in; then any press closes it.
        Shop->PointerDown(OffBoardPoint());
        Shop->PointerUp(OffBoardPoint());
        EXPECT_TRUE(info.IsShown());
        Frames(30);
        Shop->PointerDown(OffBoardPoint());
        Shop->PointerUp(OffBoardPoint());
        EXPECT_FALSE(info.IsShown());
    }
}
