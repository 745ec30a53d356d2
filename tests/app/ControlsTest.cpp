// The player's controls in the battle scene: the speed button and its reach into the battle's clocks,
// and the desktop shortcuts. The session runs headless (no SDL), through the loader and the menu.
#include "SceneSessionFixture.h"
#include "app/SceneSession.h"
#include "game/battle/Battle.h"
#include "game/config/TowerSettingsSO.h"
#include "game/core/TimeManager.h"
#include "game/core/UIManager.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/canvases/GameCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() /
               ("crownline_controls_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(_dir);
        App::SceneSessionSetup setup;
        setup.Content = CROWNLINE_SOURCE_DIR "/content";
        setup.DataFolder = _dir / "data";
        _session = std::make_unique<App::SceneSession>(_log, setup);
        if (_session->IsReady())
            AppTests::PassTutorials(_session->Context().Save().Data());
        ASSERT_TRUE(_session->IsReady());
    }
    void TearDown() override {
        _session.reset();
        fs::remove_all(_dir);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            _session->StepFrame();
    }
    bool Until(const std::function<bool()>& done, int maxFrames = 12000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            _session->StepFrame();
        return done();
    }
    void Tap(Engine::Vec2 at) {
        _session->Touches().Press(0, at);
        _session->StepFrame();
        _session->Touches().Release(0, at);
        _session->StepFrame();
    }
    // Through the menu's play button into the battle's shop.
    void ToShop() {
        ASSERT_TRUE(Until([&] { return _session->Holds("canvas:MainMenuCanvas"); }));
        Frames(360);
        Tap({540, 320});
        ASSERT_TRUE(Until([&] { return _session->Holds("state:MainState"); }));
        Frames(180);
        ASSERT_EQ(Battle().Phase(), Game::BattlePhase::Shop);
    }
    Game::Battle& Battle() { return *_session->CurrentBattle(); }
    Game::UI::GameCanvas& Canvas() {
        return dynamic_cast<Game::UI::GameCanvas&>(*_session->Context().UI().ActiveCanvas());
    }
    float AppScale() { return _session->Context().Time.TimeScale(); }
    int BattleSpeed() { return _session->Context().Timing().BattleSpeed(); }
    void TapSpeed() { Tap(Canvas().MainState->SpeedButton().WorldRect().Center()); }
    int PlayerTowers() {
        int n = 0;
        for (const Game::LevelSlot* slot : Battle().Board->GetActualTowers(false))
            n += slot->GetTower() != nullptr;
        return n;
    }
    // Drags the first affordable tower card onto the first free board slot, as a finger would.
    void PlaceTower() {
        Game::UI::ShopUI& shop = *Battle().Shop;
        int card = 0;
        // The Selling card only sells what it is dropped on.
        while (card < shop.ShopSlotCount() &&
               (!shop.CanBuy(card) || shop.CardAt(card)->GetItem().Config->Type == Game::TowerTypes::Selling))
            ++card;
        ASSERT_LT(card, shop.ShopSlotCount());
        int slot = 0;
        while (slot < shop.BoardSlotCount() && shop.BoardSlot(slot)->GetTower())
            ++slot;
        const auto target = shop.BoardSlotScreenPosition(slot);
        ASSERT_TRUE(target);
        const int before = PlayerTowers();
        _session->Touches().Press(0, shop.CardAt(card)->Position());
        Frames(6);
        _session->Touches().Move(0, shop.PointerTargetForCard({target->X, target->Y}));
        Frames(90);
        _session->Touches().Release(0, shop.PointerTargetForCard({target->X, target->Y}));
        Frames(60);
        ASSERT_EQ(PlayerTowers(), before + 1);
    }

    Engine::Logger _log;
    fs::path _dir;
    std::unique_ptr<App::SceneSession> _session;
};

TEST_F(ControlsTest, TheSpeedButtonCyclesAndAnewMatchStartsAtNormalSpeed) {
    ToShop();
    EXPECT_EQ(Canvas().Speed(), 1);
    for (const int expected : {2, 4, 1, 2}) {
        TapSpeed();
        EXPECT_EQ(Canvas().Speed(), expected);
        EXPECT_EQ(BattleSpeed(), expected);
        EXPECT_FLOAT_EQ(AppScale(), 1.0f) << "the speed is no time scale";
    }
    // Leaving through the pause menu and playing again: back at x1.
    _session->PressKey("Escape");
    Frames(60);
    Tap({540, 710});
    ASSERT_TRUE(Until([&] { return _session->Holds("canvas:MainMenuCanvas"); }));
    Frames(360);
    // Back from a first match the menu announces the card collection; its button ends it.
    Tap({540, 570});
    Frames(240);
    Tap({540, 320});
    ASSERT_TRUE(Until([&] { return _session->Holds("state:MainState"); }));
    EXPECT_EQ(Canvas().Speed(), 1);
    EXPECT_EQ(BattleSpeed(), 1);
}

