// The HUD over a whole battle on the shipped content, played by the auto-player through the screen
// models: the lives row, the wave texts, the skill buttons firing through the skills system, the
// enemy panels following their enemies, and a match that goes exactly as it would without a HUD.
#include "game/ui/hud/BattleHud.h"

#include "engine/Log.h"
#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/config/GameConfig.h"
#include "game/config/SkillSettingsSO.h"
#include "game/match/Match.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace Game;
using namespace Game::UI;

// Loaded on the first call and kept for the whole run, so the tests share one content and get it
// as const. If the loading fails, the first error is in the message.
const MatchContent& Content() {
    static const auto loaded = LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
    return *loaded.Content;
}

// A fixed seed makes each run the same, which the comparison of two matches at the end of the file
// rests on.
MatchOptions Options() {
    MatchOptions o;
    o.Seed = 5;
    return o;
}

class HudBattle : public ::testing::Test {
protected:
    HudBattle() {
        Canvas.SetWorldCamera(B.Camera());
        Hud = std::make_unique<BattleHud>(BattleHudSetup{B, Canvas, Tweens, Pools});
        // The match starts only after the HUD is built, so the HUD hears what is raised from the
        // first moment on.
        TheMatch.Start();
    }
    // The limit is counted in steps, 120 to a second, so the default allows 300 seconds. The
    // condition is asked before each step, so one that already holds costs no time.
    bool PlayUntil(const std::function<bool()>& done, long frames = 120L * 300) {
        for (long i = 0; i < frames; ++i) {
            if (done())
                return true;
            // The match is over when Step returns false. The condition is asked once more, as the
            // last step may have met it.
            if (!TheMatch.Step())
                return done();
        }
        return done();
    }
    void Play(float seconds) {
        // Half a step is added because the cast cuts off: 0.8 seconds are 96 steps, and a product
        // a hair below 96 would otherwise give 95.
        for (int i = 0; i < static_cast<int>(seconds * 120.0f + 0.5f); ++i)
            TheMatch.Step();
    }
    bool InFight() const { return B.Phase() == BattlePhase::Fight; }

    // The order of these members matters. B refers into the match, the tweens and pools run on its
    // scheduler, and the HUD uses them all. Members are destroyed from the last to the first, so
    // the HUD goes before what it uses.
    Match TheMatch{Content(), Options(), Engine::NullLogger()};
    Battle& B = TheMatch.GetBattle();
    Engine::UIRoot Canvas;
    Engine::TweenRunner Tweens{B.Scheduler};
    Engine::PoolManager Pools{B.Scheduler, Engine::NullLogger()};
    std::unique_ptr<BattleHud> Hud;
};

struct LifeCase {
    const char* Name;
    bool ByPlayerEnemy;
    // The sprites expected after the failure, from the first icon to the last.
    std::vector<std::string> Sprites;
};

class LivesRow : public HudBattle, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LivesRow, ShowsEveryLifeAndSpendsTheOneTheFailingPathTakes) {
    // The expected lists are written for three lives, so another number in the content ends the
    // test here.
    ASSERT_EQ(B.Level->GetLifes().size(), 3u);
    std::vector<std::string> sprites;
    for (const auto* icon : Hud->Lifes().Icons())
        sprites.push_back(icon->Sprite);
    EXPECT_EQ(sprites, (std::vector<std::string>{"life_on", "life_on", "life_on"}));
    // The level is told of a failed fight directly, without playing one, and no step follows: the
    // icons have to change at once.
    B.Level->OnFinishFight(false, GetParam().ByPlayerEnemy);
    sprites.clear();
    for (const auto* icon : Hud->Lifes().Icons())
        sprites.push_back(icon->Sprite);
    EXPECT_EQ(sprites, GetParam().Sprites);
}

// A failure on the player's path takes the first icon and one on the bot's path the last. The
// names become part of the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Failures, LivesRow,
    ::testing::Values(LifeCase{"ByThePlayersPath", true, {"life_off", "life_on", "life_on"}},
                      LifeCase{"ByTheBotsPath", false, {"life_on", "life_on", "life_off"}}),
    [](const ::testing::TestParamInfo<LifeCase>& c) { return std::string(c.param.Name); });

