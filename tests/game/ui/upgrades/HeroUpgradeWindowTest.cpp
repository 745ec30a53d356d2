// The hero upgrade window over a real battle on the shipped content: taps at the cards' layout
// positions, the input block, the timer's take, the paid new offer and its flips, the strip.
#include "game/ui/upgrades/HeroUpgradeWindow.h"

#include "engine/Numbers.h"
#include "game/battle/Battle.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/MatchContent.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "tests/support/ShippedContent.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace Game::UI {
namespace {

using Core::Currencies;

// Each test gets its own save, cash, battle and window, while the loaded content is shared by the
// suite. The window reads the battle's upgrade model and is stepped by the battle's driver, so
// running battle frames moves both.
class HeroUpgradeWindowTest : public ::testing::Test {
protected:
    // Loading the content once per suite spares each test the file reading. If it fails, the
    // pointer stays null and the ASSERT in SetUp stops each test before anything uses it.
    static void SetUpTestSuite() {
        auto loaded = LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
        ASSERT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
        // Ownership passes to the raw static pointer here, and TearDownTestSuite deletes it.
        content = std::move(loaded.Content).release();
    }
    static void TearDownTestSuite() {
        delete content;
        // The parameterised suite below derives from this fixture and uses the same static, so the
        // pointer is reset before another suite loads its own content.
        content = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(content);
        // Set before the battle is built from this save, so that it runs as one with the tutorial
        // behind it.
        save.TutorialCompleted = true;
        cash = std::make_unique<Core::CashManager>(save, content->Config->CurrenciesSettings, log);
        battle = std::make_unique<Battle>(BattleSetup::Of(*content, save, *cash, global, log, 5));
        // Built before Start, so the window is in place from the battle's first frame.
        window = std::make_unique<HeroUpgradeWindow>(*battle->HeroUpgrades, battle->Driver,
                                                     content->Upgrades->Animations);
        battle->Start();
    }

    HeroUpgradeCanvas& Model() { return *battle->HeroUpgrades; }
    const HeroUpgradeCardAnimationsSO& Animations() const { return content->Upgrades->Animations; }
    // The battle runs 120 frames a second. Adding 0.5 rounds to the nearest frame: a product of
    // 59.9999 still gives 60, where a plain cast would give 59.
    int Frames(float seconds) const { return static_cast<int>(seconds * 120.0f + 0.5f); }
    void Run(float seconds) {
        for (int i = 0; i < Frames(seconds); ++i)
            battle->StepFrame();
    }
    // The shop (its first card onto the board, as the fight button wants a tower), the fight button,
    // the start-wave effects, then the window up and taking taps.
    void OpenWindow() {
        // The helper returns void because the ASSERT macros below need that.
        Run(0.5f);
        ASSERT_EQ(ExecuteAction(PlayerAction::PlaceCard(0, 0), PlayerActionTargets::Of(*battle)),
                  ActionRefusal::None);
        ASSERT_TRUE(TestSupport::PressFight(*battle));
        // Being shown is not enough, as input can still be blocked then and a tap would be lost.
        // The limit is 30 seconds of frames.
        ASSERT_TRUE(
            battle->RunUntil([&] { return window->IsShown() && !Model().IsInputBlocked(); }, 120 * 30));
        ASSERT_EQ(window->Cards().size(), 3u);
    }
    // Tokens lie in two balances, one for the battle and one kept outside it. The battle's part is
    // emptied and then filled with what the kept part lacks: for a target of 20 with 3 kept, 17
    // are added.
    void SetTokens(float tokens) {
        cash->SpendInGame(cash->GetAmountInGame(Currencies::Tokens), Currencies::Tokens);
        cash->AddInGame(tokens - cash->GetAmount(Currencies::Tokens), Currencies::Tokens);
    }
    // Adds both balances, since a payment may draw on either.
    float Tokens() const {
        return cash->GetAmountInGame(Currencies::Tokens) + cash->GetAmount(Currencies::Tokens);
    }
    // Counts picks, not different cards: one card taken twice and another once give 3.
    int Picks() const {
        int n = 0;
        for (const auto& [key, count] : battle->PlayerUpgradesManager->Upgrades())
            n += count;
        return n;
    }
    // Read from the model at the moment of the call. A new offer can put another card at the same
    // index, so a key must be read again after it.
    std::string KeyOf(int index) { return Model().Card(index).UpgradeCard()->UpgradeKey(); }
    // Goes through the window's root at the card's position, so hit testing and the input block
    // take part as they do for a real tap.
    void Tap(int index) { window->Root().Tap(window->CardPosition(index)); }

