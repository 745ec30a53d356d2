/*
 * Tests the upgrade choice window without any drawing, driven by a simulated scheduler and three
 * events: effects done, timer update and timer passed. A test fills the pool, calls Build, raises
 * the first event to open the window and then runs time past the delays. A taken card leaves
 * through OnUpgrade and is relayed to the upgrades manager, so the next offer, the stars and the
 * strip follow from earlier picks. Most time checks stop just before and just after a configured
 * moment, so changing a setting in the constructor means working out those runs again.
 */
#include "game/shop/upgrades/HeroUpgradeCanvas.h"

#include "game/upgrades/UpgradesTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace Game;
using Game::Testing::UpgradesWorld;

namespace {

// The choice window over a pool built per test: three views, 0.3 s to open, 0.5 s take animation,
// flips 0.4 s long and 0.1 s apart, a new offer for 4 tokens. The battle tutorial is done.
class CanvasTest : public ::testing::Test {
protected:
    // Runs before each test body, so a test can still change the settings, the cards or the save
    // before it calls Build.
    CanvasTest() {
        world.board.battle.Save.TutorialCompleted = true;
        auto& s = world.config.Canvas;
        s.ShowDelay = 0.3f;
        s.PopupHideTime = 0.3f;
        s.CardViewsCount = 3;
        s.OwnedViewsCount = 4;
        s.RerollCost = {Core::Currencies::Tokens, 4.0f};
        // The first number is the scale a taken card grows to. The others are the take time, the
        // delay between flips and the flip time.
        world.config.Animations = {1.2f, 0.5f, 0.1f, 0.4f};
    }

    // Creates the canvas on the test's world and events and records what it raises: taken keys in
    // order, and the numbers of shows and hides.
    HeroUpgradeCanvas& Build() {
        canvas = std::make_unique<HeroUpgradeCanvas>(
            world.board.battle.Scheduler, world.board.battle.Time, world.board.battle.Random,
            world.board.battle.Log, world.config, world.upgrades, world.cash, world.board.battle.Save,
            HeroUpgradeCanvasEventSources{effectsDone, updateTimer, passTimer});
        canvas->SetActive(true);
        subs.Add(canvas->OnUpgrade.Subscribe(
            [this](const Upgrade*, const std::string& key) { taken.push_back(key); }));
        subs.Add(canvas->OnShow.Subscribe([this] { ++shows; }));
        subs.Add(canvas->OnHide.Subscribe([this] { ++hides; }));
        // Passes each pick on to the world's event, through which the upgrades manager learns of
        // it. Without this relay a click would be recorded in taken but raise no level.
        world.onUpgradeRelay = canvas->OnUpgrade.Subscribe(
            [this](const Upgrade* u, const std::string& key) { world.onUpgrade.Raise(u, key); });
        return *canvas;
    }
    void Run(float seconds) { world.board.battle.RunSeconds(seconds); }
    // Start-wave effects done, then the opening delay.
    void Open() {
        // The run of 0.35 s is a little longer than the 0.3 s opening delay, so the popup is up
        // and taking clicks afterwards.
        effectsDone.Raise();
        Run(0.35f);
    }
    // Lists the keys from the first view to the last and skips hidden views, so its size is also
    // the number of cards offered.
    std::vector<std::string> ShownKeys() const {
        std::vector<std::string> keys;
        for (const auto& card : canvas->Cards())
            if (card->IsShown)
                keys.push_back(card->UpgradeCard()->UpgradeKey());
        return keys;
    }
    // Entry 0 is the level before any pick, so a card with n entries can be taken n - 1 times. The
    // usual 4 allow three picks.
    void AddPlainCards(int count, int entries = 4) {
        for (int i = 0; i < count; ++i)
            world.AddCard("card" + std::to_string(i), UpgradeKind::AcceleratedTraining,
                          std::vector<float>(static_cast<std::size_t>(entries), 0.1f));
    }

