// The collection screen as the window draws it: tower pictures on the tiles and in the card popup
// (the towers have no picture files; their figures stand in), and every text inside its tile or
// panel and between the menu's top panel and bottom bar. CROWNLINE_SHOTS=DIR also writes the
// pictures there to look at.
#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/Art.h"
#include "app/GameApp.h"
#include "app/Renderer.h"
#include "app/SceneView.h"
#include "game/config/GameConfig.h"
#include "game/core/UIManager.h"
#include "game/match/MatchContent.h"
#include "game/shop/CashManager.h"
#include "game/ui/canvases/MainMenuCanvas.h"
#include "game/ui/collection/CollectionUI.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Helpers share one picture. Draw() paints the session's current state and keeps the renderer in
// Painter, while FigurePixels() and TextsInside() look at that last picture. So a test steps the
// session first, then draws, then checks; both helpers dereference Painter, which is null until
// the first Draw().
class CollectionViewTest : public AppTests::SceneSessionFixture<AppTests::OffscreenTest> {
protected:
    void SetUp() override {
        AppTests::OffscreenTest::SetUp();
        StartSession(3, false, 1767268800000000);
        View = std::make_unique<App::SceneView>(*Session);
    }
    // GoogleTest runs TearDown() before the fixture's members are destroyed, so both are released
    // by hand. View was built on the session and Painter on the SDL renderer, and neither may
    // outlive what it was built on.
    void TearDown() override {
        View.reset();
        Painter.reset();
        SceneSessionFixture::TearDown();
    }
    // Each call replaces the renderer, so the returned reference and any DrawnTexts() list taken
    // from it hold only until the next Draw().
    App::Renderer& Draw(const char* shot) {
        Painter.reset();
        SDL_Renderer* sdl = Open(1080, 1920);
        EXPECT_NE(sdl, nullptr);
        Painter = std::make_unique<App::Renderer>(sdl, App::DefaultAssetsDirectory(), Log);
        EXPECT_TRUE(Painter->IsReady()) << Painter->Error();
        Painter->DrawIntoSurface(Surface());
        // Must come before View->Draw(), or the texts of this frame would not be in DrawnTexts().
        Painter->RecordTexts(true);
        View->Draw(*Painter);
        if (const char* dir = std::getenv("CROWNLINE_SHOTS")) {
            std::string error;
            EXPECT_TRUE(
                App::SaveRendererPng(sdl, std::filesystem::path(dir) / (std::string(shot) + ".png"), error))
                << error;
        }
        return *Painter;
    }
    // Pixels of the player's side colour (the plinth every tower figure stands on) in a layout rectangle.
    int FigurePixels(const Engine::Rect& rect) const {
        // The layout's y grows upwards and the window's rows grow downwards, so Rect.Min can map
        // to the larger row. The min and max in the loops put the corners back in order; without
        // them the loop over y would not run.
        const Engine::Vec2 a = Painter->Mapping().LayoutToWindow(rect.Min);
        const Engine::Vec2 b = Painter->Mapping().LayoutToWindow(rect.Max);
        int n = 0;
        for (int y = static_cast<int>(std::min(a.Y, b.Y)); y < static_cast<int>(std::max(a.Y, b.Y)); ++y)
            for (int x = static_cast<int>(std::min(a.X, b.X)); x < static_cast<int>(std::max(a.X, b.X));
                 ++x) {
                const std::uint32_t c = Pixel(x, y);
                // A pixel counts when each channel differs by less than 12: for a channel of 200,
                // a value of 190 still matches and 212 does not.
                if (std::abs(AppTests::Red(c) - App::PlayerSide.R) < 12 &&
                    std::abs(AppTests::Green(c) - App::PlayerSide.G) < 12 &&
                    std::abs(AppTests::Blue(c) - App::PlayerSide.B) < 12)
                    ++n;
            }
        return n;
    }
    // Each text drawn from the `from`th on whose middle lies in `rect` stays inside it.
    void TextsInside(const Engine::Rect& rect, const std::string& what, std::size_t from = 0) {
        const auto& texts = Painter->DrawnTexts();
        for (std::size_t i = from; i < texts.size(); ++i) {
            const auto& t = texts[i];
            // A text belongs to the rectangle that holds its middle, so the texts of other tiles
            // are skipped. Its box may then stick out by one layout unit at most: in a tile from x
            // 100 to 300, a text starting at 99.5 passes and one starting at 98 fails.
            if (!rect.Contains(t.Box.Center()))
                continue;
            EXPECT_GE(t.Box.Min.X, rect.Min.X - 1.0f) << what << ": " << t.Text;
            EXPECT_LE(t.Box.Max.X, rect.Max.X + 1.0f) << what << ": " << t.Text;
            EXPECT_GE(t.Box.Min.Y, rect.Min.Y - 1.0f) << what << ": " << t.Text;
            EXPECT_LE(t.Box.Max.Y, rect.Max.Y + 1.0f) << what << ": " << t.Text;
        }
    }

