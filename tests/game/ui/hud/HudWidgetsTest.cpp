// The HUD's parts on their own, on a clock of their own: the wave banner's texts and timing, the
// skill slot's reload mask, the coloured bar, the enemy stat panel and the pooled floating counters.
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/camera/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "game/config/BattleSettings.h"
#include "game/config/SkillSettingsSO.h"
#include "game/ui/hud/EnemyUI.h"
#include "game/ui/hud/SimpleColoredBarFill.h"
#include "game/ui/hud/SkillSlot.h"
#include "game/ui/hud/UICounterCanvas.h"
#include "game/ui/hud/WaveInfoPanel.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace Game;
using namespace Game::UI;

// Time moves in whole steps of this length, so 0.1 s in a test is 12 frames.
constexpr float Frame = 1.0f / 120.0f;

// Members are built in declaration order: the scheduler takes the clock and the tween runner takes
// the scheduler, so Time, Scheduler and Tweens have to stay in this order.
class HudClock : public ::testing::Test {
protected:
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame count, because the float division may land just
        // under a whole number: 0.15 s has to give 18 frames, not 17. Zero seconds runs no frame
        // at all, which the first banner moment relies on.
        for (int i = 0, n = static_cast<int>(s / Frame + 0.5f); i < n; ++i) {
            // The clock moves on first, so the tick that follows works with this frame's time.
            Time.BeginFrame(Frame);
            Scheduler.Tick();
        }
    }
    Engine::Time Time;
    Engine::Scheduler Scheduler{Time};
    Engine::TweenRunner Tweens{Scheduler};
    Engine::UIRoot Canvas;
};

// --- The wave banner: level index 4, wave index 2 of 5.

struct BannerMoment {
    float At;       // seconds after the wave started
    float MinAlpha; // the banner's alpha lies in [MinAlpha, MaxAlpha]
    float MaxAlpha;
};

// Each moment gets a fixture and a clock of its own, so At counts from the banner's own start and
// not from the moment before.
class WaveBannerTiming : public HudClock, public ::testing::WithParamInterface<BannerMoment> {};

TEST_P(WaveBannerTiming, FadesInStaysAndFadesOut) {
    Engine::Event<> heroUpgradeOnHide;
    // The first two numbers are indexes from zero and are shown one higher, level 4 as "Round 5"
    // and wave 2 as "Wave 3"; the 5 is a count and is shown as it is.
    WaveInfoPanel banner(Canvas, Tweens, heroUpgradeOnHide, [] { return WaveBanner{4, 2, 5}; });
    // Building the banner shows nothing; it waits for the event.
    EXPECT_EQ(banner.Alpha(), 0.0f);
    heroUpgradeOnHide.Raise();
    EXPECT_EQ(banner.BiomeText().Text(), "Round 5");
    EXPECT_EQ(banner.WaveText().Text(), "Wave 3/5");
    Seconds(GetParam().At);
    EXPECT_GE(banner.Alpha(), GetParam().MinAlpha);
    EXPECT_LE(banner.Alpha(), GetParam().MaxAlpha);
    EXPECT_FALSE(Canvas.IsOverUI({540, 960})) << "the banner takes no touches";
}

INSTANTIATE_TEST_SUITE_P(Moments, WaveBannerTiming,
                         ::testing::Values(BannerMoment{0.0f, 0.0f, 0.0f},   // invisible
                                           BannerMoment{0.15f, 0.3f, 0.7f},  // fading in
                                           BannerMoment{0.8f, 1.0f, 1.0f},   // shown
                                           BannerMoment{1.45f, 0.3f, 0.7f},  // fading out
                                           BannerMoment{1.7f, 0.0f, 0.0f})); // gone

TEST_F(HudClock, ABannerShownAgainStartsOverWithTheNewWave) {
    Engine::Event<> show;
    WaveBanner next{0, 0, 3};
    // The lambda captures next by reference, so changing next before the second raise is enough
    // for the banner to read the new wave.
    WaveInfoPanel banner(Canvas, Tweens, show, [&] { return next; });
    show.Raise();
    Seconds(1.0f);
    next = {0, 1, 3};
    // One second in, the first showing is not over yet. The alpha must still drop to 0 at once, so
    // the second showing fades in from the start and does not go on from the old value.
    show.Raise();
    EXPECT_EQ(banner.WaveText().Text(), "Wave 2/3");
    EXPECT_EQ(banner.Alpha(), 0.0f);
    // This is 1.8 s after the first raise, when the first showing would be long gone. Full alpha
    // here proves that its fade-out no longer acts on the banner.
    Seconds(0.8f);
    EXPECT_EQ(banner.Alpha(), 1.0f);
}

