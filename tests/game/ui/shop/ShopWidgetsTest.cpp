/*
 * Exercises the shop widgets against real purse, save and scheduler objects, checking what the
 * widgets show and what a purchase takes. Balance changes go through a cash manager; an
 * initialised cost button picks them up by itself, so the tests change the purse and then read the
 * button. Fades and counting numbers advance with the scheduler, so those tests step simulated
 * time between checks. Info panel tests pass a tapped point to Show and compare the resulting
 * centre, size and bounds with hand-computed numbers.
 */
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/DisplaySettings.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/ui/shop/CostButton.h"
#include "game/ui/shop/CostButtonEnhanced.h"
#include "game/ui/shop/InfoPanel.h"
#include "game/ui/shop/ItemInfoPanel.h"
#include "game/ui/shop/TowerUI.h"

#include <gtest/gtest.h>

namespace {

using namespace Game;
using namespace Game::UI;
using Core::Currencies;

// GoogleTest builds a new fixture for each test, so balances and elapsed time never carry over.
// Member order matters: cash takes save and currencies, scheduler takes time, and tweens takes
// scheduler, so each must be declared after what it is built from.
struct Widgets : ::testing::Test {
    void Step(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so a float product just under a
        // whole number doesn't lose one: 0.25 s gives 30 frames, 0.3 s gives 36.
        for (int i = 0; i < static_cast<int>(seconds * 120.0f + 0.5f); ++i) {
            // The frame opens before the tick, so the scheduler works with the new time rather
            // than the previous frame's.
            time.BeginFrame(1.0f / 120.0f);
            scheduler.Tick();
        }
    }
    SaveData save;
    Core::CurrenciesSettingsSO currencies;
    Core::CashManager cash{save, currencies, Engine::NullLogger()};
    Engine::Time time;
    Engine::Scheduler scheduler{time};
    Engine::TweenRunner tweens{scheduler};
    Engine::UIRoot root;
};

TEST_F(Widgets, CostButtonShowsShortPricesAndFreeForZero) {
    struct Case {
        float Value;
        const char* Text;
    };
    // 1500 is divided by a thousand to read 1.5k and 2500000 by a million to read 2.5m, while 999
    // stays below the first suffix and is written out whole.
    for (const Case c : {Case{0, "Free"}, Case{1500, "1.5k"}, Case{999, "999"}, Case{2500000, "2.5m"}}) {
        CostButton button(cash, {});
        button.Init(&root);
        button.SetCost({Currencies::SoftCurrency, c.Value});
        EXPECT_EQ(button.Text(), c.Text) << c.Value;
    }
}

TEST_F(Widgets, CostButtonFollowsAffordabilityUnlessBlocked) {
    CostButtonOptions options;
    options.Cost = {Currencies::SoftCurrency, 10};
    CostButton button(cash, options);
    button.Init(&root);
    button.SetActive(true);
    // Declared before the subscription, because the callback captures it by reference and locals
    // are destroyed in reverse order.
    std::vector<bool> changes;
    auto sub = button.OnInteractibleChange.Subscribe([&](bool x) { changes.push_back(x); });
    EXPECT_FALSE(button.Interactible());
    EXPECT_FALSE(button.Button()->Interactable);

    // Overall and in-game amounts count together.
    cash.Add(6, Currencies::SoftCurrency);
    // 6 overall plus 4 in-game reaches the price of 10 exactly, so an equal amount counts as
    // enough.
    cash.AddInGame(4, Currencies::SoftCurrency);
    EXPECT_TRUE(button.Interactible());
    EXPECT_TRUE(button.Button()->Interactable);

    // While blocked, the button holds its last interactible value. Spending 6 leaves only the 4
    // in-game, below the price of 10, yet the change shows only once the block is lifted.
    button.SetBlock(true);
    cash.Spend(6, Currencies::SoftCurrency);
    EXPECT_TRUE(button.Interactible()); // kept through the update
    button.SetBlock(false);
    EXPECT_FALSE(button.Interactible());
    // Exactly two notifications: one when the price was reached, one at the unblock. Neither the
    // block itself nor the spending under it adds an entry.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Buying without enough money changes nothing.
    EXPECT_FALSE(button.Buy());
    EXPECT_FLOAT_EQ(cash.GetAmount(Currencies::SoftCurrency), 0.0f);
    cash.AddAndSave(20, Currencies::SoftCurrency);
    EXPECT_TRUE(button.Buy());
    // The 4 of the match purse go first.
    EXPECT_FLOAT_EQ(cash.GetAmountInGame(Currencies::SoftCurrency), 0.0f);
    // The price of 10 takes the 4 in-game first and the remaining 6 from the overall 20, leaving
    // 14.
    EXPECT_FLOAT_EQ(cash.GetAmount(Currencies::SoftCurrency), 14.0f);
}

// Buy pays by the rule it judges by, so no balance ends below 0 and what it spends is saved.
TEST_F(Widgets, CostButtonBuyPaysByTheRuleItJudgesBy) {
    struct Case {
        const char* Name;
        float Overall, InGame, Price;
        // When true, the overall balance is ignored both for judging and for paying: 100 overall
        // with 3 in-game cannot buy at 5.
        bool OnlyInGame;
        bool Bought;
        float OverallAfter, InGameAfter;
    };
    const Case cases[] = {
        {"5 owned and 7 in the match cover 12", 5, 7, 12, false, true, 0, 0},
        {"the match purse pays first", 20, 4, 10, false, true, 14, 0},
        {"the match purse alone covers it", 3, 10, 10, false, true, 3, 0},
        {"the whole balance is paid", 12, 0, 12, false, true, 0, 0},
        {"one short buys nothing", 5, 6, 12, false, false, 5, 6},
        {"the match purse alone is judged", 100, 3, 5, true, false, 100, 3},
        {"the match purse alone pays", 7, 5, 5, true, true, 7, 0},
        {"a free price takes nothing", 0, 0, 0, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets its own save and purse, so the amounts left by one purchase don't feed the
        // next. The shared currencies settings can be reused.
        SaveData data;
        Core::CashManager purse(data, currencies, Engine::NullLogger());
        purse.AddAndSave(c.Overall, Currencies::Tokens);
        purse.AddAndSaveInGame(c.InGame, Currencies::Tokens);
        CostButtonOptions options;
        options.Cost = {Currencies::Tokens, c.Price};
        options.OnlyInGameCurrency = c.OnlyInGame;
        CostButton button(purse, options);
        button.Init(&root);
        // Asked before Buy, since a purchase changes the balances that this answer depends on.
        EXPECT_EQ(button.CanBuy(), c.Bought);
        EXPECT_EQ(button.Buy(), c.Bought);
        EXPECT_FLOAT_EQ(purse.GetAmount(Currencies::Tokens), c.OverallAfter);
        EXPECT_FLOAT_EQ(purse.GetAmountInGame(Currencies::Tokens), c.InGameAfter);
        // The save data is read directly as well, to show that the amounts held by the purse were
        // also written back after the purchase.
        EXPECT_FLOAT_EQ(data.Currencies[Currencies::Tokens], c.OverallAfter);
        EXPECT_FLOAT_EQ(data.InGameCurrencies[Currencies::Tokens], c.InGameAfter);
    }
}

TEST_F(Widgets, CostButtonEnhancedPaintsThePriceByTheAmount) {
    CostButtonOptions options;
    options.Cost = {Currencies::HardCurrency, 5};
    CostButtonEnhanced button(cash, options, nullptr, 1);
    button.Init(&root);
    button.SetActive(true);
    EXPECT_EQ(button.TextColor(), button.NotEnoughtTextColor);
    cash.Add(5, Currencies::HardCurrency);
    EXPECT_EQ(button.TextColor(), button.EnoughtTextColor);
    // The additional texts take the same colour as the main price text when the amount becomes
    // sufficient.
    EXPECT_EQ(button.AdditionalTextColors().front(), button.EnoughtTextColor);
    EXPECT_TRUE(button.Toggle());
    button.SetBlock(true);
    // Toggle refuses while blocked even though the 5 in the purse still cover the price.
    EXPECT_FALSE(button.Toggle());
}

struct PanelCase {
    float AnchorX;
    float ExpectedX;
};

TEST_F(Widgets, InfoPanelStaysInsideTheScreenAndWritesEffectLines) {
    EffectsConditionNamesSO names;
    // Only OnDeath gets a name here, so the Extra effects below show the fallback label "Extra".
    names.Names = {{EffectConditionTypes::OnDeath, "On death"}};
    names.Icons = {{"[hp]", "icon_health"}};
    TowerSettingsSO tower;
    tower.Name = "Guardian Tower";
    tower.Cost = {Currencies::Tokens, 4};
    // The marker appears twice to prove that both occurrences become sprite tags, not just the
    // first.
    tower.EffectsDescriptions = {{EffectConditionTypes::OnDeath, "gives 1[hp] to [hp] all"},
                                 {EffectConditionTypes::Extra, "b"},
                                 {EffectConditionTypes::Extra, "c"}};
    ItemInfoPanel panel(scheduler, names, {1080, 1920}, {600, 400});
    // Two lines for three effects: the last one, "c", is dropped from the expected list.
    panel.EffectLinesCount = 2;
    panel.OffsetFromEdges = 20;
    // Half width 300: the centre stays within 540 - 300 - 20 = 220 of the screen's middle.
    for (const PanelCase c : {PanelCase{1050, 760}, PanelCase{10, 320}, PanelCase{600, 600}}) {
        panel.Show(tower, 12, 3, {c.AnchorX, 500});
        EXPECT_FLOAT_EQ(panel.Position().X, c.ExpectedX) << c.AnchorX;
        EXPECT_FLOAT_EQ(panel.Position().Y, 500 + panel.HeightOffset);
    }
    EXPECT_EQ(panel.EffectLines(),
              (std::vector<std::string>{"On death: gives 1<sprite=\"icon_health\" index=0> to "
                                        "<sprite=\"icon_health\" index=0> all",
                                        "Extra: b"}));
    EXPECT_EQ(panel.HealthText(), "12");
    EXPECT_EQ(panel.PriceText(), "4");
    // Input only after the fade-in; the close blocks it at once.
    EXPECT_FALSE(panel.AcceptsInput());
    Step(0.25f);
    EXPECT_TRUE(panel.AcceptsInput());
    panel.Hide();
    EXPECT_FALSE(panel.AcceptsInput());
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(Widgets, TowerOverlayLevelTextMaxStateAndCountedStats) {
    TowerSettingsSO tower;
    tower.Name = "Monk Tower";
    TowerUI overlay(tweens, save, Engine::NullLogger(), 0.4f);
    overlay.Initialize(tower, false);
    // The word "Tower" is removed and the rest upper-cased; the space before it stays, hence the
    // trailing blank.
    EXPECT_EQ(overlay.Name(), "MONK ");
    EXPECT_TRUE(overlay.HeaderShown());
    EXPECT_EQ(overlay.LevelText(), "lvl.1");
    // Levels are counted from zero and shown from one, so 2 reads as lvl.3.
    overlay.UpdateLevel(2);
    EXPECT_EQ(overlay.LevelText(), "lvl.3");
    EXPECT_FLOAT_EQ(overlay.HeaderHeight(), 1000.0f);
    overlay.SetMaxUpgradeState();
    EXPECT_EQ(overlay.LevelText(), "lvl. MAX");
    EXPECT_FALSE(overlay.LevelBarShown());
    // Setting the filler brings back the level bar that the max state had hidden.
    overlay.UpdateLevelFiller(0.5f);
    EXPECT_TRUE(overlay.LevelBarShown());

    // Taken as a baseline so the checks don't depend on the health shown after initialisation.
    const int start = overlay.HealthShown();
    overlay.UpdateHealth(start + 100);
    Step(0.25f);
    // The number counts up over time instead of jumping. The wide band around the midpoint avoids
    // tying the check to an exact frame value.
    EXPECT_GT(overlay.HealthShown(), start + 30);
    EXPECT_LT(overlay.HealthShown(), start + 70);
    Step(0.3f);
    EXPECT_EQ(overlay.HealthShown(), start + 100);

    TowerUI bot(tweens, save, Engine::NullLogger(), 0.4f);
    bot.Initialize(tower, true);
    EXPECT_FALSE(bot.HeaderShown());
    // Finishing a wave must not bring up the header on a bot's tower.
    bot.OnFinishWave();
    EXPECT_FALSE(bot.HeaderShown());
}

TEST_F(Widgets, UserPanelsShowThePlayersLevelOnBothSides) {
    save.PlayerData->Nickname = "Ann";
    // The bot's user data is created and filled before the bot panel starts, as its nickname and
    // avatar come from there.
    save.BotUser = std::make_shared<UserData>();
    save.BotUser->Nickname = "Bot";
    save.BotUser->AvatarIndex = 3;
    InfoPanel player("Level {0}");
    InfoPanel bot("Level {0}");
    player.StartAsPlayerPanel(save, 7);
    bot.StartAsBotPanel(save, 7);
    EXPECT_EQ(player.Nickname(), "Ann");
    EXPECT_TRUE(player.IsLeftHand());
    EXPECT_EQ(bot.Nickname(), "Bot");
    EXPECT_EQ(bot.AvatarIndex(), 3);
    EXPECT_FALSE(bot.IsLeftHand());
    EXPECT_EQ(bot.LevelText(), "Level 7");
}

} // namespace

namespace {

TEST_F(Widgets, InfoPanelIsAsTallAsItsEffectLines) {
    EffectsConditionNamesSO names;
    // Four lines of 70 in a 600 x 400 panel.
    ItemInfoPanel panel(scheduler, names, {1080, 1920}, {600, 400});
    panel.LineHeight = 70;
    panel.HeightOffset = 0;
    // The full 400 less four lines of 70 leaves 120 for the rest of the panel, so one line gives
    // 190 and two give 260. Lines counts effect lines only, which is why the empty case has 0 yet
    // the height of one.
    struct Case {
        int Effects;
        float Height;
        std::size_t Lines;
    };
    // No effect keeps the one line that says so; more effects than lines show the first four.
    for (const Case c :
         {Case{0, 190, 0}, Case{1, 190, 1}, Case{2, 260, 2}, Case{4, 400, 4}, Case{6, 400, 4}}) {
        SCOPED_TRACE(c.Effects);
        TowerSettingsSO tower;
        tower.EffectsDescriptions.assign(static_cast<std::size_t>(c.Effects),
                                         TowerEffect{EffectConditionTypes::Extra, "+1"});
        panel.Show(tower, 1, 1, {540, 900});
        EXPECT_EQ(panel.EffectLines().size(), c.Lines);
        EXPECT_FLOAT_EQ(panel.Size().Y, c.Height);
        EXPECT_FLOAT_EQ(panel.Bounds().Height(), c.Height);
        EXPECT_FLOAT_EQ(panel.Size().X, 600);
        // Shrinking changes Size but not FullSize, which stays the reference for placing the
        // panel.
        EXPECT_EQ(panel.FullSize(), (Engine::Vec2{600, 400}));
        // Its foot stays where the full panel's is, just above what was tapped.
        EXPECT_FLOAT_EQ(panel.Bounds().Min.Y, 700);
        EXPECT_FLOAT_EQ(panel.Position().X, 540);
    }
}

TEST_F(Widgets, InfoPanelKeepsClearOfEveryEdgeAndTheSafeArea) {
    EffectsConditionNamesSO names;
    TowerSettingsSO tower;
    tower.Name = "Monk";
    // Every line in use: the panel has its full size.
    tower.EffectsDescriptions.assign(4, TowerEffect{EffectConditionTypes::Extra, "+1"});
    // 1080 x 1920 screen, 600 x 400 panel, 20 from the edges, raised by 100 above what was tapped.
    ItemInfoPanel panel(scheduler, names, {1080, 1920}, {600, 400});
    panel.OffsetFromEdges = 20;
    panel.HeightOffset = 100;
    struct Case {
        const char* Name;
        Engine::Vec2 Anchor;
        Engine::SafeAreaInsets Insets;
        Engine::Vec2 Expected;
    };
    // Insets run left, right, top, bottom and add to the 20 edge offset. The top limit is 1920 -
    // 200 - 20 = 1700, and a 120 notch lowers it to 1580; a left inset of 60 gives 60 + 20 + 300 =
    // 380. With 300 on both sides the limits cross, 620 against 460, so the panel takes the middle
    // of the free strip from 300 to 780, which is 540.
    const Case cases[] = {
        {"middle", {600, 800}, {}, {600, 900}},
        {"left edge", {10, 800}, {}, {320, 900}},
        {"right edge", {1050, 800}, {}, {760, 900}},
        {"top edge", {540, 1800}, {}, {540, 1700}},
        {"bottom edge", {540, -300}, {}, {540, 220}},
        {"top-right corner", {1080, 1920}, {}, {760, 1700}},
        {"left inset", {10, 800}, {60, 0, 0, 0}, {380, 900}},
        {"right inset", {1050, 800}, {0, 90, 0, 0}, {670, 900}},
        {"notch at the top", {540, 1800}, {0, 0, 120, 0}, {540, 1580}},
        {"home bar at the bottom", {540, 0}, {0, 0, 0, 80}, {540, 300}},
        {"no room: centred in what is left", {100, 800}, {300, 300, 0, 0}, {540, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set ahead of Show, which places the panel using the current insets.
        panel.Insets = c.Insets;
        panel.Show(tower, 1, 1, c.Anchor);
        EXPECT_FLOAT_EQ(panel.Position().X, c.Expected.X);
        EXPECT_FLOAT_EQ(panel.Position().Y, c.Expected.Y);
        EXPECT_EQ(panel.Bounds().Center(), panel.Position());
    }
}

TEST_F(Widgets, CostButtonStateIsLockedWhileBlockedElseByThePurse) {
    CostButtonOptions options;
    options.Cost = {Currencies::SoftCurrency, 10};
    CostButton button(cash, options);
    button.Init(&root);
    button.SetActive(true);
    struct Case {
        float Amount;
        bool Blocked;
        PriceState Expected;
    };
    // The last row changes the balance while the block from the row before still holds, so Locked
    // must win over both a sufficient and an insufficient purse.
    for (const Case c : {Case{15, false, PriceState::Affordable}, Case{5, false, PriceState::Unaffordable},
                         Case{15, true, PriceState::Locked}, Case{5, true, PriceState::Locked}}) {
        SCOPED_TRACE(std::to_string(c.Amount) + (c.Blocked ? " blocked" : ""));
        // The purse is shared by the rows, so each moves it by the difference: add 15, spend 10,
        // add 10, spend 10.
        const float now = cash.GetAmount(Currencies::SoftCurrency);
        if (c.Amount > now)
            cash.Add(c.Amount - now, Currencies::SoftCurrency);
        else
            cash.Spend(now - c.Amount, Currencies::SoftCurrency);
        button.SetBlock(c.Blocked);
        EXPECT_EQ(button.State(), c.Expected);
    }
}

} // namespace