// The shop and the hero upgrade window keep their real pace at any speed, so their timers count real
// seconds; the fight runs the chosen number of battle frames per frame, each as long as at x1.
TEST_F(ControlsTest, PhaseTimersKeepRealSecondsWhileTheFightRunsAtTheChosenSpeed) {
    ToShop();
    struct Span {
        float Timer;
        double Game, BattleReal;
        long Frames;
    };
    const auto measure = [&](int frames) {
        const float timer = Battle().Timer->CurrentTimer();
        const double game = Battle().Time.GameTime();
        const double real = Battle().Time.RealTime();
        const auto count = Battle().Time.FrameCount();
        Frames(frames);
        return Span{timer - Battle().Timer->CurrentTimer(), Battle().Time.GameTime() - game,
                    Battle().Time.RealTime() - real, static_cast<long>(Battle().Time.FrameCount() - count)};
    };
    ASSERT_TRUE(Battle().Timer->IsCountdownRunning());
    const Span shopAt1 = measure(120);
    TapSpeed();
    TapSpeed();
    ASSERT_EQ(Canvas().Speed(), 4);
    const Span shopAt4 = measure(120);
    for (const Span& shop : {shopAt1, shopAt4}) {
        EXPECT_NEAR(shop.Timer, 1.0f, 1e-3f);
        EXPECT_NEAR(shop.Game, 1.0, 1e-3);
        EXPECT_EQ(shop.Frames, 120);
    }

    // The hero upgrade window freezes the battle's game time; its timer still counts real seconds.
    PlaceTower();
    _session->PressKey("Space");
    ASSERT_TRUE(Until(
        [&] {
            return Battle().HeroUpgrades->IsOpened() &&
                   Battle().Timer->CurrentType() == Game::GameModeTypes::Ability;
        },
        2400));
    const Span ability = measure(120);
    EXPECT_NEAR(ability.Timer, 1.0f, 1e-3f);
    EXPECT_EQ(ability.Game, 0.0);
    EXPECT_EQ(ability.Frames, 120);
    ASSERT_TRUE(Battle().HeroUpgrades->ClickCard(0));
    ASSERT_TRUE(Until([&] { return Battle().Phase() == Game::BattlePhase::Fight; }, 600));
    Frames(2);
    ASSERT_TRUE(Battle().Fight->IsFightActive());
    EXPECT_EQ(Canvas().Speed(), 4);
    const Span fight = measure(30);
    EXPECT_EQ(fight.Frames, 120);
    EXPECT_NEAR(fight.Game, 1.0, 1e-3);
    EXPECT_NEAR(fight.BattleReal, 1.0, 1e-3) << "the fight's real-time waits and animations run with it";

    // From the frame the wave ends on, the battle is back at one frame per frame, and so is the next shop.
    ASSERT_TRUE(Until([&] { return !Battle().Fight->IsFightActive(); }, 6000));
    EXPECT_EQ(measure(30).Frames, 30);
    ASSERT_TRUE(Until([&] { return Battle().Timer->IsCountdownRunning(); }, 1200));
    ASSERT_EQ(Battle().Timer->CurrentType(), Game::GameModeTypes::Shop);
    const Span nextShop = measure(120);
    EXPECT_NEAR(nextShop.Timer, 1.0f, 1e-3f);
    EXPECT_EQ(nextShop.Frames, 120);
}

