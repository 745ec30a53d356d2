/*
 * Checks when effects start and end, where they are placed and that they draw something, on a real
 * battle with the shipped content. Battle events, placements and skills add effects to the view,
 * and the tests read them back from its list by kind. One table of triggers starts the effect
 * kinds one by one, and a separate test holds that table against the full list of kinds. The
 * picture tests skip the view's list and draw a hand-made effect into a memory surface, then
 * compare it with an empty frame.
 */
#include "app/EffectsView.h"

#include "app/AppInfo.h"
#include "app/Renderer.h"
#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/config/SkillSettingsSO.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "tests/support/ShippedContent.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Game;
using App::EffectKind;
using App::EffectsView;

// A battle on the shipped content with its effects view, stepped frame by frame.
class EffectsViewTest : public ::testing::Test {
public:
    void SetUp() override {
        Cash = std::make_unique<Core::CashManager>(Save, Config->CurrenciesSettings, Engine::NullLogger());
        B = std::make_unique<Battle>(TestSupport::ShippedBattleSetup(*Config, Save, *Cash, Global, 3));
        // The view is attached before Start(), so it is there for whatever the battle raises from
        // its first moment on.
        View = std::make_unique<EffectsView>(*B);
        B->Start();
    }

    // Placing onto a slot that already holds a tower feeds that tower, which is how the level-up
    // and merge cases work. The checks here are EXPECT because GoogleTest's ASSERT macros need a
    // function that returns void.
    Tower* Place(int slot, TowerTypes type, int health = 50, int attack = 5) {
        Item item(B->Context, *Config->GetTowerOfType(type), false);
        item.HealthOverride = health;
        item.AttackOverride = attack;
        LevelSlot& s = *B->Board->GetActualTowers(false)[static_cast<std::size_t>(slot)];
        EXPECT_TRUE(s.TryToSetupItem(item, false));
        return s.GetTower();
    }

    void UseSkill(SkillTypes type) {
        const SkillSettingsSO* config = B->Skills->GetSkillConfig(type);
        ASSERT_NE(config, nullptr);
        B->Skills->UseSkill(*config);
    }

    void Fight() { ASSERT_TRUE(TestSupport::PressFight(*B)); }

    // Steps the battle for the given game seconds, looking at the view every frame as the window does.
    void Run(float seconds) {
        // The battle runs 120 frames to a game second, so 0.1 seconds are 12 frames. Rounding
        // keeps a float product just under a whole number from losing a frame.
        const long frames = std::lround(seconds * 120.0f);
        for (long i = 0; i < frames; ++i) {
            B->StepFrame();
            View->Update();
        }
    }

    // Steps until an effect of the kind shows; false after the limit.
    bool RunUntilShown(EffectKind kind, float limitSeconds) {
        return B->RunUntil(
            [&] {
                // The view is updated before counting, so the answer belongs to the frame just
                // stepped. A limit of 60 seconds is 7200 frames.
                View->Update();
                return Count(kind) > 0;
            },
            std::lround(limitSeconds * 120.0f));
    }

    long Count(EffectKind kind) const {
        return std::count_if(View->Effects().begin(), View->Effects().end(),
                             [&](const App::Effect& e) { return e.Kind == kind; });
    }
    // Gives the first match in the list, or null. The pointer leads into the view's own list, so
    // look it up again after stepping the battle.
    const App::Effect* First(EffectKind kind) const {
        for (const App::Effect& e : View->Effects())
            if (e.Kind == kind)
                return &e;
        return nullptr;
    }

    // The battle's own camera, for a test that draws.
    const GameConfig* Config = &TestSupport::ShippedConfig();
    const BoardLayout* Layout = &TestSupport::ShippedLayout();
    // The order of these members matters: they are destroyed from the last to the first, so the
    // view goes before the battle, and the battle before the cash, the events and the save it was
    // set up with.
    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    std::unique_ptr<Battle> B;
    std::unique_ptr<EffectsView> View;
};

// Name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. Start is a plain function outside the fixture, which is why the fixture's members
// are public.
struct Trigger {
    std::string Name;
    EffectKind Kind;
    std::function<void(EffectsViewTest&)> Start;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Trigger& trigger, std::ostream* os) {
    *os << trigger.Name;
}