TEST_F(HudBattle, TheWaveStartShowsTheBannerAndTheSkillsWhichHideWithTheWave) {
    EXPECT_EQ(Hud->Wave().WaveText().Text(), "Wave 1/" + std::to_string(B.Level->WavesCount()));
    // Alpha 0 before the first fight, so the banner seen later was brought up by the wave start.
    EXPECT_EQ(Hud->Banner().Alpha(), 0.0f);
    EXPECT_EQ(Hud->Skills().Alpha(), 0.0f);
    EXPECT_FALSE(Hud->Skills().IsInteractable());
    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    // Level and wave are counted from 0 inside and from 1 on the screen.
    EXPECT_EQ(Hud->Banner().BiomeText().Text(), "Round " + std::to_string(B.Level->LevelIndex() + 1));
    EXPECT_EQ(Hud->Banner().WaveText().Text(), "Wave " + std::to_string(B.Level->CurrentWave() + 1) + "/" +
                                                   std::to_string(B.Level->WavesCount()));
    // Long enough for the fades to end, so alpha can be compared with exactly 1.
    Play(0.8f);
    EXPECT_EQ(Hud->Banner().Alpha(), 1.0f);
    EXPECT_EQ(Hud->Skills().Alpha(), 1.0f);
    EXPECT_TRUE(Hud->Skills().IsInteractable());
    EXPECT_FALSE(Hud->PhaseTimerBar().IsActiveSelf());
    ASSERT_TRUE(PlayUntil([&] { return B.Phase() == BattlePhase::Shop; }));
    Play(0.5f);
    EXPECT_EQ(Hud->Banner().Alpha(), 0.0f);
    EXPECT_EQ(Hud->Skills().Alpha(), 0.0f);
    EXPECT_FALSE(Hud->Skills().IsInteractable());
    ASSERT_TRUE(B.Shop->IsShown());
    EXPECT_FALSE(Hud->PhaseTimerBar().IsActiveSelf()) << "the shop shows the time with its own bar";
    // The counter moves on when the next wave starts.
    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    // The wave is asked from the level and not written as a number, since the next fight is wave 2
    // after a win and wave 1 again after a loss.
    EXPECT_EQ(Hud->Wave().WaveText().Text(), "Wave " + std::to_string(B.Level->CurrentWave() + 1) + "/" +
                                                 std::to_string(B.Level->WavesCount()));
}

TEST_F(HudBattle, ATapOnAReadySkillFiresItThroughTheSkillsSystemAndStartsItsReload) {
    std::vector<SkillTypes> used;
    // Listens to the skills system and not to the button, so an entry means the skill was really
    // used. The handle must stay in scope for as long as taps are counted.
    auto sub = B.Events.SkillsSystemOnUseSkill.Subscribe([&](SkillTypes t) { used.push_back(t); });
    SkillSlot* slot = Hud->Skills().SlotOf(SkillTypes::GrowingHead);
    ASSERT_NE(slot, nullptr);
    // The same point is tapped hidden, ready and reloading, so only the state of the slot can make
    // the difference.
    const Engine::Vec2 button = slot->Button().WorldRect().Center();

    // Hidden outside a wave: the tap reaches nothing, though the skill is open and ready.
    B.Skills->OpenSkill(SkillTypes::GrowingHead);
    // Ready and reachable are two things: the slot would take a click, but the hidden panel does
    // not catch the tap.
    EXPECT_TRUE(slot->IsClickable());
    EXPECT_FALSE(Canvas.IsOverUI(button));
    Canvas.Tap(button);
    EXPECT_TRUE(used.empty());

    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    B.Skills->OpenSkill(SkillTypes::GrowingHead);
    // Gives the skills panel time to come up and take input after the wave start.
    Play(0.3f);
    ASSERT_TRUE(InFight());
    ASSERT_TRUE(slot->IsClickable());
    Canvas.Tap(button);
    EXPECT_EQ(used, std::vector<SkillTypes>{SkillTypes::GrowingHead});
    const float total = B.Skills->TotalReloadTimer(SkillTypes::GrowingHead);
    // The reload has to outlast the second played below, or there would be no share left to
    // measure.
    ASSERT_GT(total, 2.0f);
    EXPECT_FLOAT_EQ(B.Skills->CurrentReloadTimer(SkillTypes::GrowingHead), total);
    EXPECT_FALSE(slot->IsClickable());
    // The mask starts at its closed height and grows to the open one while the skill reloads.
    EXPECT_NEAR(slot->Mask().SizeDelta.Y, slot->MaskClosed().Size.Y, 1e-3f);

    Canvas.Tap(button);
    EXPECT_EQ(used.size(), 1u) << "a reloading skill takes no click";
    Play(1.0f);
    ASSERT_TRUE(InFight()) << "the wave outlasts the check";
    // How far the mask has come from closed to open. With heights of 0 and 100 and a reload of 10
    // seconds, one second brings it to 10, a share of 0.1, which is 1 / total.
    const float share = (slot->Mask().SizeDelta.Y - slot->MaskClosed().Size.Y) /
                        (slot->MaskOpen().Size.Y - slot->MaskClosed().Size.Y);
    EXPECT_NEAR(share, 1.0f / total, 0.01f);
}