TEST_F(ControlsTest, PauseAtX4StopsTheFightAndResumesAtX4) {
    ToShop();
    TapSpeed();
    TapSpeed();
    PlaceTower();
    _session->PressKey("Space");
    ASSERT_TRUE(Until([&] { return Battle().HeroUpgrades->IsOpened(); }, 2400));
    Frames(60);
    ASSERT_TRUE(Battle().HeroUpgrades->ClickCard(0));
    ASSERT_TRUE(Until([&] { return Battle().Fight->IsFightActive(); }, 600));
    _session->PressKey("Escape");
    Frames(30);
    ASSERT_TRUE(Canvas().IsPaused());
    EXPECT_EQ(AppScale(), 0.0f);
    const auto frame = Battle().Time.FrameCount();
    const double real = Battle().Time.RealTime();
    Frames(120);
    // The pause stops the whole battle, its real-time waits with it.
    EXPECT_EQ(Battle().Time.FrameCount(), frame);
    EXPECT_EQ(Battle().Time.RealTime(), real);
    _session->PressKey("Escape");
    Frames(1);
    EXPECT_FALSE(Canvas().IsPaused());
    EXPECT_EQ(Canvas().Speed(), 4);
    EXPECT_EQ(BattleSpeed(), 4);
    EXPECT_FLOAT_EQ(AppScale(), 1.0f);
    ASSERT_TRUE(Battle().Fight->IsFightActive());
    const double resumed = Battle().Time.GameTime();
    Frames(30);
    EXPECT_NEAR(Battle().Time.GameTime() - resumed, 1.0, 1e-3);
}

// A key does what a tap on its button would, and nothing when the button would not take the tap.
struct ShortcutCase {
    const char* Name;
    const char* Key;
    bool Tower; // a tower on the player's board first
    // Brings the battle to the case's situation (in the shop); may be null.
    void (*Arrange)(Game::Battle&);
    bool Paused;
    bool TakesEffect;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
    *os << c.Name;
}

constexpr Game::SkillTypes FirstSkill = Game::SkillTypes::GrowingHead;

void EmptyPurse(Game::Battle& b) {
    b.Cash.SpendInGame(b.Cash.GetAmountInGame(Game::Core::Currencies::Tokens),
                       Game::Core::Currencies::Tokens);
}
void OpenSkill(Game::Battle& b) {
    b.Skills->OpenSkill(FirstSkill);
}
void FireSkill(Game::Battle& b) {
    b.Skills->OpenSkill(FirstSkill);
    b.Skills->OnSkillButtonClick(FirstSkill);
}

const ShortcutCase ShortcutCases[] = {
    {"SpaceFightsWithATowerOnTheBoard", "Space", true, nullptr, false, true},
    {"SpaceDoesNothingWithAnEmptyBoard", "Space", false, nullptr, false, false},
    {"SpaceDoesNothingWhilePaused", "Space", true, nullptr, true, false},
    {"RRerolls", "R", false, nullptr, false, true},
    {"RDoesNothingWhilePaused", "R", false, nullptr, true, false},
    {"RDoesNothingWithAnEmptyPurse", "R", false, EmptyPurse, false, false},
    {"OneFiresAnOpenReadySkill", "1", false, OpenSkill, false, true},
    {"OneDoesNothingForAClosedSkill", "1", false, nullptr, false, false},
    {"OneDoesNothingWhileTheSkillReloads", "1", false, FireSkill, false, false},
    {"OneDoesNothingWhilePaused", "1", false, OpenSkill, true, false},
};

class ShortcutTest : public ControlsTest, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTest, TheKeyActsExactlyWhenItsButtonWould) {
    const ShortcutCase& c = GetParam();
    ToShop();
    if (c.Tower)
        PlaceTower();
    Game::Battle& battle = Battle();
    ASSERT_EQ(battle.Skills->Skills()[0].Config->Type, FirstSkill);
    if (c.Arrange)
        c.Arrange(battle);
    if (c.Paused) {
        _session->PressKey("Escape");
        Frames(30);
        ASSERT_TRUE(Canvas().IsPaused());
    }
    const float tokens = battle.Cash.GetAmountInGame(Game::Core::Currencies::Tokens);
    int uses = 0;
    const auto used = battle.Events.SkillsSystemOnUseSkill.Subscribe([&](Game::SkillTypes) { ++uses; });

    _session->PressKey(c.Key);
    Frames(2);

    const std::string key = c.Key;
    bool effect = false;
    if (key == "Space")
        effect = battle.Phase() != Game::BattlePhase::Shop;
    else if (key == "R")
        effect = battle.Cash.GetAmountInGame(Game::Core::Currencies::Tokens) < tokens;
    else
        effect = uses > 0;
    EXPECT_EQ(effect, c.TakesEffect);
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortcutTest, ::testing::ValuesIn(ShortcutCases),
                         [](const auto& param) { return std::string(param.param.Name); });

} // namespace