class EffectKinds : public EffectsViewTest, public ::testing::WithParamInterface<Trigger> {};

const Engine::Vec3 HitAt{1, 0, 2};

const Trigger Triggers[] = {
    {"EnemyHit", EffectKind::EnemyHit,
     [](EffectsViewTest& t) { t.B->Events.EnemyOnHit.Raise(DamageTypes::Default, HitAt, 3); }},
    {"AcidHit", EffectKind::AcidHit,
     [](EffectsViewTest& t) { t.B->Events.EnemyOnHit.Raise(DamageTypes::Acid, HitAt, 3); }},
    {"TowerHit", EffectKind::TowerHit, [](EffectsViewTest& t) { t.B->Events.TowerOnHit.Raise(HitAt, 3); }},
    {"Clash", EffectKind::Clash, [](EffectsViewTest& t) { t.B->Events.TowerOnSpawnHitFx.Raise(HitAt); }},
    {"EnemyDeath", EffectKind::EnemyDeath,
     [](EffectsViewTest& t) {
         // Strong enough to live through the fight until an enemy falls.
         t.Place(0, TowerTypes::Paladin, 500, 400);
         t.Fight();
         ASSERT_TRUE(t.RunUntilShown(EffectKind::EnemyDeath, 60));
     }},
    {"TowerDeath", EffectKind::TowerDeath,
     [](EffectsViewTest& t) {
         // One health point and no attack: the tower falls early and kills nothing itself.
         t.Place(0, TowerTypes::Ladder, 1, 0);
         t.Fight();
         ASSERT_TRUE(t.RunUntilShown(EffectKind::TowerDeath, 60));
     }},
    {"LevelUp", EffectKind::LevelUp,
     [](EffectsViewTest& t) {
         t.Place(0, TowerTypes::Ladder);
         t.Place(0, TowerTypes::Ladder);
     }},
    {"Merge", EffectKind::Merge,
     [](EffectsViewTest& t) {
         t.Place(1, TowerTypes::Glass);
         t.Place(1, TowerTypes::Glass);
     }},
    {"GrowingHead", EffectKind::GrowingHead,
     [](EffectsViewTest& t) {
         t.Place(0, TowerTypes::Hydra);
         t.UseSkill(SkillTypes::GrowingHead);
     }},
    {"Prayer", EffectKind::Prayer,
     [](EffectsViewTest& t) {
         // The Monk's beams go to the towers on his right, so he needs one in a higher slot.
         t.Place(0, TowerTypes::Monk);
         t.Place(1, TowerTypes::Ladder);
         t.UseSkill(SkillTypes::Prayer);
     }},
    {"Blessing", EffectKind::Blessing,
     [](EffectsViewTest& t) {
         t.Place(0, TowerTypes::Stargazer);
         t.UseSkill(SkillTypes::Blessing);
     }},
    {"PoisonCloud", EffectKind::PoisonCloud,
     [](EffectsViewTest& t) {
         t.Place(0, TowerTypes::Snake);
         t.UseSkill(SkillTypes::PoisonCloud);
     }},
    {"Explosion", EffectKind::Explosion,
     [](EffectsViewTest& t) {
         t.Place(0, TowerTypes::Dynamite);
         t.UseSkill(SkillTypes::Explosion);
     }},
};

} // namespace

TEST_P(EffectKinds, StartsOnItsEventAndEndsAfterItsDuration) {
    const Trigger& trigger = GetParam();
    View->Update();
    ASSERT_EQ(Count(trigger.Kind), 0);
    trigger.Start(*this);
    ASSERT_GE(Count(trigger.Kind), 1);
    // Follow the last one started; a fight may start more of the kind later.
    double started = 0;
    // Without a break, the last match wins. Its kind and start time then identify it, and
    // comparing the doubles exactly is right because one is a copy of the other.
    for (const App::Effect& e : View->Effects())
        if (e.Kind == trigger.Kind)
            started = e.Start;
    const auto shown = [&] {
        return std::any_of(View->Effects().begin(), View->Effects().end(), [&](const App::Effect& e) {
            return e.Kind == trigger.Kind && e.Start == started;
        });
    };
    const float duration = EffectsView::DurationOf(trigger.Kind);
    EXPECT_GT(duration, 0.1f);
    EXPECT_LT(duration, 1.0f);
    // Stops two frames before the end, then steps three, landing one frame past it. For a duration
    // of 0.5 seconds, or 60 frames, the effect must show after frame 58 and be gone after frame
    // 61.
    Run(duration - 2.0f / 120.0f);
    EXPECT_TRUE(shown()) << "gone before its end";
    Run(3.0f / 120.0f);
    EXPECT_FALSE(shown()) << "still shown after its end";
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectKinds, ::testing::ValuesIn(Triggers),
                         [](const ::testing::TestParamInfo<Trigger>& p) { return p.param.Name; });