TEST_F(HudBattle, EnemyPanelsFollowTheirEnemiesAndShowOnlyTheNextToFight) {
    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    // Time for enemies to appear on the path; the check after the loops makes sure at least one
    // panel was really shown.
    Play(2.0f);
    ASSERT_TRUE(InFight());
    int shown = 0;
    std::size_t enemies = 0;
    for (const bool bot : {false, true})
        for (const Enemy* e : B.Fight->SpawnedEnemies(bot)) {
            ++enemies;
            const EnemyUI* panel = Hud->PanelOf(*e);
            ASSERT_NE(panel, nullptr);
            // Compared with the numbers the enemy's view shows, which is what the panel has to
            // agree with on the screen.
            EXPECT_EQ(panel->Health(), e->View().ShownHealth);
            EXPECT_EQ(panel->Attack(), e->View().ShownAttack);
            // Both conditions are needed: the view asks for the panel and the enemy is active.
            // Every other enemy keeps its panel, with the right numbers, at alpha 0.
            if (e->View().IsStatPanelShown && e->IsActive()) {
                ++shown;
                EXPECT_GT(panel->Alpha(), 0.0f);
                // The mapping may give no point, so it is checked before use. The panel must stand
                // straight over the enemy, within one unit, and above its foot.
                const auto foot = Canvas.WorldToLayout(e->Position());
                ASSERT_TRUE(foot);
                EXPECT_NEAR(panel->Root().WorldPosition().X, foot->X, 1.0f);
                EXPECT_GT(panel->Root().WorldPosition().Y, foot->Y);
            } else {
                EXPECT_EQ(panel->Alpha(), 0.0f);
            }
        }
    // Without this the loops would pass with every panel hidden, or with no enemies at all.
    EXPECT_GT(shown, 0);
    EXPECT_EQ(Hud->EnemyPanelCount(), enemies);

    // The next wave's enemies replace the last one's panels.
    ASSERT_TRUE(PlayUntil([&] { return B.Phase() == BattlePhase::Shop; }));
    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    Play(0.1f);
    // The count is exact, so a panel left over from the last wave would make it too high.
    EXPECT_EQ(Hud->EnemyPanelCount(),
              B.Fight->SpawnedEnemies(false).size() + B.Fight->SpawnedEnemies(true).size());
}

TEST_F(HudBattle, ThePhaseTimerBarGivesWayToTheShopsAndTheUpgradeWindowsOwnBars) {
    const Engine::UIImage& fill = Hud->PhaseTimer().Fill();
    ASSERT_TRUE(PlayUntil([&] { return B.Phase() == BattlePhase::Shop && B.Shop->IsShown(); }));
    Play(0.5f);
    // Kept to compare with one second later, when less time must be left.
    const float early = fill.FillAmount();
    EXPECT_GT(early, 0.0f);
    EXPECT_FALSE(Hud->PhaseTimerBar().IsActiveSelf()) << "the shop shows its own bar";
    Play(1.0f);
    EXPECT_LT(fill.FillAmount(), early) << "the hidden bar's model still follows the time";

    ASSERT_TRUE(PlayUntil([&] { return B.HeroUpgrades->IsOpened(); }));
    Play(0.2f);
    // Asked again after the short play, since the check of the bar means something only while the
    // window is still open.
    ASSERT_TRUE(B.HeroUpgrades->IsOpened());
    EXPECT_FALSE(Hud->PhaseTimerBar().IsActiveSelf()) << "the upgrade window shows its own bar";

    // The fight button ends the shop's time, though its countdown runs on behind the window.
    EXPECT_FALSE(Hud->IsPhaseTimerShown(GameModeTypes::Shop));

    // A shop phase whose shop is off the screen: the HUD's bar tells the time.
    ASSERT_TRUE(PlayUntil([&] { return B.Phase() == BattlePhase::Shop && B.Shop->IsShown(); }));
    // Hides the shop by hand in the middle of its phase. The phase itself has to go on, which is
    // checked before the bar is.
    B.Shop->HideShop();
    Play(0.2f);
    ASSERT_EQ(B.Phase(), BattlePhase::Shop);
    EXPECT_TRUE(Hud->PhaseTimerBar().IsActiveSelf());
    EXPECT_GT(fill.FillAmount(), 0.0f);
}