    // Declared in this order because members are destroyed in reverse: the window goes before the
    // battle it shows, and the battle before the cash, events, save and log it was built from.
    static const MatchContent* content;
    Engine::Logger log = Engine::NullLogger();
    SaveData save;
    Core::GlobalEventsManager global;
    std::unique_ptr<Core::CashManager> cash;
    std::unique_ptr<Battle> battle;
    std::unique_ptr<HeroUpgradeWindow> window;
};

const MatchContent* HeroUpgradeWindowTest::content = nullptr;

TEST_F(HeroUpgradeWindowTest, ATapOnACardTakesThatCardOnceWhileGameTimeStandsStill) {
    OpenWindow();
    EXPECT_FALSE(window->OwnedCaption().IsActiveInHierarchy());
    EXPECT_EQ(battle->Time.TimeScale(), 0.0f);
    const double gameTime = battle->Time.GameTime();
    // A full second of frames passes, so an unchanged game time shows that it is frozen and not
    // merely slow.
    Run(1.0f);
    EXPECT_EQ(battle->Time.GameTime(), gameTime);

    // Three cards side by side, none over another.
    for (int i = 0; i < 2; ++i)
        EXPECT_LT(window->Cards()[i].Button->WorldRect().Max.X,
                  window->Cards()[i + 1].Button->WorldRect().Min.X);
    const std::string key = KeyOf(1);
    Tap(1);
    EXPECT_EQ(battle->PlayerUpgradesManager->GetUpgradeLevel(key), 1);
    EXPECT_EQ(window->TakenCard(), 1);
    // The take blocks the window: neither the same card nor another is taken again.
    Tap(1);
    Tap(0);
    battle->StepFrame();
    EXPECT_EQ(Picks(), 1);
    EXPECT_TRUE(window->Cards()[1].Highlighted);
    EXPECT_FALSE(window->Cards()[0].Highlighted);
    EXPECT_TRUE(window->OwnedCaption().IsActiveInHierarchy());
    EXPECT_TRUE(window->Owned()[0].View->IsActiveInHierarchy());
    // A single pick shows no number. The counter text starts with the second one, as the strip
    // test below checks with x2.
    EXPECT_EQ(window->Owned()[0].Counter->Text(), "");
    // The taken card grows and shrinks back; the others fade.
    Run(0.5f * Animations().GetCardTime);
    // Half-way through the take animation the growth and the fade are both well under way, so
    // loose bounds are enough.
    EXPECT_GT(window->Cards()[1].Button->LocalScale.Y, 1.05f);
    EXPECT_LT(window->Cards()[0].Button->Group->Alpha, 0.75f);

    ASSERT_TRUE(battle->RunUntil([&] { return !window->IsShown(); }, 120 * 5));
    // Goes back to -1 on closing, so a test that needs the taken card has to read it while the
    // window is up.
    EXPECT_EQ(window->TakenCard(), -1);
    EXPECT_EQ(Picks(), 1);
    EXPECT_GT(battle->Time.TimeScale(), 0.0f);
    EXPECT_EQ(battle->Phase(), BattlePhase::Fight);
}

TEST_F(HeroUpgradeWindowTest, TheTimerTakesOneOfTheShownCardsWhenNobodyTaps) {
    OpenWindow();
    // The offered keys are noted before the timer runs out, to prove that the timer chose among
    // the cards on screen.
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i)
        shown.push_back(KeyOf(i));
    const float start = window->TimerBar().FillAmount();
    Run(5.0f);
    EXPECT_LT(window->TimerBar().FillAmount(), start);
    EXPECT_EQ(window->TimerLevel(), UpgradeTimerLevel::Plenty);
    ASSERT_TRUE(battle->RunUntil([&] { return window->TakenCard() >= 0; }, 120 * 120));
    EXPECT_EQ(window->TimerLevel(), UpgradeTimerLevel::Short);
    // Read before the window closes, as TakenCard is -1 after that.
    const std::string taken = KeyOf(window->TakenCard());
    EXPECT_NE(std::find(shown.begin(), shown.end(), taken), shown.end());
    ASSERT_TRUE(battle->RunUntil([&] { return !window->IsShown(); }, 120 * 5));
    EXPECT_EQ(Picks(), 1);
    EXPECT_EQ(battle->PlayerUpgradesManager->GetUpgradeLevel(taken), 1);
    EXPECT_EQ(battle->Phase(), BattlePhase::Fight);
}