    std::unique_ptr<App::SceneView> View;
    std::unique_ptr<App::Renderer> Painter;
};

TEST_F(CollectionViewTest, TilesAndPopupShowTheTowersAndKeepTheirTextsInside) {
    ASSERT_TRUE(Session->IsReady());
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    Steps(360);
    Game::Core::App& app = Session->Context();
    const Game::GameConfig& config = *app.Settings().Config;
    Game::SaveData& save = app.Save().Data();
    // The save is filled before BuildCollectionCanvas() runs, so the screen is built from these
    // entries. They spread the cases: the ladder must come out ready to upgrade, and the hydra's
    // first value is taken from MaxMetaLevel so that it stays at the end of the table if the
    // maximum changes.
    save.TowersCards["chest"] = Game::CardSaveData(2, 8);
    save.TowersCards["ladder"] = Game::CardSaveData(0, 5);
    save.TowersCards["castiron"] = Game::CardSaveData(4, 3);
    save.TowersCards["hydra"] = Game::CardSaveData(Game::Card::MaxMetaLevel - 1, 0);
    save.TowersCards["paladin"] = Game::CardSaveData(1, 4);
    save.TowersCards["selling"] = Game::CardSaveData(0, 0);
    app.Cash().AddAndSave(500, Game::Core::Currencies::SoftCurrency);
    auto* menu = app.UI().GetCanvas<Game::UI::MainMenuCanvas>();
    ASSERT_NE(menu, nullptr);
    Game::UI::CollectionUI& screen = Game::UI::BuildCollectionCanvas(menu->Object(), config);
    menu->SetState(&screen, 0.0f);
    Steps(30);

    Draw("collection");
    // The space between the bars, in layout units with y upwards: bars of 200 at the bottom and
    // 150 at the top would leave y from 200 to 1770.
    const Engine::Rect room{{0.0f, Game::UI::CollectionUI::BottomBarHeight},
                            {1080.0f, 1920.0f - Game::UI::CollectionUI::TopPanelHeight}};
    for (const auto* row : {&screen.RoyalAllianceCards(), &screen.ExplorersCards(),
                            &screen.OrderOfLightCards(), &screen.ForcesOfNatureCards()})
        for (const auto& tile : *row) {
            const Engine::Rect box = tile->Button().WorldRect();
            EXPECT_TRUE(room.Contains(box.Min) && room.Contains(box.Max)) << "a tile under the menu's bars";
            TextsInside(box, "tile");
            // A tile with no card, or with a locked one, is held only to the position and text
            // checks.
            if (tile->Shown() && !tile->IsLocked()) {
                EXPECT_GT(FigurePixels(tile->Icon().WorldRect()), 40)
                    << tile->Shown()->CardKey() << ": the tower's figure on its tile";
            }
        }

    app.Canvas.Tap(screen.TileOf("castiron")->Button().WorldRect().Center());
    Steps(30);
    ASSERT_TRUE(screen.Popup().IsShown());
    Draw("collection_popup");
    // Measured once on this popup and used again for the hydra and the sell card below, so the
    // panel has to keep its place from card to card.
    const Engine::Rect panel = screen.Popup().Root().Find("Panel")->WorldRect();
    EXPECT_TRUE(room.Contains(panel.Min) && room.Contains(panel.Max));
    // The popup's texts come after the tiles' below it: from its header on.
    const auto& texts = Painter->DrawnTexts();
    // Texts are listed in drawing order, and the loop keeps the last "X", the popup's close mark.
    // With none found, header stays at the list's size and the assertion below stops the test.
    std::size_t header = texts.size();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].Text == "X")
            header = i;
    ASSERT_LT(header, texts.size());
    TextsInside(panel, "popup", header);
    // Cast iron's second effect ("When sold: ...") starts its own line.
    const float left = screen.Popup().EffectsText().WorldRect().Min.X;
    bool secondLine = false;
    // Looks for the single word "When", so it relies on a wrapped text being recorded word by
    // word. A word that starts within 2 units of the text's left edge begins a line.
    for (std::size_t i = header; i < texts.size(); ++i)
        if (texts[i].Text == "When")
            secondLine = std::abs(texts[i].Box.Min.X - left) < 2.0f;
    EXPECT_TRUE(secondLine) << "each effect on its own line";

    // A card whose upgrade can be bought: the price sits inside the button.
    screen.Popup().Close();
    Steps(30);
    app.Canvas.Tap(screen.TileOf("ladder")->Button().WorldRect().Center());
    Steps(30);
    ASSERT_TRUE(screen.Popup().UpgradeButton().Interactable);
    Draw("collection_popup_ready");
    const Engine::Rect button = screen.Popup().UpgradeButton().WorldRect();
    bool price = false;
    const auto& shown = Painter->DrawnTexts();
    std::size_t from = shown.size();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].Text == "X")
            from = i;
    // Starting at the popup's header keeps an equal number on a tile beneath from passing for the
    // price.
    for (std::size_t i = from; i < shown.size(); ++i)
        if (const auto& t = shown[i]; t.Text == screen.Popup().CostText().Text()) {
            price = true;
            EXPECT_TRUE(button.Contains(t.Box.Min) && button.Contains(t.Box.Max))
                << "the price in its button";
        }
    EXPECT_TRUE(price);
    const Engine::Rect icon = screen.Popup().CostIcon().WorldRect();
    EXPECT_TRUE(button.Contains(icon.Min) && button.Contains(icon.Max));

    // The end of the table and the sell card: texts inside the panel too.
    for (const char* key : {"hydra", "selling"}) {
        screen.Popup().Close();
        Steps(30);
        app.Canvas.Tap(screen.TileOf(key)->Button().WorldRect().Center());
        Steps(30);
        ASSERT_TRUE(screen.Popup().IsShown()) << key;
        Draw((std::string("collection_popup_") + key).c_str());
        const auto& drawn = Painter->DrawnTexts();
        std::size_t start = drawn.size();
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].Text == "X")
                start = i;
        TextsInside(panel, key, start);
    }
    EXPECT_FALSE(screen.Popup().HpText().IsActiveInHierarchy()) << "the sell card has no health to show";
    EXPECT_TRUE(screen.Popup().PriceText().IsActiveInHierarchy());
    EXPECT_GT(FigurePixels(screen.Popup().Icon().WorldRect()), 400) << "the tower's figure in the popup";
}

// Every tower's icon name stands for its own figure, so no tile shows a plain rectangle instead.
TEST(CollectionArtTest, EveryTowerIconNamesItsOwnFigure) {
    auto content = Game::LoadMatchContent(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    ASSERT_TRUE(content.Content);
    for (const auto& tower : content.Content->Config->TowerStorage) {
        // The result is empty for a name that stands for no tower, hence the has_value() check
        // before it is dereferenced. The last two checks hold that side: the bare prefix "tower_"
        // and a currency's icon both give no tower.
        const auto type = App::TowerOfIcon(tower->Icon);
        ASSERT_TRUE(type.has_value()) << tower->Icon;
        EXPECT_EQ(*type, tower->Type) << tower->Icon;
    }
    EXPECT_FALSE(App::TowerOfIcon("tower_").has_value());
    EXPECT_FALSE(App::TowerOfIcon("currency_soft").has_value());
}

} // namespace