TEST_F(HudBattle, TheWaveCounterShowsTheWaveTheNextRoundFights) {
    const std::string of = "/" + std::to_string(B.Level->WavesCount());
    // With three waves or more, winning the first does not end the level, so there is a next wave
    // for the counter to show.
    ASSERT_GE(B.Level->WavesCount(), 3);
    EXPECT_EQ(Hud->Wave().WaveText().Text(), "Wave 1" + of);
    // A won wave: the shop that opens is for the next one.
    B.Level->OnFinishFight(true, false);
    EXPECT_EQ(Hud->Wave().WaveText().Text(), "Wave 2" + of);
    // A lost wave is fought again.
    B.Level->OnFinishFight(false, true);
    EXPECT_EQ(Hud->Wave().WaveText().Text(), "Wave 2" + of);
}

TEST_F(HudBattle, AfterAPlayedWaveTheShopCountsTheWaveToBeFought) {
    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    ASSERT_TRUE(PlayUntil([&] { return B.Phase() == BattlePhase::Shop; }));
    // Holds for a win and for a loss, because the level has already settled which wave comes next.
    EXPECT_EQ(Hud->Wave().WaveText().Text(), "Wave " + std::to_string(B.Level->CurrentWave() + 1) + "/" +
                                                 std::to_string(B.Level->WavesCount()));
}

// The detail is given without its end, as the number of waves comes from the content and is added
// in the test.
struct WaveEndCase {
    const char* Name;
    bool Success;
    bool ByPlayersPath;
    std::string Title;
    std::string Detail;
    // The life icon that breaks, or -1.
    int Broken;
};

class WaveEndBanner : public HudBattle, public ::testing::WithParamInterface<WaveEndCase> {};

TEST_P(WaveEndBanner, TellsHowTheWaveEndedAndBreaksTheLostCrown) {
    const WaveEndCase& c = GetParam();
    const std::string of = "/" + std::to_string(B.Level->WavesCount());
    EXPECT_EQ(Hud->ResultBanner().Alpha(), 0.0f);
    // Raises the fight's own event, so level, lives and banner answer as they do at the end of a
    // played wave.
    B.Fight->OnFinishWave.Raise(c.Success, c.ByPlayersPath);
    EXPECT_EQ(Hud->ResultBanner().TitleText().Text(), c.Title);
    // With 10 waves a win reads "Next: wave 2/10" and a loss "An enemy got through: wave 1/10
    // again".
    EXPECT_EQ(Hud->ResultBanner().DetailText().Text(), c.Detail + of + (c.Success ? "" : " again"));
    // The progress is 0 at the moment a life breaks and -1 where nothing breaks. With Broken at 0
    // the icons give 0, -1, -1; a win has Broken at -1, which matches no icon, so all three give
    // -1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Hud->Lifes().BreakProgress(static_cast<std::size_t>(i)), i == c.Broken ? 0.0f : -1.0f) << i;
    Play(0.6f);
    EXPECT_EQ(Hud->ResultBanner().Alpha(), 1.0f);
    if (c.Broken >= 0) {
        // After 0.6 seconds the break is about half way, while the icon under it has already
        // changed to its off sprite.
        const float p = Hud->Lifes().BreakProgress(static_cast<std::size_t>(c.Broken));
        EXPECT_GT(p, 0.3f);
        EXPECT_LT(p, 0.7f);
        EXPECT_EQ(Hud->Lifes().Icons()[static_cast<std::size_t>(c.Broken)]->Sprite, LifesPanel::OffSprite);
    }
    // Time for both fades and for the banner to stand in between, on top of the 0.6 seconds
    // already played.
    Play(WaveResultBanner::FadeDuration * 2 + 1.6f);
    EXPECT_EQ(Hud->ResultBanner().Alpha(), 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Hud->Lifes().BreakProgress(static_cast<std::size_t>(i)), -1.0f) << "the break has ended";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WaveEndBanner,
    ::testing::Values(WaveEndCase{"Won", true, false, "Wave won", "Next: wave 2", -1},
                      WaveEndCase{"LostByThePlayersPath", false, true, "Life lost: your path",
                                  "An enemy got through: wave 1", 0},
                      WaveEndCase{"LostByTheBotsPath", false, false, "Life lost: the bot's path",
                                  "An enemy got through: wave 1", 2}),
    [](const ::testing::TestParamInfo<WaveEndCase>& c) { return std::string(c.param.Name); });