TEST_F(EffectsViewTest, EffectsStandStillWhileGameTimeIsFrozen) {
    B->Events.EnemyOnHit.Raise(DamageTypes::Default, {0, 0, 0}, 1);
    Run(0.1f);
    ASSERT_EQ(Count(EffectKind::EnemyHit), 1);
    const float before = View->Progress(*First(EffectKind::EnemyHit));
    EXPECT_GT(before, 0.0f);

    B->Time.SetTimeScale(0.0f);
    // Two seconds are longer than any effect may last, as the duration test keeps them under one,
    // so an effect running on real time would be gone by now.
    Run(2.0f);
    ASSERT_EQ(Count(EffectKind::EnemyHit), 1);
    EXPECT_FLOAT_EQ(View->Progress(*First(EffectKind::EnemyHit)), before);

    B->Time.SetTimeScale(1.0f);
    // A tenth of a second was already played before the freeze, so a full duration more is sure to
    // pass the end.
    Run(EffectsView::DurationOf(EffectKind::EnemyHit));
    EXPECT_EQ(Count(EffectKind::EnemyHit), 0);
}

TEST_F(EffectsViewTest, OnlyAFedTowerShowsAMerge) {
    Place(0, TowerTypes::Ladder);
    Place(1, TowerTypes::Glass);
    EXPECT_EQ(Count(EffectKind::Merge), 0) << "a placement is no merge";

    Place(1, TowerTypes::Glass);
    ASSERT_EQ(Count(EffectKind::Merge), 1);
    EXPECT_EQ(First(EffectKind::Merge)->At, B->Board->GetActualTowers(false)[1]->GetTower()->Position());
}

TEST_F(EffectsViewTest, SkillEffectsGoWhereTheSkillActs) {
    // The board from left to right: ladder, Stargazer, Monk, ladder, dynamite. The Stargazer's
    // blessing goes to the ladder on its left, and the Monk's beams go to slots 3 and 4, which
    // makes two. No frame is stepped between the skills, so earlier effects are still listed and
    // the counts go by kind.
    Tower* stargazer = Place(1, TowerTypes::Stargazer);
    Tower* left = Place(0, TowerTypes::Ladder);
    Tower* monk = Place(2, TowerTypes::Monk);
    Tower* right = Place(3, TowerTypes::Ladder);
    Tower* dynamite = Place(4, TowerTypes::Dynamite);

    UseSkill(SkillTypes::Blessing);
    ASSERT_EQ(Count(EffectKind::Blessing), 1);
    EXPECT_EQ(First(EffectKind::Blessing)->At, stargazer->Position());
    EXPECT_EQ(First(EffectKind::Blessing)->To, left->Position());

    UseSkill(SkillTypes::Prayer);
    // The beams reach every tower on the Monk's right, and none on his left.
    ASSERT_EQ(Count(EffectKind::Prayer), 2);
    for (const App::Effect& e : View->Effects())
        if (e.Kind == EffectKind::Prayer) {
            EXPECT_EQ(e.At, monk->Position());
            EXPECT_TRUE(e.To == right->Position() || e.To == dynamite->Position());
        }

    UseSkill(SkillTypes::Explosion);
    ASSERT_EQ(Count(EffectKind::Explosion), 1);
    EXPECT_EQ(First(EffectKind::Explosion)->At, dynamite->Position());
}