    // Declared first and so destroyed last, because the canvas works on the scheduler, time, save
    // and upgrades inside it.
    UpgradesWorld world;
    Engine::Event<> effectsDone;
    Engine::Event<GameModeTypes, float> updateTimer;
    Engine::Event<GameModeTypes> passTimer;
    std::unique_ptr<HeroUpgradeCanvas> canvas;
    Engine::SubscriptionSet subs;
    std::vector<std::string> taken;
    int shows = 0;
    int hides = 0;
};

TEST_F(CanvasTest, OpensAfterItsDelayOnRealTimeFreezesTheGameAndTakesOneCardPerOpening) {
    AddPlainCards(3);
    HeroUpgradeCanvas& window = Build();
    // A scale other than 1 shows that closing brings back the earlier speed and does not simply
    // set normal speed.
    world.board.battle.Time.SetTimeScale(1.5f);

    effectsDone.Raise();
    // Opened and shown are two states: the window counts as opened, and blocks input, from the
    // event on, while the popup follows after the delay.
    EXPECT_TRUE(window.IsOpened());
    EXPECT_TRUE(window.IsInputBlocked());
    EXPECT_FALSE(window.ClickCard(0));
    Run(0.25f);
    EXPECT_EQ(shows, 0);
    // Now 0.35 s after the event, just past the delay of 0.3 s.
    Run(0.1f);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(window.IsPopupShown());
    EXPECT_FALSE(window.IsInputBlocked());
    EXPECT_EQ(world.board.battle.Time.TimeScale(), 0.0f);
    effectsDone.Raise(); // already open
    EXPECT_EQ(window.ShownCardsCount(), 3);

    // Noted before the click, since it is compared with what OnUpgrade delivers.
    const std::string chosen = window.Card(1).UpgradeCard()->UpgradeKey();
    const double gameTime = world.board.battle.Time.GameTime();
    EXPECT_TRUE(window.ClickCard(1));
    EXPECT_EQ(taken, std::vector<std::string>{chosen});
    EXPECT_EQ(world.upgrades.GetUpgradeLevel(chosen), 1);
    EXPECT_TRUE(window.IsInputBlocked());
    EXPECT_FALSE(window.ClickCard(0));
    passTimer.Raise(GameModeTypes::Ability); // the timer in the same opening takes nothing
    window.Card(2).Click();                  // nor a click that slips past the block
    EXPECT_EQ(taken.size(), 1u);
    // The chosen card grows and the others fade within the click itself, before any frame has run.
    EXPECT_FLOAT_EQ(window.Card(1).Scale, 1.2f);
    EXPECT_FLOAT_EQ(window.Card(0).Opacity, 0.5f);

    // Stops 0.05 s short of the 0.5 s take animation. The next run goes 0.05 s past it.
    Run(0.45f);
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(world.board.battle.Time.GameTime(), gameTime); // frozen all along
    Run(0.1f);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(window.IsOpened());
    EXPECT_FALSE(window.IsInputBlocked());
    EXPECT_EQ(world.board.battle.Time.TimeScale(), 1.5f);
    EXPECT_EQ(shows, 1);
}

TEST_F(CanvasTest, EmptyOfferClosesAtOnceWithoutShowingOrFreezing) {
    // Two entries allow one pick, and the next line uses it up, which leaves the pool with nothing
    // to offer.
    const UpgradeCardSO& once = world.AddCard("once", UpgradeKind::Discount, {0, 1});
    world.Take(once);
    HeroUpgradeCanvas& window = Build();
    effectsDone.Raise();
    // Raised inside the event call, as no time has run yet. A listener that waits for the window
    // to close is therefore released even when there is nothing to choose.
    EXPECT_EQ(hides, 1);
    // Runs far beyond the opening delay, to show that no late popup appears.
    Run(1.0f);
    EXPECT_EQ(shows, 0);
    EXPECT_FALSE(window.IsOpened());
    EXPECT_EQ(world.board.battle.Time.TimeScale(), 1.0f);
}

TEST_F(CanvasTest, TimerTakesAShownCardAtRandomAndNeverAHiddenView) {
    // Each card can be taken 39 times, so neither runs out in 30 openings even if chance always
    // picks the same one.
    AddPlainCards(2, 40);
    HeroUpgradeCanvas& window = Build();
    std::map<std::string, int> picks;
    for (int opening = 0; opening < 30; ++opening) {
        Open();
        ASSERT_EQ(window.ShownCardsCount(), 2) << opening;
        // Two cards fill two of the three views. The third stays hidden, and the random choice
        // must never land on it.
        EXPECT_FALSE(window.Card(2).IsShown);
        passTimer.Raise(GameModeTypes::Shop); // another phase's timer
        EXPECT_FALSE(window.IsCardTaken());
        updateTimer.Raise(GameModeTypes::Ability, 0.25f);
        EXPECT_FLOAT_EQ(window.TimerFill(), 0.25f);
        passTimer.Raise(GameModeTypes::Ability);
        // A second signal in the same opening must not take another card. The count after the run
        // checks this.
        passTimer.Raise(GameModeTypes::Ability);
        Run(1.0f);
        ASSERT_EQ(taken.size(), static_cast<std::size_t>(opening + 1));
        ++picks[taken.back()];
    }
    // Checked before the next line, because operator[] adds a missing key to the map and would
    // make the size 2 in any case.
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks["card0"] + picks["card1"], 30);
    EXPECT_EQ(hides, 30);
}