// Each threshold belongs to the lower level: exactly 0.5 is already Half and exactly 0.25 is
// already Short.
TEST_F(HeroUpgradeWindowTest, TheTimerBarColourFollowsItsThresholds) {
    const std::pair<float, UpgradeTimerLevel> cases[] = {
        {1.0f, UpgradeTimerLevel::Plenty}, {0.51f, UpgradeTimerLevel::Plenty},
        {0.5f, UpgradeTimerLevel::Half},   {0.26f, UpgradeTimerLevel::Half},
        {0.25f, UpgradeTimerLevel::Short}, {0.0f, UpgradeTimerLevel::Short}};
    for (const auto& [fill, level] : cases)
        EXPECT_EQ(TimerLevelOf(fill), level) << fill;
}

TEST_F(HeroUpgradeWindowTest, TheStripShowsOwnedCardsInPoolOrderWithTheirCounters) {
    // Picks of earlier openings, given straight to the manager.
    for (const char* key : {"fatigue", "treasury", "fatigue"}) {
        // The upgrade handed over below is a pointer into the shared content, which outlives the
        // battle.
        const UpgradeCardSO* card = content->Upgrades->GetCard(key);
        ASSERT_TRUE(card);
        battle->PlayerUpgradesManager->Upgrade(&card->UpgradeLevels[1].Upgrade, key);
    }
    OpenWindow();
    EXPECT_TRUE(window->OwnedCaption().IsActiveInHierarchy());
    const auto& owned = window->Owned();
    // The strip has more views than cards owned here, and the spare third one must stay hidden.
    ASSERT_GE(owned.size(), 3u);
    ASSERT_TRUE(owned[0].View->IsActiveInHierarchy());
    ASSERT_TRUE(owned[1].View->IsActiveInHierarchy());
    EXPECT_FALSE(owned[2].View->IsActiveInHierarchy());
    // Treasury was picked second but comes first, so the strip follows the pool's order and not
    // the order of the picks.
    EXPECT_EQ(Model().OwnedUpgrades()[0].Card->UpgradeKey(), "treasury");
    EXPECT_EQ(owned[0].Counter->Text(), "");
    EXPECT_EQ(owned[1].Counter->Text(), "x2");
    // A gap between one card's right edge and the next one's left edge shows that they run from
    // left to right without overlapping.
    EXPECT_LT(owned[0].View->WorldRect().Max.X, owned[1].View->WorldRect().Min.X);
    // Under the new-offer button, inside the layout.
    EXPECT_LT(owned[0].View->WorldRect().Max.Y, window->RerollButton().WorldRect().Min.Y);
    // Y grows upwards in this layout, so a bottom edge above zero means the strip is not cut off.
    EXPECT_GT(owned[0].View->WorldRect().Min.Y, 0.0f);
}

// One balance to try, with whether the new offer can be bought from it. The name becomes the last
// part of the test's name.
struct RerollCase {
    const char* Name;
    float Tokens;
    bool Affordable;
};

