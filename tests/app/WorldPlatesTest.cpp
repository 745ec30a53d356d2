// The towers' plates and figures as the window draws them through the battle's own camera: with both
// rows full of towers at their top level and large numbers, at a phone's and a desktop's size, no
// two plates meet, every plate's texts stay on it and every figure stays inside its slot.
#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/Renderer.h"
#include "app/SceneView.h"
#include "game/battle/Battle.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/config/GameConfig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Engine::Rect;
using Game::TowerTypes;

bool Overlap(const Rect& a, const Rect& b) {
    return a.Min.X < b.Max.X && b.Min.X < a.Max.X && a.Min.Y < b.Max.Y && b.Min.Y < a.Max.Y;
}
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.Min.X >= outer.Min.X - slack && inner.Max.X <= outer.Max.X + slack &&
           inner.Min.Y >= outer.Min.Y - slack && inner.Max.Y <= outer.Max.Y + slack;
}
std::string Show(const Rect& r) {
    return "(" + std::to_string(r.Min.X) + "," + std::to_string(r.Min.Y) + ")-(" + std::to_string(r.Max.X) +
           "," + std::to_string(r.Max.Y) + ")";
}

class WorldPlatesTest : public AppTests::SceneSessionFixture<AppTests::OffscreenTest> {
protected:
    void SetUp() override {
        AppTests::OffscreenTest::SetUp();
        StartSession(27, false, 1767268800000000);
        View = std::make_unique<App::SceneView>(*Session);
    }
    void TearDown() override {
        View.reset();
        SceneSessionFixture::TearDown();
    }

    // Every slot of both rows opened and given a tower at its top level, the types taken in turn
    // from `first` on; a standing tower is sold first.
    void FillRows(int first) {
        Game::Battle& b = *Session->CurrentBattle();
        static constexpr TowerTypes Types[] = {
            TowerTypes::Chest,     TowerTypes::Treasurer, TowerTypes::Guardian, TowerTypes::Ladder,
            TowerTypes::Glass,     TowerTypes::Paladin,   TowerTypes::Monk,     TowerTypes::Squire,
            TowerTypes::Chameleon, TowerTypes::Commander, TowerTypes::Flower,   TowerTypes::Hydra,
            TowerTypes::Slug,      TowerTypes::Stargazer, TowerTypes::CastIron, TowerTypes::Snake,
            TowerTypes::Professor, TowerTypes::Dynamite};
        int next = first;
        for (const bool bot : {false, true})
            for (Game::LevelSlot* slot : b.Board->GetActualTowers(bot)) {
                slot->Open();
                if (slot->GetTower()) {
                    Game::Item sell(b.Context, *b.Config.GetTowerOfType(TowerTypes::Selling), bot);
                    slot->TryToSetupItem(sell, bot);
                }
                const TowerTypes type = Types[next++ % std::size(Types)];
                Game::Item item(b.Context, *b.Config.GetTowerOfType(type), bot);
                while (!item.IsOnMaxLevel() && item.Level < 64)
                    ++item.Level;
                // The widest numbers a plate meets in a match.
                item.HealthOverride = 99999;
                item.AttackOverride = 9999;
                ASSERT_TRUE(slot->TryToSetupItem(item, bot)) << static_cast<int>(type);
                ASSERT_NE(slot->GetTower(), nullptr);
                Placed.push_back(type);
            }
        // The overlays take the new towers and count to their numbers.
        Steps(240);
    }

    std::unique_ptr<App::SceneView> View;
    std::vector<TowerTypes> Placed;
};

TEST_F(WorldPlatesTest, FullRowsOfTopLevelTowersKeepTheirPlatesApartAndTheirFiguresInTheirSlots) {
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    Tap({540, 320});
    ASSERT_TRUE(StepUntil("state:MainState", 20));
    ASSERT_TRUE(StepUntil("phase:Shop", 20));
    Game::Battle& b = *Session->CurrentBattle();
    const std::size_t slots = b.Board->GetActualTowers(false).size() + b.Board->GetActualTowers(true).size();
    // Two rounds so every type stands in some slot of each row.
    for (const int first : {0, static_cast<int>(slots)}) {
        Placed.clear();
        FillRows(first);
        for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1920, 1080}, std::pair{540, 960}}) {
            SDL_Renderer* sdl = Open(w, h);
            ASSERT_NE(sdl, nullptr);
            App::Renderer renderer(sdl, App::DefaultAssetsDirectory(), Log);
            ASSERT_TRUE(renderer.IsReady()) << renderer.Error();
            View->Draw(renderer);
            const auto& drawn = View->World()->DrawnTowers();
            ASSERT_EQ(drawn.size(), slots) << w << "x" << h;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const auto& t = drawn[i];
                const std::string what = std::to_string(static_cast<int>(t.Tower->Type())) + " at " +
                                         std::to_string(w) + "x" + std::to_string(h);
                EXPECT_TRUE(Inside(t.Plate, t.Cell)) << what << " plate " << Show(t.Plate);
                EXPECT_TRUE(Inside(t.Content, t.Plate))
                    << what << " texts " << Show(t.Content) << " on " << Show(t.Plate);
                EXPECT_GT(t.Content.Width(), t.Plate.Width() * 0.3f) << what << ": nothing written";
                EXPECT_TRUE(Inside(t.Figure, t.Cell))
                    << what << " figure " << Show(t.Figure) << " in " << Show(t.Cell);
                // Shrunk to fit, never to nothing.
                EXPECT_GT(t.Figure.Height(), t.Cell.Height() * 0.4f) << what;
                for (std::size_t j = 0; j < drawn.size(); ++j) {
                    if (j == i)
                        continue;
                    EXPECT_FALSE(Overlap(t.Plate, drawn[j].Plate))
                        << what << " plate " << Show(t.Plate) << " meets " << Show(drawn[j].Plate);
                    EXPECT_FALSE(Overlap(t.Figure, drawn[j].Cell))
                        << what << " figure " << Show(t.Figure) << " reaches into cell "
                        << Show(drawn[j].Cell);
                }
            }
        }
    }
}

} // namespace