TEST_F(CanvasTest, OfferDrawsDifferentCardsFromThePool) {
    AddPlainCards(6);
    HeroUpgradeCanvas& window = Build();
    std::set<std::string> seen;
    for (int opening = 0; opening < 10; ++opening) {
        Open();
        const auto keys = ShownKeys();
        ASSERT_EQ(keys.size(), 3u);
        // A set drops duplicates, so three keys left in it mean three different cards.
        EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 3u);
        seen.insert(keys.begin(), keys.end());
        // Closes without a pick, so each of the ten openings draws from the same full pool.
        window.Hide();
        Run(0.6f);
    }
    // More than three different cards over all the openings shows that the offer changes and is
    // not the same three each time.
    EXPECT_GT(seen.size(), 3u);
}

TEST_F(CanvasTest, TutorialOfferShowsTheTutorialCardsInOrderAsManyAsCardsAreAvailable) {
    AddPlainCards(2);
    const UpgradeCardSO& first = world.AddCard("t1", UpgradeKind::Strengthening, {0, 1});
    const UpgradeCardSO& second = world.AddCard("t2", UpgradeKind::WeaponSharpening, {0, 1});
    // The same card stands in the list twice on purpose: the tutorial offer follows the list as
    // written, repeats included.
    world.config.TutorialCards = {&second, &first, &second};
    world.board.battle.Save.TutorialCompleted = false;
    HeroUpgradeCanvas& window = Build();
    Open();
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"t2", "t1", "t2"}));

    window.Hide();
    Run(0.6f);
    // Each of these cards allows one pick, so taking both leaves only the two plain cards
    // available. That number limits the views, but the tutorial list still fills them, even with
    // cards already used up.
    world.Take(second);
    world.Take(first);
    Open(); // two cards left in the pool: two views
    EXPECT_EQ(ShownKeys(), (std::vector<std::string>{"t2", "t1"}));
}

TEST_F(CanvasTest, CardShowsTheTotalAfterThePickWithItsStars) {
    // The text shows the sum up to and including the next pick. Entries of 0.1, 0.1 and 0.2 give
    // 10, then 20, then 40 percent.
    UpgradeCardSO& card =
        world.AddCard("training", UpgradeKind::AcceleratedTraining, {0.0f, 0.1f, 0.1f, 0.2f});
    card.Info = "Experience {0} ({0})";
    // Written into the text as two upper-case hex digits per channel, so 0x0F keeps its leading
    // zero. The fourth channel is left out.
    card.ValueColor = {0x12, 0xAB, 0x0F, 0xFF};
    Engine::Event<HeroUpgradeCard&> onGet;
    HeroUpgradeCard view(world.upgrades, onGet);
    using S = UpgradeStarState;
    // Three stars stand for the three picks after entry 0. Earlier picks are filled and the one on
    // offer flashes.
    const struct {
        const char* Text;
        std::vector<UpgradeStarState> Stars;
        float Entry;
    } expected[] = {{"10", {S::Flashing, S::Empty, S::Empty}, 0.1f},
                    {"20", {S::Filled, S::Flashing, S::Empty}, 0.1f},
                    {"40", {S::Filled, S::Filled, S::Flashing}, 0.2f}};
    for (const auto& e : expected) {
        // Dimmed first, to show that Setup makes a view faded by an earlier opening fully visible
        // again.
        view.Opacity = 0.5f;
        view.Setup(card);
        EXPECT_EQ(view.ValueText(), e.Text);
        EXPECT_EQ(view.Description(), std::string("Experience <color=#12AB0F>+") + e.Text +
                                          "%</color> (<color=#12AB0F>+" + e.Text + "%</color>)");
        EXPECT_EQ(view.Stars(), e.Stars);
        ASSERT_NE(view.Upgrade(), nullptr);
        // The upgrade handed over holds its own entry, not the total: on the third card the text
        // says 40 while the value is 0.2.
        EXPECT_FLOAT_EQ(view.Upgrade()->Value, e.Entry);
        EXPECT_EQ(view.Opacity, 1.0f);
        // Raises the card's level, so the next Setup shows the step after it.
        world.Take(card);
    }
}