TEST(EffectTriggers, CoverEveryKind) {
    std::set<EffectKind> covered;
    // insert() reports false for a kind already in the set, which catches a double entry. The
    // second loop catches a kind added to EffectKindTable without a trigger.
    for (const Trigger& trigger : Triggers)
        EXPECT_TRUE(covered.insert(trigger.Kind).second) << trigger.Name << " is listed twice";
    for (const EffectKind kind : App::EffectKindTable.Values())
        EXPECT_TRUE(covered.contains(kind)) << App::EffectKindTable.Name(kind) << " has no case";
}

namespace {

// One effect drawn alone through the battle's camera, off screen, against a frame without it.
class EffectPictures : public EffectsViewTest, public ::testing::WithParamInterface<EffectKind> {
public:
    void SetUp() override {
        // The driver is chosen when SDL's video starts, so the hint has to come before SDL_Init().
        // The dummy driver needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        Surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(Surface, nullptr) << SDL_GetError();
        Sdl = SDL_CreateSoftwareRenderer(Surface);
        ASSERT_NE(Sdl, nullptr) << SDL_GetError();
        Painter = std::make_unique<App::Renderer>(Sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        ASSERT_TRUE(Painter->IsReady()) << Painter->Error();
        Painter->DrawIntoSurface(Surface);
        EffectsViewTest::SetUp();
        ASSERT_NE(B->Camera(), nullptr);
    }
    // Takes things down in reverse: the painter before its SDL renderer, the renderer before the
    // surface it draws into, and the libraries last. GoogleTest also calls this when SetUp()
    // stopped at a failed assertion, hence the null checks.
    void TearDown() override {
        View.reset();
        B.reset();
        Painter.reset();
        if (Sdl)
            SDL_DestroyRenderer(Sdl);
        if (Surface)
            SDL_FreeSurface(Surface);
        TTF_Quit();
        SDL_Quit();
    }

    // Draws one frame and returns a copy of its pixels; a null effect gives the bare background.
    // The copy is needed because the next frame is painted over the same surface.
    std::vector<std::uint32_t> Frame(const App::Effect* effect, float progress) {
        Painter->BeginFrame({40, 90, 40, 255});
        if (effect)
            EffectsView::DrawEffect(*Painter, *B->Camera(), *effect, progress);
        Painter->EndFrame();
        const auto* pixels = static_cast<const std::uint32_t*>(Surface->pixels);
        // The pitch is a row's length in bytes, padding included, and a pixel takes 4. With a
        // pitch of 1080 that is 270 pixels a row, or 129600 for the 480 rows.
        return {pixels, pixels + Surface->h * (Surface->pitch / 4)};
    }
    // Pixels the effect changes on the frame.
    long Drawn(const App::Effect& effect, float progress) {
        const std::vector<std::uint32_t> bare = Frame(nullptr, 0), shown = Frame(&effect, progress);
        long n = 0;
        for (std::size_t i = 0; i < bare.size(); ++i)
            n += bare[i] != shown[i] ? 1 : 0;
        return n;
    }

    SDL_Surface* Surface = nullptr;
    SDL_Renderer* Sdl = nullptr;
    std::unique_ptr<App::Renderer> Painter;
};

} // namespace

namespace App {
// Names the kind in test output instead of dumping its bytes.
void PrintTo(EffectKind kind, std::ostream* os) {
    *os << EffectKindTable.Name(kind);
}
} // namespace App

TEST_P(EffectPictures, ShowEarlyAndLateInTheirPlay) {
    // Between two towers of the board, where the travelling ones go from the first to the second.
    const Engine::Vec3 from = Place(2, TowerTypes::Ladder)->Position();
    const Engine::Vec3 to = Place(1, TowerTypes::Ladder)->Position();
    // Made by hand instead of taken from the view, so nothing that the two placements start gets
    // into the picture.
    const App::Effect effect{GetParam(), from, to, 0.0, 7};
    for (const float progress : {0.3f, 0.7f})
        EXPECT_GT(Drawn(effect, progress), 20) << "nothing drawn at " << progress;
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectPictures, ::testing::ValuesIn(App::EffectKindTable.Values()),
                         [](const ::testing::TestParamInfo<EffectKind>& p) {
                             // One test per kind in the table, so a new kind is drawn without a
                             // change here; its table name must be valid in a test name.
                             return std::string(App::EffectKindTable.Name(p.param));
                         });
