// The collection screen on the main menu of a whole application: tiles by parts and money, the rows
// and their locked tiles, the card popup with its upgrade paid, refused or at the end of the table,
// the attention answer, and the upgrade on the save file at once.
#include "game/ui/collection/CollectionUI.h"

#include "../../core/AppFixture.h"
#include "game/core/UIManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/ui/canvases/MainMenuCanvas.h"

#include <string>
#include <vector>

namespace Game {
namespace {

using Core::Currencies;
using CoreTests::Content;

// Walks the parameter list of one level. A type that is not listed gives 0, and if it were listed
// twice the last entry would win. The level is the stored number counted from 0, so the card shown
// as "Level 1" is asked for with 0, and it must lie inside the table.
int StatAt(const Card& card, int level, CardUpgradeParameterTypes type) {
    int value = 0;
    for (const auto& p : card.MetaLevelsData[static_cast<std::size_t>(level)].Parameters)
        if (p.Type == type)
            value = p.Value;
    return value;
}

// Open has to come first in a test that uses Tile or OpenPopup, because it is what fills in the
// menu and the screen they go through.
class CollectionScreenTest : public CoreTests::AppFixture {
protected:
    // The menu up, the given cards owned, then the collection shown in place of the battle page.
    void Open(const std::vector<std::pair<std::string, CardSaveData>>& cards, float soft) {
        Make();
        StartToMenu();
        SaveData& save = app->Save().Data();
        // An entry the save already has under the same key is replaced, the others stay as they
        // are.
        for (const auto& [key, entry] : cards)
            save.TowersCards[key] = entry;
        Core::CashManager& cash = app->Cash();
        // The purse need not be empty after the start, so only the difference is booked: with 100
        // held and 30 wanted, 70 is spent; with 10 held, 20 is added.
        const float have = cash.GetAmount(Currencies::SoftCurrency);
        if (have > soft)
            cash.SpendAndSave(have - soft, Currencies::SoftCurrency);
        else
            cash.AddAndSave(soft - have, Currencies::SoftCurrency);
        menu = app->UI().GetCanvas<UI::MainMenuCanvas>();
        // A failed ASSERT ends Open and not the test that called it, and it compiles only because
        // Open returns nothing.
        ASSERT_NE(menu, nullptr);
        screen = &UI::BuildCollectionCanvas(menu->Object(), *Content().Config);
        // The subscription is made before the screen is shown, so the answers given on showing are
        // recorded too.
        attention = screen->OnAttentionNeedChange.Subscribe([this](bool need) { answers.push_back(need); });
        menu->SetState(screen, 0.0f);
        Step(2);
        ASSERT_TRUE(screen->IsActive());
    }
    const Card& CardOf(const std::string& key) const {
        const Card* card = Content().Config->AllCards.GetCard(key, Engine::NullLogger());
        // ASSERT cannot be used in a function that returns a value, so an unknown key is reported
        // through EXPECT together with its name.
        EXPECT_NE(card, nullptr) << key;
        return *card;
    }
    UI::CardUI& Tile(const std::string& key) const {
        UI::CardUI* tile = screen->TileOf(key);
        EXPECT_NE(tile, nullptr) << key;
        return *tile;
    }
    void Tap(Engine::UIElement& e) {
        // The tap goes through the canvas at the element's centre and does not call the button
        // itself, so visibility and the button's own state take part. An inactive element is
        // refused first, as a tap at its place would test something else.
        ASSERT_TRUE(e.IsActiveInHierarchy()) << e.Name;
        app->Canvas.Tap(e.WorldRect().Center());
    }
    // Taps the tile and waits for the popup's fade.
    UI::CollectionInfoPopup& OpenPopup(const std::string& key) {
        Tap(Tile(key).Button());
        // Thirty steps cover the whole fade: the upgrade test finds the popup half transparent
        // after 12 steps and at full alpha after 30.
        Step(30);
        return screen->Popup();
    }
    SaveData OnDisk() const {
        // Reads the file anew, not the data held in memory, so a change that was made but not
        // written shows up here. A failed read is reported and gives an empty SaveData.
        auto read = app->Save().LoadData<SaveData>(SaveSystem::FileName);
        EXPECT_TRUE(read);
        return read ? *read : SaveData();
    }