// Takes over the battle and window set-up and adds the parameter, so each balance is tried in a
// fresh battle.
class RerollButtonTest : public HeroUpgradeWindowTest, public ::testing::WithParamInterface<RerollCase> {};

TEST_P(RerollButtonTest, ShowsThePriceAndPaysOnlyWhenItCan) {
    const RerollCase c = GetParam();
    OpenWindow();
    SetTokens(c.Tokens);
    // One frame lets the window take up the new balance before its price and state are read.
    battle->StepFrame();
    const Core::Cost price = Model().RerollCost();
    EXPECT_EQ(window->RerollPriceText(), Engine::FormatShort(static_cast<std::int64_t>(price.Value)));
    EXPECT_EQ(window->IsRerollAffordable(), c.Affordable);
    // The tap is sent in the unaffordable cases too, where it must neither start the flips nor
    // cost anything.
    window->Root().Tap(window->RerollButton().WorldRect().Center());
    EXPECT_EQ(Model().IsFlipping(), c.Affordable);
    EXPECT_FLOAT_EQ(Tokens(), c.Affordable ? c.Tokens - price.Value : c.Tokens);
}

// The middle two cases sit on either side of the price: 4 tokens are just enough and 3 are not.
// The lambda names each case, and GoogleTest needs those names to be unique.
INSTANTIATE_TEST_SUITE_P(Tokens, RerollButtonTest,
                         ::testing::Values(RerollCase{"Plenty", 20.0f, true},
                                           RerollCase{"Exactly", 4.0f, true},
                                           RerollCase{"Short", 3.0f, false}, RerollCase{"None", 0.0f, false}),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(HeroUpgradeWindowTest, ANewOfferTurnsTheCardsEdgeOnAndBackWhileTapsAreIgnored) {
    OpenWindow();
    SetTokens(20.0f);
    battle->StepFrame();
    window->Root().Tap(window->RerollButton().WorldRect().Center());
    ASSERT_TRUE(Model().IsFlipping());
    // The last of three cards starts two delays late and turns for one flip time, so all are face
    // down at t. With a flip of 0.4 and a delay of 0.1 that is 0.6 seconds.
    const float d = Animations().AnimationCardsDelay, f = Animations().FlipCardTime;
    const float t = f + 2 * d;
    const auto scaleX = [&](int i) {
        return window->Cards()[static_cast<std::size_t>(i)].Button->LocalScale.X;
    };

    // Card 0 is edge-on half a flip in; card 1, a delay behind, is still turning.
    Run(f / 2);
    EXPECT_LT(scaleX(0), 0.1f);
    // Card 1 has turned for one delay less than card 0, so its width lies between edge-on and
    // full.
    EXPECT_GT(scaleX(1), 0.3f);
    EXPECT_LT(scaleX(1), 0.95f);
    // Face down between the two turns, the back showing.
    Run(f / 2 + d);
    // Now f + d after the tap: card 0 finished its first turn at f, and its second begins only at
    // t, which is f + 2d.
    EXPECT_FALSE(window->Cards()[0].Face->IsActiveSelf());
    EXPECT_TRUE(window->Cards()[0].Back->IsActiveSelf());
    Tap(0);
    EXPECT_EQ(Picks(), 0);
    // Turning back up: edge-on again half a flip after T.
    Run(t + f / 2 - (f + d));
    // The run above takes off the f + d already spent, so the total is t + f / 2.
    EXPECT_LT(scaleX(0), 0.1f);
    Tap(2);
    EXPECT_EQ(Picks(), 0);
    ASSERT_TRUE(battle->RunUntil([&] { return !Model().IsFlipping(); }, 120 * 5));
    battle->StepFrame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(scaleX(i), 1.0f) << i;
        EXPECT_TRUE(window->Cards()[static_cast<std::size_t>(i)].Face->IsActiveSelf()) << i;
    }
    // The flips brought a new offer, so the key is read only now.
    const std::string key = KeyOf(2);
    Tap(2);
    EXPECT_EQ(battle->PlayerUpgradesManager->GetUpgradeLevel(key), 1);
}

} // namespace
} // namespace Game::UI