TEST_F(HudBattle, TheWaveThatEndsTheLevelLeavesTheResultsAlone) {
    // Two lives go with banners; the third loss ends the level with no banner over the results.
    for (int i = 0; i < 2; ++i) {
        B.Fight->OnFinishWave.Raise(false, true);
        Play(0.6f);
        EXPECT_EQ(Hud->ResultBanner().Alpha(), 1.0f);
        // Waits until the banner is gone, so the next loss starts from alpha 0 and the last check
        // cannot see an old one.
        Play(2.5f);
        ASSERT_EQ(Hud->ResultBanner().Alpha(), 0.0f);
    }
    EXPECT_TRUE(Hud->Balances().IsActiveInHierarchy());
    B.Fight->OnFinishWave.Raise(false, true);
    // The third loss takes the last of the three lives, so the level is over before any step is
    // played.
    ASSERT_TRUE(B.Level->IsGameOver());
    // The same time after which the banner stood at full alpha for the first two losses, so 0 here
    // means it was not started.
    Play(0.6f);
    EXPECT_EQ(Hud->ResultBanner().Alpha(), 0.0f);
    EXPECT_FALSE(Hud->Balances().IsActiveInHierarchy()) << "the purses go with the match";
}

TEST_F(HudBattle, ThePlayersPurseShowsTheTokensAndFliesEveryGainIntoIt) {
    TokenBalance& purse = Hud->PlayerBalance();
    // Reads the purse anew on each call, cut to a whole number as the HUD shows it.
    const auto tokens = [&] { return static_cast<int>(B.Cash.GetAmountInGame(Core::Currencies::Tokens)); };
    EXPECT_EQ(purse.Amount(), tokens());
    EXPECT_EQ(purse.AmountText().Text(), std::to_string(tokens()));
    // The purse's first amount may still be flying in.
    ASSERT_TRUE(PlayUntil([&] { return purse.FlyIns().empty(); }, 120 * 10));
    // The wait above ended with an empty list, so the two gains below sit at places 0 and 1.
    const std::size_t before = 0;
    const int start = tokens();

    B.Cash.AddInGame(3.0f, Core::Currencies::Tokens);
    B.Cash.AddInGame(2.0f, Core::Currencies::Tokens);
    // The number takes both gains at once, 3 + 2, and does not wait for them to land.
    EXPECT_EQ(purse.AmountText().Text(), std::to_string(start + 5));
    ASSERT_EQ(purse.FlyIns().size(), before + 2);
    // Copies, because the list loses its entries as they land, while their progress is asked for
    // after more play.
    const TokenBalance::FlyIn first = purse.FlyIns()[before];
    const TokenBalance::FlyIn second = purse.FlyIns()[before + 1];
    EXPECT_EQ(TokenBalance::TextOf(first), "+3");
    EXPECT_EQ(TokenBalance::TextOf(second), "+2");
    EXPECT_EQ(purse.Progress(first), 0.0f);
    // A negative progress means the gain is still waiting for its turn.
    EXPECT_LT(purse.Progress(second), 0.0f) << "gains that come together fly one after the other";

    // A spend flies nothing.
    B.Cash.SpendInGame(4.0f, Core::Currencies::Tokens);
    // Five gained and four spent leave one above the start.
    EXPECT_EQ(purse.AmountText().Text(), std::to_string(start + 1));
    EXPECT_EQ(purse.FlyIns().size(), before + 2);

    // One spacing later the second gain is on its way; the 0.1 seconds put it past the exact
    // start.
    Play(TokenBalance::FlyInSpacing + 0.1f);
    EXPECT_GT(purse.Progress(second), 0.0f);
    // The second gain lands one spacing plus one duration after it was added. The two plays
    // together come to more than that, so both have landed.
    Play(TokenBalance::FlyInDuration + TokenBalance::FlyInSpacing);
    EXPECT_TRUE(purse.FlyIns().empty());
}