    // Neither pointer is owned here. They belong to the running application, so after app.reset()
    // they must not be used until the next Open sets them again.
    UI::MainMenuCanvas* menu = nullptr;
    UI::CollectionUI* screen = nullptr;
    // Every answer in the order it came; the tests look at back() for the latest one.
    std::vector<bool> answers;
    Engine::Subscription attention;
};

TEST_F(CollectionScreenTest, TilesShowPartsArrowAndReadySignByPartsAndMoney) {
    // chest's level 2 (shown "lvl. 3") asks for 10 parts and its price in soft currency.
    const Card& chest = CardOf("chest");
    const CardLevelData& level2 = chest.MetaLevelsData[2];
    // The texts and the bar shares below are written for 10 parts, so a change in the content
    // stops the test here and not in a puzzling comparison.
    ASSERT_EQ(level2.Amount, 10);
    struct Case {
        int parts;
        float soft;
        bool arrow;
        bool ready;
        const char* text;
    };
    // Both limits are inclusive: 10 of 10 parts brings the arrow, and money equal to the price
    // brings the ready sign, while one unit less does not.
    const Case cases[] = {
        {8, 100000.0f, false, false, "8 / 10"},              // parts short: nothing, whatever the money
        {10, level2.Cost.Value - 1, true, false, "10 / 10"}, // parts enough, money short: the arrow only
        {12, level2.Cost.Value, true, true, "12 / 10"},      // both: the ready sign too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture lives through all the cases, so without this the answers of the case before
        // would still be in the list.
        answers.clear();
        Open({{"chest", CardSaveData(2, c.parts)}}, c.soft);
        UI::CardUI& tile = Tile("chest");
        EXPECT_FALSE(tile.IsLocked());
        // The stored level counts from 0 and the shown one from 1, so a stored 2 reads as 3.
        EXPECT_EQ(tile.LevelText().Text(), "lvl. 3");
        EXPECT_EQ(tile.PartsText().Text(), c.text);
        // The bar stops at full while the text does not: 8 parts fill 0.8 of it, and 12 parts
        // would be 1.2 but are held at 1 under the text "12 / 10".
        EXPECT_FLOAT_EQ(tile.PartsBar().FillAmount(), std::min(1.0f, static_cast<float>(c.parts) / 10.0f));
        EXPECT_EQ(tile.Arrow().IsActiveSelf(), c.arrow);
        EXPECT_EQ(tile.ReadySign().IsActiveSelf(), c.ready);
        EXPECT_EQ(tile.Name().Text(), chest.Tower->Name);
        EXPECT_EQ(tile.Icon().Sprite, chest.Tower->Icon);
        EXPECT_TRUE(tile.FractionIcon().IsActiveSelf());
        EXPECT_TRUE(tile.Button().Interactable);
        // back() on an empty vector is undefined, so the test ends here if the screen gave no
        // answer.
        ASSERT_FALSE(answers.empty());
        EXPECT_EQ(answers.back(), c.ready) << "the attention answer is the ready sign of the whole screen";
        EXPECT_EQ(screen->IsAttentionNeeded(), c.ready);
        // Each case runs on an application of its own. The tile taken above goes with this one, so
        // nothing may touch it from here on.
        app.reset();
    }
}

TEST_F(CollectionScreenTest, RowsFollowTheFractionsInUnlockOrderAndLockWhatIsNotOwned) {
    Open({{"ladder", CardSaveData(0, 0)}}, 0.0f);
    const GameConfig& config = *Content().Config;
    const std::array<TowerFractionTypes, 4> order{
        TowerFractionTypes::RoyalAlliance, TowerFractionTypes::Explorers, TowerFractionTypes::OrderOfLight,
        TowerFractionTypes::ForcesOfNature};
    for (TowerFractionTypes fraction : order) {
        // The cards of one fraction in the order of the whole card list, which is the order the
        // row has to show them in.
        std::vector<const Card*> expected;
        for (const Card* card : config.AllCards.Cards)
            if (card->Tower->Fraction == fraction)
                expected.push_back(card);
        // A row may have more tiles than there are cards. With 3 cards and 4 tiles, tiles 0 to 2
        // must show the cards and tile 3 must show nullptr.
        const auto& row = screen->Row(fraction);
        ASSERT_FALSE(row.empty());
        for (std::size_t i = 0; i < row.size(); ++i)
            EXPECT_EQ(row[i]->Shown(), i < expected.size() ? expected[i] : nullptr)
                << TowerFractionTypesTable.Name(fraction) << " tile " << i;
    }
    // Addresses are compared, so the named getter has to hand out the very same row and not an
    // equal copy.
    EXPECT_EQ(&screen->RoyalAllianceCards(), &screen->Row(TowerFractionTypes::RoyalAlliance));
    EXPECT_EQ(&screen->ForcesOfNatureCards(), &screen->Row(TowerFractionTypes::ForcesOfNature));

    // The Explorers row has a tile more than the fraction has cards: it is locked and empty.
    const auto& explorers = screen->ExplorersCards();
    UI::CardUI& extra = *explorers.back();
    // The checks below hold for a spare tile only, so the test ends here if the last tile got a
    // card.
    ASSERT_EQ(extra.Shown(), nullptr);
    EXPECT_TRUE(extra.IsLocked());
    EXPECT_FALSE(extra.Button().Interactable);
    EXPECT_TRUE(extra.LockIcon().IsActiveSelf());
    EXPECT_FALSE(extra.PartsBar().IsActiveInHierarchy());
    EXPECT_FALSE(extra.FractionIcon().IsActiveSelf());
    EXPECT_EQ(extra.Name().Text(), "More to come");
    EXPECT_EQ(extra.Icon().Sprite, "card_locked");

    // A card not owned shows its tower faded and its name, and cannot be tapped.
    UI::CardUI& glass = Tile("glass");
    EXPECT_TRUE(glass.IsLocked());
    EXPECT_EQ(glass.Name().Text(), CardOf("glass").Tower->Name);
    EXPECT_EQ(glass.LevelText().Text(), "Not found yet");
    EXPECT_LT(glass.Icon().Tint.A, 1.0f);
    // The tile is visible, so the tap does reach its place. The wait is as long as a popup needs
    // to fade in, so one opened by mistake would be seen.
    Tap(glass.Button());
    Step(30);
    EXPECT_FALSE(screen->Popup().IsShown());
    // The owned one can.
    EXPECT_FALSE(Tile("ladder").IsLocked());
    EXPECT_TRUE(OpenPopup("ladder").IsShown());
}

TEST_F(CollectionScreenTest, AnUpgradeIsPaidShownAndOnTheSaveFileAtOnce) {
    const Card& ladder = CardOf("ladder");
    const CardLevelData& level0 = ladder.MetaLevelsData[0];
    // Three parts above the need and exactly the price: after one upgrade 3 parts and no money
    // must be left.
    Open({{"ladder", CardSaveData(0, level0.Amount + 3)}}, level0.Cost.Value);
    EXPECT_EQ(answers.back(), true);
    // Tapped directly and not through OpenPopup, which waits out the fade that is looked at here.
    Tap(Tile("ladder").Button());
    UI::CollectionInfoPopup& popup = screen->Popup();
    ASSERT_TRUE(popup.IsShown());
    EXPECT_FALSE(popup.IsInteractable()) << "not before it has faded in";
    Step(12);
    EXPECT_GT(popup.Alpha(), 0.0f);
    EXPECT_LT(popup.Alpha(), 1.0f);
    // With the 12 steps above this makes the 30 that OpenPopup waits.
    Step(18);
    EXPECT_FLOAT_EQ(popup.Alpha(), 1.0f);
    EXPECT_TRUE(popup.IsInteractable());
    EXPECT_EQ(popup.Name().Text(), ladder.Tower->Name);
    EXPECT_EQ(popup.Icon().Sprite, ladder.Tower->Icon);
    EXPECT_EQ(popup.LevelText().Text(), "Level 1");
    // The surplus is shown uncapped, and without the spaces the tile puts around its slash.
    EXPECT_EQ(popup.PartsText().Text(),
              std::to_string(level0.Amount + 3) + "/" + std::to_string(level0.Amount));
    EXPECT_EQ(popup.HpText().Text(), std::to_string(StatAt(ladder, 0, CardUpgradeParameterTypes::HP)));
    EXPECT_EQ(popup.AttackText().Text(),
              std::to_string(StatAt(ladder, 0, CardUpgradeParameterTypes::Attack)));
    // PriceText is the cost of the tower itself, CostText further down is the price of the
    // upgrade. Each has an icon for its own currency.
    EXPECT_EQ(popup.PriceText().Text(), std::to_string(static_cast<int>(ladder.Tower->Cost.Value)));
    EXPECT_FALSE(popup.EffectsHeader().IsActiveSelf()) << "the ladder has no effect lines";
    EXPECT_EQ(popup.PriceIcon().Sprite,
              Content().Config->CurrenciesSettings.GetCurrencyIconByType(ladder.Tower->Cost.Type));
    EXPECT_TRUE(popup.CostText().IsActiveSelf());
    EXPECT_EQ(popup.CostText().Text(), std::to_string(static_cast<int>(level0.Cost.Value)));
    EXPECT_EQ(popup.CostIcon().Sprite,
              Content().Config->CurrenciesSettings.GetCurrencyIconByType(level0.Cost.Type));
    // The label has two places: the open one while the upgrade price is shown beside it, the close
    // one, checked after the upgrade, when the price is hidden.
    EXPECT_EQ(popup.UpgradeLabel().AnchoredPosition, popup.CostButtonUpgradeTextOpenPosition);
    EXPECT_EQ(popup.UpgradeLabel().Text(), "Upgrade");
    EXPECT_TRUE(popup.UpgradeButton().Interactable);

    // Cleared so that only answers caused by the upgrade are left to look at.
    answers.clear();
    Tap(popup.UpgradeButton());
    const SaveData& save = app->Save().Data();
    // The level goes from 0 to 1 and the parts asked for are taken off: Amount + 3 less Amount
    // leaves 3.
    EXPECT_EQ(save.TowersCards.at("ladder"), CardSaveData(1, 3));
    EXPECT_EQ(app->Cash().GetAmount(Currencies::SoftCurrency), 0.0f);
    EXPECT_EQ(OnDisk().TowersCards.at("ladder"), CardSaveData(1, 3)) << "written without a focus loss";
    ASSERT_FALSE(answers.empty()) << "the screen rebuilt after the upgrade";
    EXPECT_FALSE(answers.back()) << "nothing left to upgrade with no money";
    // Popup and tile show the new level.
    EXPECT_EQ(popup.LevelText().Text(), "Level 2");
    EXPECT_EQ(popup.HpText().Text(), std::to_string(StatAt(ladder, 1, CardUpgradeParameterTypes::HP)));
    EXPECT_EQ(popup.AttackText().Text(),
              std::to_string(StatAt(ladder, 1, CardUpgradeParameterTypes::Attack)));
    EXPECT_EQ(popup.PartsText().Text(), "3/" + std::to_string(ladder.MetaLevelsData[1].Amount));
    EXPECT_FALSE(popup.CostText().IsActiveSelf()) << "3 parts are short of the next level";
    EXPECT_FALSE(popup.UpgradeButton().Interactable);
    EXPECT_EQ(popup.UpgradeLabel().AnchoredPosition, popup.CostButtonUpgradeTextClosePosition);
    // The grey button tells what it waits for.
    const int missing = ladder.MetaLevelsData[1].Amount - 3;
    ASSERT_GT(missing, 0);
    EXPECT_EQ(popup.UpgradeLabel().Text(),
              "Need " + std::to_string(missing) + (missing == 1 ? " more part" : " more parts"));
    EXPECT_EQ(Tile("ladder").LevelText().Text(), "lvl. 2");
    EXPECT_FALSE(Tile("ladder").Arrow().IsActiveSelf());

    // Leaving the screen with the popup open and coming back shows the rows.
    menu->SetState(menu->Battle, 0.0f);
    Step(2);
    // Leaving must hide the popup at once, and coming back must not bring it up again; only a new
    // tap does.
    EXPECT_FALSE(popup.IsShown());
    menu->SetState(screen, 0.0f);
    Step(2);
    EXPECT_FALSE(popup.IsShown());
    Tap(Tile("ladder").Button());
    Step(30);
    ASSERT_TRUE(popup.IsShown());

    // Closing tells, fades and leaves the popup hidden.
    int closed = 0;
    // The handle has to outlive the tap below, or the count would stay at 0. The event comes with
    // the tap and not at the end of the fade.
    auto sub = popup.OnPopupClosed.Subscribe([&] { ++closed; });
    Tap(popup.CloseButton());
    EXPECT_EQ(closed, 1);
    // No more taps are taken while the popup is still fading out.
    EXPECT_FALSE(popup.IsInteractable());
    Step(30);
    EXPECT_FALSE(popup.IsShown());
}

TEST_F(CollectionScreenTest, TheSellCardShowsNoLevelAndThePopupTakesItsLayoutBackForTheNextCard) {
    Open({{"selling", CardSaveData(0, 0)}, {"ladder", CardSaveData(0, 1)}}, 0.0f);
    UI::CollectionInfoPopup& popup = OpenPopup("selling");
    ASSERT_TRUE(popup.IsShown());
    EXPECT_EQ(popup.LevelText().Text(), "") << "no level number, as on its tile";
    EXPECT_EQ(popup.PartsCaption().Text(), "This card does not level up");
    EXPECT_EQ(popup.UpgradeLabel().Text(), "No levels");
    // The parent is checked because the whole line goes, its caption or icon included, not just
    // the number.
    EXPECT_FALSE(popup.HpText().Parent()->IsActiveSelf());
    EXPECT_EQ(popup.PriceText().Parent()->AnchoredPosition.Y, popup.HpText().Parent()->AnchoredPosition.Y)
        << "the price alone moves up to the first place";
    // Kept as a number because the popup is laid out again for the ladder.
    const float soleTop = popup.PriceText().Parent()->AnchoredPosition.Y;
    Tap(popup.CloseButton());
    Step(30);

    // Whatever was changed for the selling card has to be undone when the next card fills the
    // popup, or the ladder would show without its health line.
    UI::CollectionInfoPopup& again = OpenPopup("ladder");
    EXPECT_EQ(again.LevelText().Text(), "Level 1");
    EXPECT_EQ(again.PartsCaption().Text(), "Parts for the next level");
    EXPECT_TRUE(again.HpText().Parent()->IsActiveSelf());
    // Y grows upwards here, so a smaller value is further down.
    EXPECT_LT(again.PriceText().Parent()->AnchoredPosition.Y, soleTop) << "back below health and attack";
    EXPECT_NE(again.UpgradeLabel().Text(), "No levels");
}

TEST_F(CollectionScreenTest, AnUpgradeThatCannotBePaidLeavesTheCardAndTheFileAlone) {
    const Card& chest = CardOf("chest");
    const CardLevelData& level0 = chest.MetaLevelsData[0];
    // The parts are exactly enough and the money is one short, so the price alone stands in the
    // way.
    Open({{"chest", CardSaveData(0, level0.Amount)}}, level0.Cost.Value - 1);
    // Puts the starting state on disk, so the file check at the end has a known entry to compare
    // with.
    ASSERT_TRUE(app->Save().SaveData());
    UI::CollectionInfoPopup& popup = OpenPopup("chest");
    EXPECT_TRUE(popup.CostText().IsActiveSelf()) << "the parts suffice: the price shows";
    EXPECT_FALSE(popup.UpgradeButton().Interactable) << "but it cannot be paid";
    Tap(popup.UpgradeButton());
    // The grey button stops the tap, and this call goes round it: Upgrade has to check the money
    // itself and change neither card, purse nor file.
    popup.Upgrade(screen->Collection()); // even pressed past the button's state
    EXPECT_EQ(app->Save().Data().TowersCards.at("chest"), CardSaveData(0, level0.Amount));
    EXPECT_EQ(app->Cash().GetAmount(Currencies::SoftCurrency), level0.Cost.Value - 1);
    EXPECT_EQ(OnDisk().TowersCards.at("chest"), CardSaveData(0, level0.Amount));
    EXPECT_EQ(popup.LevelText().Text(), "Level 1");
}

TEST_F(CollectionScreenTest, BuiltHiddenItAnswersTheAttentionMarkBeforeItIsShown) {
    // Open is not used because it would show the screen, and here it has to stay hidden.
    Make();
    StartToMenu();
    const Card& ladder = CardOf("ladder");
    app->Save().Data().TowersCards["ladder"] = CardSaveData(0, ladder.MetaLevelsData[0].Amount);
    // The price is added on top of what the purse holds, so the money suffices whatever the start
    // gave.
    app->Cash().AddAndSave(ladder.MetaLevelsData[0].Cost.Value, Currencies::SoftCurrency);
    menu = app->UI().GetCanvas<UI::MainMenuCanvas>();
    ASSERT_NE(menu, nullptr);
    UI::CollectionUI& hidden = UI::BuildCollectionCanvas(menu->Object(), *Content().Config);
    Step(2);
    const bool drawn = hidden.CanvasElement().Root() && hidden.CanvasElement().IsActiveInHierarchy();
    EXPECT_FALSE(drawn) << "the battle page stays the one shown";
    EXPECT_EQ(menu->ActiveState(), menu->Battle);
    EXPECT_TRUE(hidden.IsAttentionNeeded());
    // The whole purse is spent without a step in between, so the next question cannot be answered
    // from an older result.
    app->Cash().SpendAndSave(app->Cash().GetAmount(Currencies::SoftCurrency), Currencies::SoftCurrency);
    EXPECT_FALSE(hidden.IsAttentionNeeded()) << "asked again, it answers for the money now";
}

TEST_F(CollectionScreenTest, AtTheEndOfTheTableTheCardShowsMaxLevelAndNoUpgrade) {
    // Levels are stored from 0, so the last one is one less than their number; the tile shows it
    // as 10.
    const int last = Card::MaxMetaLevel - 1;
    // Parts and money in plenty, so only the end of the table can be what holds the upgrade back.
    Open({{"hydra", CardSaveData(last, 900)}}, 1e6f);
    UI::CardUI& tile = Tile("hydra");
    EXPECT_EQ(tile.LevelText().Text(), "lvl. 10");
    EXPECT_EQ(tile.PartsText().Text(), "Max level");
    EXPECT_FALSE(tile.Arrow().IsActiveSelf());
    EXPECT_FALSE(tile.ReadySign().IsActiveSelf());
    EXPECT_FALSE(answers.back());
    UI::CollectionInfoPopup& popup = OpenPopup("hydra");
    EXPECT_EQ(popup.UpgradeLabel().Text(), "Max level");
    EXPECT_EQ(popup.PartsText().Text(), "Max level");
    EXPECT_FALSE(popup.CostText().IsActiveSelf());
    EXPECT_FALSE(popup.UpgradeButton().Interactable);
    EXPECT_EQ(popup.HpText().Text(),
              std::to_string(StatAt(CardOf("hydra"), last, CardUpgradeParameterTypes::HP)));
    EXPECT_TRUE(popup.EffectsHeader().IsActiveSelf());
    EXPECT_NE(popup.EffectsText().Text().find('\n'), std::string::npos) << "one line per effect";
    // There is no next level to pay for, so a direct call must leave the level and all 900 parts
    // as they are.
    popup.Upgrade(screen->Collection());
    EXPECT_EQ(app->Save().Data().TowersCards.at("hydra"), CardSaveData(last, 900));
}

} // namespace
} // namespace Game