// --- The skill slot's mask for a skill with a 10 s reload.

struct ReloadCase {
    // A closed skill keeps the closed mask and takes no clicks, whatever reload time is left.
    bool Open;
    float Current; // seconds of reload left
    // For an open skill this is 1 - Current / 10, held at 0 or above: 7.5 s left gives 0.25, and
    // 12 s left gives 0 rather than -0.2.
    float Share;   // expected share of the way from the closed to the open mask
    bool Clickable;
};

class SkillSlotMask : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(SkillSlotMask, GrowsLinearlyWithTheReloadAndClicksOnlyWhenReady) {
    Engine::UIRoot canvas;
    Engine::Event<const SkillSettingsSO&> onClick;
    GrowingHeadSkillSettingsSO skill;
    skill.Name = "Growing Head";
    skill.ReloadCooldown = 10;
    SkillSlot slot(canvas, onClick, &skill, 140.0f);
    int clicks = 0;
    auto sub = onClick.Subscribe([&](const SkillSettingsSO& s) {
        // Comparing addresses demands that the event carries the very settings object the slot was
        // given, not an equal copy.
        EXPECT_EQ(&s, &skill);
        ++clicks;
    });
    const ReloadCase& c = GetParam();
    slot.Initialize(skill, SkillData{c.Open, c.Current, 10.0f, 1});
    const auto closed = slot.MaskClosed(), open = slot.MaskOpen();
    // Height, width and vertical position each have to lie at the same share of the way between
    // the two masks, so the mask grows evenly and does not drift from its place.
    EXPECT_NEAR(slot.Mask().SizeDelta.Y, closed.Size.Y + (open.Size.Y - closed.Size.Y) * c.Share, 1e-3f);
    EXPECT_NEAR(slot.Mask().SizeDelta.X, closed.Size.X + (open.Size.X - closed.Size.X) * c.Share, 1e-3f);
    EXPECT_NEAR(slot.Mask().AnchoredPosition.Y,
                closed.Position.Y + (open.Position.Y - closed.Position.Y) * c.Share, 1e-3f);
    EXPECT_EQ(slot.IsClickable(), c.Clickable);
    // The tap goes through the canvas at the button's centre, so the result covers the button's
    // actual response and not just the IsClickable flag.
    canvas.Tap(slot.Button().WorldRect().Center());
    EXPECT_EQ(clicks, c.Clickable ? 1 : 0);
    // The expected sprite is the skill's name in lower case without the space, behind "skill_".
    EXPECT_EQ(slot.Icon().Sprite, "skill_growinghead");
}

INSTANTIATE_TEST_SUITE_P(Reload, SkillSlotMask,
                         ::testing::Values(ReloadCase{true, 10.0f, 0.0f, false}, // just fired
                                           ReloadCase{true, 7.5f, 0.25f, false},
                                           ReloadCase{true, 2.5f, 0.75f, false},
                                           ReloadCase{true, 0.01f, 0.999f, false},
                                           ReloadCase{true, 0.0f, 1.0f, true},   // ready
                                           ReloadCase{true, 12.0f, 0.0f, false}, // clamped
                                           ReloadCase{false, 0.0f, 0.0f, false}, // closed
                                           ReloadCase{false, 4.0f, 0.0f, false}));

// --- The coloured bar: the colour of the first border at or above the progress, else the first.

struct BarCase {
    float Progress;
    // Index into the test's colour list: 0 red, 1 yellow, 2 green.
    int Colour;
};

class ColouredBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(ColouredBar, TakesTheColourOfTheFirstBorderAtOrAboveTheProgress) {
    Engine::UIImage fill;
    const std::vector<Engine::Color> colours{{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}};
    // A border belongs to the colour below it: 0.25 still takes colour 0 and 0.2501 already takes
    // colour 1. Progress 1.5 has no border at or above it and falls back to colour 0, while -0.1
    // finds the first border and gets the same colour.
    SimpleColoredBarFill bar(fill, {0.25f, 0.5f, 1.0f}, colours);
    bar.SetFill(GetParam().Progress);
    EXPECT_EQ(fill.Tint, colours[static_cast<std::size_t>(GetParam().Colour)]);
    // The fill amount is clamped although the colour is chosen from the raw progress: 1.5 fills
    // the bar completely but is coloured 0.
    EXPECT_FLOAT_EQ(fill.FillAmount(), std::clamp(GetParam().Progress, 0.0f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(Borders, ColouredBar,
                         ::testing::Values(BarCase{0.0f, 0}, BarCase{0.25f, 0}, BarCase{0.2501f, 1},
                                           BarCase{0.5f, 1}, BarCase{0.75f, 2}, BarCase{1.0f, 2},
                                           BarCase{1.5f, 0}, BarCase{-0.1f, 0}));

TEST(ColouredBarLists, UnequalListsPairUpToTheShorterAndAnEmptyOneLeavesTheTint) {
    Engine::UIImage fill;
    // Two borders and one colour leave a single pair, 0.5 with red. Progress 0.9 lies above that
    // border, so the first colour is used as the fallback.
    SimpleColoredBarFill shorter(fill, {0.5f, 1.0f}, {{1, 0, 0, 1}});
    shorter.SetFill(0.9f);
    EXPECT_EQ(fill.Tint, (Engine::Color{1, 0, 0, 1}));
    // A tint that differs from the red set before makes it visible whether the empty lists touch
    // it.
    fill.Tint = {0.2f, 0.3f, 0.4f, 0.5f};
    SimpleColoredBarFill none(fill, {}, {});
    // Without any pair there is no colour to apply, yet the fill amount still has to follow the
    // progress.
    none.SetFill(0.4f);
    EXPECT_EQ(fill.Tint, (Engine::Color{0.2f, 0.3f, 0.4f, 0.5f}));
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.4f);
}

// --- The enemy's stat panel.

TEST_F(HudClock, AnEnemyPanelStartsHiddenFadesInOverTheSettingAndHidesAtOnce) {
    FightSystemSettingsSO fight;
    fight.ShowEnemyUIDuration = 0.5f;
    EnemyUI panel(Canvas, Tweens, fight, 12, 3);
    EXPECT_EQ(panel.Alpha(), 0.0f);
    EXPECT_EQ(panel.HealthText().Text(), "12");
    EXPECT_EQ(panel.AttackText().Text(), "3");
    panel.Show();
    // Half of the 0.5 s fade. The wide range accepts an eased curve as well as a straight one.
    Seconds(0.25f);
    EXPECT_GT(panel.Alpha(), 0.3f);
    EXPECT_LT(panel.Alpha(), 0.7f);
    // 0.55 s in all, a little past the end of the fade, so the alpha must be exactly 1.
    Seconds(0.3f);
    EXPECT_EQ(panel.Alpha(), 1.0f);
    // Health below zero is shown as it is and not held at 0.
    panel.UpdateHealth(-2);
    panel.UpdateAttack(5);
    EXPECT_EQ(panel.HealthText().Text(), "-2");
    EXPECT_EQ(panel.AttackText().Text(), "5");
    panel.Show();
    Seconds(0.1f);
    panel.Hide();
    EXPECT_EQ(panel.Alpha(), 0.0f);
    // As long as a whole fade, so a tween left running after Hide would have raised the alpha by
    // now.
    Seconds(0.5f);
    EXPECT_EQ(panel.Alpha(), 0.0f) << "a hidden panel does not finish an earlier fade";
}

// --- Floating counters.

class Counters : public HudClock {
protected:
    Counters() {
        // Any camera over the board does: the counters follow whatever it projects.
        Camera.WorldPose.Position = {0.0f, 21.3f, 5.1f};
        Camera.WorldPose.Rotation = Engine::Quat::Euler(90.0f, 0.0f, 0.0f);
        Canvas.SetWorldCamera(&Camera);
        // Built in the body, once the camera is posed and the canvas knows it, because counters
        // are placed by projecting world points through that camera.
        CounterCanvas =
            std::make_unique<UICounterCanvas>(Canvas, Tweens, Pools, 3, CounterAnimation{},
                                              UICounterCanvasSources{EnemyOnHit, TowerOnHit, TowerOnAddTokens,
                                                                     TowerOnAddHealth, TowerOnAddAttack});
    }
    Engine::Vec2 Screen(Engine::Vec3 world) const {
        // The projection can come back empty; the zero vector then stands in for it, so no empty
        // result is dereferenced.
        const auto p = Canvas.WorldToLayout(world);
        return p ? Engine::Vec2{p->X, p->Y} : Engine::Vec2{};
    }

    Engine::Camera Camera;
    Engine::PoolManager Pools{Scheduler, Engine::NullLogger()};
    Engine::Event<DamageTypes, Engine::Vec3, int> EnemyOnHit;
    Engine::Event<Engine::Vec3, int> TowerOnHit, TowerOnAddTokens, TowerOnAddHealth, TowerOnAddAttack;
    // Declared last and so destroyed first, while the pools and events it was built with still
    // exist.
    std::unique_ptr<UICounterCanvas> CounterCanvas;
};

struct CounterCase {
    const char* Name;
    int Event; // 0 enemy hit, 1 acid hit, 2 tower hit, 3 tokens, 4 health, 5 attack
    CounterKind Kind;
    const char* Text;
    // Added to the event's point in world space, before the projection to the screen.
    Engine::Vec3 Offset;
};

class CounterEvents : public Counters, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterEvents, ShowTheirTextOverTheOffsetPoint) {
    const CounterCase& c = GetParam();
    // A point away from the origin, so a counter that ignored the event's position would be
    // noticed.
    const Engine::Vec3 at{1.0f, 0.0f, 2.0f};
    switch (c.Event) {
    case 0:
        EnemyOnHit.Raise(DamageTypes::Default, at, 7);
        break;
    case 1:
        EnemyOnHit.Raise(DamageTypes::Acid, at, 7);
        break;
    case 2:
        TowerOnHit.Raise(at, 7);
        break;
    case 3:
        TowerOnAddTokens.Raise(at, 3);
        break;
    case 4:
        TowerOnAddHealth.Raise(at, 3);
        break;
    default:
        TowerOnAddAttack.Raise(at, 3);
        break;
    }
    // Has to stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(CounterCanvas->ActiveCounters().size(), 1u);
    const FloatingCounter& counter = *CounterCanvas->ActiveCounters().front();
    EXPECT_EQ(counter.Kind(), c.Kind);
    EXPECT_EQ(counter.Text().Text(), c.Text);
    EXPECT_TRUE(counter.Text().IsActiveSelf());
    // Health and attack are offset by 0.25 to opposite sides along X, so the two stay apart when a
    // tower gains both at one point.
    const Engine::Vec2 expected = Screen(at + c.Offset);
    EXPECT_NEAR(counter.Text().WorldPosition().X, expected.X, 0.01f);
    EXPECT_NEAR(counter.Text().WorldPosition().Y, expected.Y, 0.01f);
    // No frame has run since the event, so the counter still has its starting scale and has not
    // begun to rise.
    EXPECT_FLOAT_EQ(counter.Text().LocalScale.X, CounterCanvas->Animation().StartScale);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CounterEvents,
    ::testing::Values(CounterCase{"EnemyHit", 0, CounterKind::EnemyDamage, "-7", {}},
                      CounterCase{"AcidHit", 1, CounterKind::AcidDamage, "-7", {}},
                      CounterCase{"TowerHit", 2, CounterKind::TowerDamage, "-7", {}},
                      CounterCase{"Tokens", 3, CounterKind::Money, "+3", {0, 0.25f, 0}},
                      CounterCase{"Health", 4, CounterKind::AddHealth, "+3", {-0.25f, 0, 0}},
                      CounterCase{"Attack", 5, CounterKind::AddAttack, "+3", {0.25f, 0, 0}}),
    [](const ::testing::TestParamInfo<CounterCase>& c) { return std::string(c.param.Name); });

TEST_F(Counters, ACounterRisesGrowsAndShrinksThenGoesBackToItsPoolForTheNextHit) {
    const CounterAnimation& a = CounterCanvas->Animation();
    TowerOnHit.Raise({0, 0, 0}, 4);
    FloatingCounter* first = CounterCanvas->ActiveCounters().front();
    const float startY = first->Text().AnchoredPosition.Y;
    // Read after the first counter was taken, so any growth caused by the first hit is already
    // included.
    const int poolSize = CounterCanvas->PoolOf(CounterKind::TowerDamage)->Length();
    // After the rise and the punch, during the pause before the exit.
    Seconds(a.FlyTime + 2 * a.PunchTime + a.DelayBeforeExit * 0.5f);
    const float rise = first->Text().AnchoredPosition.Y - startY;
    // The rise beyond FlyHeight is not one fixed amount: anything from 10 up to 30 passes, with
    // 0.01 allowed for rounding.
    EXPECT_GE(rise, a.FlyHeight + 10.0f - 0.01f);
    EXPECT_LT(rise, a.FlyHeight + 30.0f);
    EXPECT_NEAR(first->Text().LocalScale.X, a.TargetScale, 1e-3f);
    EXPECT_EQ(CounterCanvas->ActiveCounters().size(), 1u);
    // The other half of the pause, then the exit, plus 0.05 s so that rounding to frames cannot
    // leave the counter a moment short.
    Seconds(a.DelayBeforeExit * 0.5f + a.ExitTime + 0.05f);
    EXPECT_TRUE(CounterCanvas->ActiveCounters().empty());
    // The pool keeps the copy after its return, so the pointer can still be asked about its state.
    EXPECT_FALSE(first->IsUsed());
    EXPECT_FALSE(first->Text().IsActiveSelf());

    // Auto-fill hands out the free copy at the cursor: the one that just came back.
    TowerOnHit.Raise({0, 0, 0}, 9);
    ASSERT_EQ(CounterCanvas->ActiveCounters().size(), 1u);
    EXPECT_EQ(CounterCanvas->ActiveCounters().front(), first);
    EXPECT_EQ(first->Text().Text(), "-9");
    EXPECT_FLOAT_EQ(first->Text().LocalScale.X, a.StartScale);
    // An unchanged length shows that the second hit reused a copy and did not add one.
    EXPECT_EQ(CounterCanvas->PoolOf(CounterKind::TowerDamage)->Length(), poolSize);
}

TEST_F(Counters, ManyAtOnceTakeDistinctCopiesAndGrowThePool) {
    const int size = CounterCanvas->PoolOf(CounterKind::EnemyDamage)->Length();
    std::set<const FloatingCounter*> copies;
    // One hit more than the pool has copies. No frame runs in between, so no counter can finish
    // and be handed out twice.
    for (int i = 0; i < size + 1; ++i)
        EnemyOnHit.Raise(DamageTypes::Default, {0, 0, 0}, i);
    for (const FloatingCounter* c : CounterCanvas->ActiveCounters())
        copies.insert(c);
    // The set drops repeated pointers, so its size equals the number of hits only if each got a
    // copy of its own.
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(size + 1));
    EXPECT_GT(CounterCanvas->PoolOf(CounterKind::EnemyDamage)->Length(), size);
}