TEST_F(HudBattle, EveryTokenATowerPaysFliesIntoThePurseAndTheBotsPurseFollowsTheBot) {
    int payments = 0;
    std::vector<std::string> missed;
    // After the HUD's own listener: the purse has taken the payment when the tower tells of it.
    auto sub = B.Events.TowerOnAddTokens.Subscribe([&](Engine::Vec3, int count) {
        ++payments;
        // The newest fly-in is the last in the list and must carry the amount just paid. A payment
        // that is not there is noted for the message and the match plays on.
        const auto& flying = Hud->PlayerBalance().FlyIns();
        if (flying.empty() || flying.back().Amount != count)
            missed.push_back("+" + std::to_string(count));
    });
    ASSERT_TRUE(PlayUntil([&] { return InFight(); }));
    ASSERT_TRUE(PlayUntil([&] { return B.Phase() == BattlePhase::Shop && B.Shop->IsShown(); }));
    // Without a payment the listener would never run and an empty list of misses would prove
    // nothing.
    EXPECT_GT(payments, 0) << "the Royal tower pays at each wave's start";
    // GoogleTest builds the message only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missed.empty()) << missed.front();
    EXPECT_EQ(Hud->PlayerBalance().Amount(),
              static_cast<int>(B.Cash.GetAmountInGame(Core::Currencies::Tokens)));
    ASSERT_NE(B.Bot.TowerSetter(), nullptr);
    // The bot's tokens are kept by its tower setter and not in the cash the player's purse is
    // compared with.
    EXPECT_EQ(Hud->BotBalance().Amount(), B.Bot.TowerSetter()->Tokens());
    EXPECT_EQ(Hud->BotBalance().AmountText().Text(), std::to_string(B.Bot.TowerSetter()->Tokens()));
}

// Stands outside the fixture because it needs two matches of its own, one with the HUD and one
// without.
TEST(HudBattleCourse, AMatchGoesTheSameWithAndWithoutTheHud) {
    const auto play = [](bool withHud) {
        Match match(Content(), Options(), Engine::NullLogger());
        Battle& b = match.GetBattle();
        Engine::UIRoot canvas;
        canvas.SetWorldCamera(b.Camera());
        // Tweens and pools are made in both runs, so the HUD is the only difference between them.
        Engine::TweenRunner tweens{b.Scheduler};
        Engine::PoolManager pools{b.Scheduler, Engine::NullLogger()};
        std::unique_ptr<BattleHud> hud;
        if (withHud)
            hud = std::make_unique<BattleHud>(BattleHudSetup{b, canvas, tweens, pools});
        match.Start();
        // At most 90 seconds of 120 steps each, 10800 in all, or fewer if the match ends. The work
        // is done in the condition, so the body is empty.
        for (int i = 0; i < 120 * 90 && match.Step(); ++i) {
        }
        // The next random number is part of the result: a HUD that drew even one from the battle's
        // generator would shift it, though all the other values might still agree.
        return std::tuple{match.Stats().Frames, match.Stats().PlayerEarned, match.Stats().BotEarned,
                          match.Stats().Waves,  b.Save.WaveIndex,           b.Random.NextUInt()};
    };
    const auto without = play(false);
    // Place 3 of the tuple is the number of waves. Two matches that never came to a fight would
    // agree too easily.
    EXPECT_GT(std::get<3>(without), 0) << "some wave was fought";
    EXPECT_EQ(play(true), without);
}

} // namespace