TEST(UpgradeValueFormat, PlainDecimalsWithoutTrailingZeros) {
    // At most two decimals are kept, with trailing zeros removed. The sum of 0.1, 0.1 and 0.2 can
    // miss 0.4 slightly in float, and rounding still gives 40. An eighth, 0.125, rounds up to
    // 0.13.
    const struct {
        float Value;
        const char* Text;
    } cases[] = {
        {25.0f, "25"},   {12.5f, "12.5"}, {0.0f, "0"}, {2.9f, "2.9"}, {(0.1f + 0.1f + 0.2f) * 100.0f, "40"},
        {-10.0f, "-10"}, {0.125f, "0.13"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatUpgradeValue(c.Value), c.Text) << c.Value;
}

TEST(UpgradeDescriptionFormat, WordAfterTheNumberFollowsIt) {
    const std::string info = "{0} {token|tokens} a wave";
    // The first word is used for 1 and -1 and the second for the rest, zero and fractions
    // included. The last case is a float sum, which must count as 1 even if it is off by a
    // rounding step.
    const struct {
        float Value;
        const char* Text;
    } cases[] = {{1.0f, "1 token a wave"},   {2.0f, "2 tokens a wave"},   {0.0f, "0 tokens a wave"},
                 {-1.0f, "-1 token a wave"}, {1.5f, "1.5 tokens a wave"}, {0.1f + 0.9f, "1 token a wave"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatUpgradeDescription(info, FormatUpgradeValue(c.Value), c.Value), c.Text) << c.Value;
    // Braces without a choice and every "{0}" stay as they were meant.
    EXPECT_EQ(FormatUpgradeDescription("{0} ({0}) {x} {a|b", "<v>", 1.0f), "<v> (<v>) {x} {a|b");
}

TEST_F(CanvasTest, TreasuryCardCountsItsTokensInTheRightNumber) {
    // The totals are 1 after the first pick and 2 after the second, so the word has to change
    // between the two rounds of the loop.
    UpgradeCardSO& card =
        world.AddCard("treasury", UpgradeKind::ReplenishmentOfTheTreasury, {0.0f, 1.0f, 1.0f, 2.0f});
    card.Info = "{0} {token|tokens} at the start of every wave";
    card.ValueType = "";
    card.ValueColor = {0xFF, 0xFF, 0xFF, 0xFF};
    Engine::Event<HeroUpgradeCard&> onGet;
    HeroUpgradeCard view(world.upgrades, onGet);
    for (const char* expected : {"<color=#FFFFFF>+1</color> token at the start of every wave",
                                 "<color=#FFFFFF>+2</color> tokens at the start of every wave"}) {
        view.Setup(card);
        EXPECT_EQ(view.Description(), expected);
        world.Take(card);
    }
}

TEST_F(CanvasTest, NewOfferIsPaidPurseFirstAndFlipsBehindTheInputBlock) {
    AddPlainCards(5);
    HeroUpgradeCanvas& window = Build();
    Open();
    // Both balances are empty here, so the click is refused and no flip begins.
    EXPECT_FALSE(window.CanReroll());
    EXPECT_FALSE(window.ClickReroll());
    // With 3 in the battle's purse and 2 kept outside it, a price of 4 takes all 3 and then 1 of
    // the 2, which leaves 1.
    world.cash.AddInGame(3, Core::Currencies::Tokens);
    world.cash.Add(2, Core::Currencies::Tokens);
    ASSERT_TRUE(window.ClickReroll());
    EXPECT_EQ(world.cash.GetAmountInGame(Core::Currencies::Tokens), 0.0f);
    EXPECT_EQ(world.cash.GetAmount(Core::Currencies::Tokens), 1.0f);
    EXPECT_TRUE(window.IsInputBlocked());
    EXPECT_FALSE(window.ClickCard(0));

    // T = flip time + delay x (views - 1) = 0.6 s: every view face down by then.
    Run(0.25f);
    // A view hides its content half-way through its flip. Card 0 starts at once and gets there at
    // 0.2 s.
    EXPECT_FALSE(window.Card(0).IsContentShown);
    EXPECT_TRUE(window.Card(2).IsContentShown); // its flip starts at 0.2 s, half-way at 0.4 s
    // Reaches 0.55 s, past 0.4 s, when the last view is half-way and so hidden too.
    Run(0.3f);
    for (const auto& card : window.Cards())
        EXPECT_FALSE(card->IsContentShown);
    // Reaches 0.95 s. The turn back starts at 0.6 s and card 0 is half-way at 0.8 s, so its new
    // content shows while the block is still up.
    Run(0.4f);
    EXPECT_TRUE(window.Card(0).IsContentShown);
    EXPECT_TRUE(window.IsInputBlocked());
    EXPECT_EQ(ShownKeys().size(), 3u);
    Run(0.3f); // 2T = 1.2 s
    EXPECT_FALSE(window.IsInputBlocked());
    for (const auto& card : window.Cards()) {
        EXPECT_TRUE(card->IsContentShown);
        EXPECT_EQ(card->Rotation, 0.0f);
    }
    EXPECT_TRUE(window.IsOpened());
    // A new offer is not a pick: the window stays open and the opening still has its one card to
    // give.
    EXPECT_TRUE(taken.empty());
}

TEST_F(CanvasTest, LongFrameDuringTheFlipsDelaysOnlyTheFaceUpHalf) {
    AddPlainCards(5);
    HeroUpgradeCanvas& window = Build();
    Open();
    world.cash.AddInGame(10, Core::Currencies::Tokens);
    ASSERT_TRUE(window.ClickReroll());
    // T = 0.6 s. One frame past T turns every view face down and starts the face-up half from there.
    world.board.battle.Frames.Step(0.7f);
    for (const auto& card : window.Cards()) {
        EXPECT_FALSE(card->IsContentShown);
        // Exactly 180 although the frame ran past the end of the turn: the extra time does not
        // carry the rotation further.
        EXPECT_EQ(card->Rotation, 180.0f);
    }
    // At 2T from the tap the block lifts, while the last view, started late, is still turning.
    world.board.battle.Frames.Step(0.55f);
    // The block follows the time since the tap: 0.7 plus 0.55 makes 1.25 s, past 1.2 s.
    EXPECT_FALSE(window.IsInputBlocked());
    EXPECT_EQ(window.Card(0).Rotation, 0.0f);
    // Half-way between face down at 180 and face up at 360, which is stored as 0 once the turn is
    // done.
    EXPECT_EQ(window.Card(2).Rotation, 270.0f);
    world.board.battle.Frames.Step(0.2f);
    EXPECT_EQ(window.Card(2).Rotation, 0.0f);
}

TEST_F(CanvasTest, CardTakenDuringTheFlipsKeepsTheBlockUpUntilTheWindowCloses) {
    AddPlainCards(3);
    // Makes the take outlast the flips, so that their end, which would otherwise lift the block,
    // falls inside the take animation.
    world.config.Animations.GetCardTime = 2.0f;
    HeroUpgradeCanvas& window = Build();
    Open();
    world.cash.AddInGame(10, Core::Currencies::Tokens);
    ASSERT_TRUE(window.ClickReroll());
    Run(0.1f);
    // The timer is not held back by the input block, so a card can be taken in the middle of the
    // flips.
    passTimer.Raise(GameModeTypes::Ability);
    ASSERT_EQ(taken.size(), 1u);
    // Now 1.6 s after the tap. The flips ended at 1.2 s, but the take runs until 2.1 s and must
    // keep the block up.
    Run(1.5f); // past the end of the flips
    EXPECT_TRUE(window.IsInputBlocked());
    EXPECT_FALSE(window.ClickCard(0));
    // Reaches 2.2 s, just past the end of the take.
    Run(0.6f);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(taken.size(), 1u);
}

TEST_F(CanvasTest, OwnedStripListsPickedCardsInPoolOrderWithCounters) {
    const UpgradeCardSO& a = world.AddCard("a", UpgradeKind::Strengthening, {0, 1, 1, 1});
    world.AddCard("b", UpgradeKind::Discount, {0, 1, 1});
    UpgradeCardSO& c = world.AddCard("c", UpgradeKind::Fatigue, {0, 0.1f});
    c.Rarity = UpgradeCardRarity::Unique;
    HeroUpgradeCanvas& window = Build();
    Open();
    EXPECT_FALSE(window.IsMySkillsTextShown());
    EXPECT_FALSE(window.OwnedUpgrades()[0].IsShown);

    // Picked in the order c, a, a, while the strip lists a before c as the pool does. The card b
    // was never taken and leaves no gap.
    world.Take(c);
    world.Take(a);
    world.Take(a);
    // These picks did not go through the window, so the strip has to be refreshed by hand.
    window.RefreshOwnedUpgrades();
    const auto& strip = window.OwnedUpgrades();
    // The strip keeps its four configured views whatever is owned. Unused ones are only marked as
    // not shown.
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_TRUE(window.IsMySkillsTextShown());
    EXPECT_EQ(strip[0].Card, &a);
    EXPECT_EQ(strip[0].Counter, "x2");
    EXPECT_EQ(strip[0].Icon, "icon_a");
    EXPECT_EQ(strip[1].Card, &c);
    EXPECT_EQ(strip[1].Counter, "");
    EXPECT_EQ(strip[1].Background, UpgradeCardRarity::Unique);
    EXPECT_FALSE(strip[2].IsShown);
    EXPECT_FALSE(strip[3].IsShown);
}

TEST_F(CanvasTest, AfterHideUpgradesArriveOnceThePopupHasClosedKeyedByKind) {
    AddPlainCards(3);
    HeroUpgradeCanvas& window = Build();
    Open();
    // Queued now and applied only after closing. No card stands behind it, so its key is the name
    // of its kind.
    window.AddAfterHideUpgrade({{UpgradeKind::Fatigue, 0.25f}, true});
    window.Hide();
    // Nothing may arrive while the popup is still closing. The run after this one goes past that
    // moment.
    Run(0.45f);
    EXPECT_TRUE(taken.empty());
    Run(0.1f);
    EXPECT_EQ(taken, std::vector<std::string>{"Fatigue"});
    // One minus the queued 0.25, which shows that the upgrade reached the manager and not just the
    // event.
    EXPECT_FLOAT_EQ(world.upgrades.DecreaseEnemyStatsCoefficient(), 0.75f);
    // The queue is emptied once delivered, so the next closing does not apply the same upgrade
    // again.
    EXPECT_EQ(window.AfterHideUpgradesCount(), 0u);
}

TEST_F(CanvasTest, WindowPicturesFollowTheLevelIndex) {
    AddPlainCards(3);
    world.config.Canvas.Backgrounds = {"bg0", "bg1", "bg2"};
    world.config.Canvas.Headers = {"h0", "h1"};
    // The index wraps round each list by its own length: 4 modulo 3 backgrounds is 1, and 4 modulo
    // 2 headers is 0.
    world.board.battle.Save.LastPlayedLevelIndex = 4;
    HeroUpgradeCanvas& window = Build();
    Open();
    EXPECT_EQ(window.Background(), "bg1");
    EXPECT_EQ(window.Header(), "h0");
}

} // namespace