TEST_F(Counters, GoingInactiveStopsAndReturnsEveryCounterAndIgnoresHitsUntilActiveAgain) {
    EnemyOnHit.Raise(DamageTypes::Default, {0, 0, 0}, 1);
    TowerOnAddTokens.Raise({0, 0, 0}, 2);
    TowerOnHit.Raise({0, 0, 0}, 3);
    Seconds(0.1f);
    // A copy of the list, needed because SetActive(false) empties the canvas's own list while the
    // test still has to look at these counters.
    const auto running = CounterCanvas->ActiveCounters();
    ASSERT_EQ(running.size(), 3u);
    CounterCanvas->SetActive(false);
    EXPECT_TRUE(CounterCanvas->ActiveCounters().empty());
    std::vector<Engine::Vec2> scales;
    for (FloatingCounter* c : running) {
        EXPECT_FALSE(c->IsUsed());
        EXPECT_FALSE(c->Text().IsActiveSelf());
        scales.push_back(c->Text().LocalScale);
    }
    // A hit while inactive is dropped and not kept for later; the single counter after
    // SetActive(true) confirms that.
    TowerOnHit.Raise({0, 0, 0}, 5);
    EXPECT_TRUE(CounterCanvas->ActiveCounters().empty());
    // Long enough for an animation that was still running to change the scales recorded above.
    Seconds(0.3f);
    for (std::size_t i = 0; i < running.size(); ++i)
        EXPECT_EQ(running[i]->Text().LocalScale, scales[i]) << "its animation stopped";
    CounterCanvas->SetActive(true);
    TowerOnHit.Raise({0, 0, 0}, 5);
    EXPECT_EQ(CounterCanvas->ActiveCounters().size(), 1u);
}

} // namespace
