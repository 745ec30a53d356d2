// The shop screen as a person sees and drives it: a real battle through the scenes, touches through
// the session's routing, frames drawn off-screen by the window's own views. The shots land in
// <build>/shots/shop_*.png for a person to look at.
#include "app/ShopView.h"

#include "SceneSessionFixture.h"
#include "SdlFixture.h"
#include "app/AppInfo.h"
#include "app/SceneSession.h"
#include "app/UIView.h"
#include "app/WorldView.h"
#include "game/battle/Battle.h"
#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/ui/shop/CostButtonEnhanced.h"
#include "game/ui/shop/ShopUI.h"

#include <SDL_image.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Engine::Vec2;
using Game::UI::DropKind;

constexpr int Width = 540, Height = 960;
// Layout units to shot pixels: 540 / 1080 = 0.5, and 1920 * 0.5 = 960, so one factor serves both
// axes.
constexpr float Scale = Width / 1080.0f;

// Each test gets its own live session, with views built on that session's battle. Touches go in as
// layout points, the helpers move time forward with StepFrame, and the picture changes only on
// Draw or Shot, so a pixel check reads the last frame drawn.
class ShopViewRun : public AppTests::OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's saves; the
        // folder is emptied first in case an earlier process with the same id left one behind.
        _data = fs::temp_directory_path() / ("crownline_shopview_" + std::to_string(::getpid()));
        fs::remove_all(_data);
        App::SceneSessionSetup setup;
        setup.Content = fs::path(CROWNLINE_SOURCE_DIR) / "content";
        setup.DataFolder = _data;
        setup.Seed = 5;
        setup.Autoplay = false;
        _session = std::make_unique<App::SceneSession>(_log, setup);
        // The save is edited before the first StepFrame, so what PassTutorials sets is in place
        // before the menu is waited for.
        if (_session->IsReady())
            AppTests::PassTutorials(_session->Context().Save().Data());
        ASSERT_TRUE(_session->IsReady());
        ASSERT_TRUE(Until("canvas:MainMenuCanvas", 20.0f));
        Seconds(3.0f);
        // Layout y grows upward, so this is a point low on the menu, centred across its 1080
        // units. The wait for MainState below relies on this tap starting a battle.
        Tap({540, 320});
        ASSERT_TRUE(Until("state:MainState", 20.0f));
        Seconds(1.5f);
        ASSERT_NE(Battle(), nullptr);
        ASSERT_NE(Shop(), nullptr);
        SDL_Renderer* sdl = Open(Width, Height);
        ASSERT_TRUE(sdl);
        _renderer = std::make_unique<App::Renderer>(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
        _world = std::make_unique<App::WorldView>(*Battle());
        _view = std::make_unique<App::ShopView>(*Battle());
    }
    void TearDown() override {
        // The views were built on the session's battle and _renderer on the SDL renderer that the
        // base class destroys, so they go before both. gtest runs TearDown even after a failed
        // ASSERT in SetUp, when some of these pointers are still null; reset accepts that.
        _view.reset();
        _world.reset();
        _renderer.reset();
        _session.reset();
        fs::remove_all(_data);
        OffscreenTest::TearDown();
    }

    Game::Battle* Battle() const { return _session->CurrentBattle(); }
    // Looked up on each call, and null while there is no battle. The helpers below dereference it
    // unchecked, which is why SetUp asserts it.
    Game::UI::ShopUI* Shop() const { return Battle() ? Battle()->Shop.get() : nullptr; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            _session->StepFrame();
    }
    // A second is 120 frames, so 1.5 gives 180; the cast drops any part of a frame.
    void Seconds(float s) { Frames(static_cast<int>(s * 120.0f)); }
    // Checks before each step, so a condition that already holds costs no frame, and once more
    // after the last step. The timeout counts stepped frames, not real time: 20 allows 2400 of
    // them.
    bool Until(const std::string& condition, float timeout) {
        for (int i = 0; i < static_cast<int>(timeout * 120.0f); ++i) {
            if (_session->Holds(condition))
                return true;
            _session->StepFrame();
        }
        return _session->Holds(condition);
    }
    void Tap(Vec2 at) {
        // One frame runs with the finger down and two after it lifts, so a tap costs three frames
        // of shop time.
        _session->Touches().Press(0, at);
        Frames(1);
        _session->Touches().Release(0, at);
        Frames(2);
    }
    void SetTokens(float tokens) {
        // Pays in or spends the difference, so a test does not depend on what the battle handed
        // out: with 10 held, SetTokens(4) spends 6 and SetTokens(40) adds 30.
        auto& cash = Battle()->Cash;
        const float now = cash.GetAmountInGame(Game::Core::Currencies::Tokens);
        if (tokens > now)
            cash.AddInGame(tokens - now, Game::Core::Currencies::Tokens);
        else
            cash.SpendInGame(now - tokens, Game::Core::Currencies::Tokens);
        Frames(1);
    }
    Vec2 BoardPoint(int slot) const {
        const auto p = Shop()->BoardSlotScreenPosition(slot);
        // Falls back to the layout's corner when the shop gives no position, so callers must pass
        // a slot that has one.
        return p ? Vec2{p->X, p->Y} : Vec2{};
    }
    // Lifts the card of shop slot `index` by touch and holds it so that it settles over `cardPoint`.
    void Hold(int index, Vec2 cardPoint) {
        // The row gets 30 frames to come to rest, because the press is aimed at where the card is
        // now. The finger's goal is asked for after the lift, as the card's centre need not lie
        // under the finger, and 150 frames (1.25 s) let the card catch up. The finger stays down
        // until Release. CardAt is not checked, so the slot must hold a card.
        Frames(30);
        _session->Touches().Press(0, Shop()->CardAt(index)->Position());
        Frames(20);
        _session->Touches().Move(0, Shop()->PointerTargetForCard(cardPoint));
        Frames(150);
    }
    void Release() {
        // Lifts the finger where the shop has it, so the release adds no movement and the drop is
        // decided at the held place.
        _session->Touches().Release(0, Shop()->PointerPosition());
        Frames(3);
    }
    void Draw() {
        // Back to front: the world, the shop over it, then the canvas interface. The last flush
        // has to come before Pixel reads the surface.
        _renderer->BeginFrame({58, 84, 60, 255});
        _world->Draw(*_renderer, *_session->Camera());
        _renderer->Flush();
        _view->Draw(*_renderer);
        App::DrawInterface(*_renderer, _session->Context().Canvas);
        _renderer->Flush();
    }
    void Shot(const std::string& name) {
        // The pixel checks read the surface and not the saved file, so a Shot also prepares the
        // frame that CountNear looks at.
        Draw();
        const fs::path dir = fs::path(CROWNLINE_BINARY_DIR) / "shots";
        fs::create_directories(dir);
        IMG_SavePNG(Surface(), (dir / ("shop_" + name + ".png")).string().c_str());
    }
    // Pixels near a layout point (within `radius` layout units) close to `colour`.
    int CountNear(Vec2 at, float radius, int r, int g, int b) const {
        int n = 0;
        // Layout y runs up and surface y runs down, hence 1920 - y: the point {540, 1000} becomes
        // pixel (270, 460). The area searched is a square, not a circle; a radius of 140 gives d =
        // 70, clipped at the edges. The fixed Scale and Height make this fit only a 540 x 960
        // surface.
        const int cx = static_cast<int>(at.X * Scale), cy = static_cast<int>((1920.0f - at.Y) * Scale);
        const int d = static_cast<int>(radius * Scale);
        for (int y = std::max(cy - d, 0); y < std::min(cy + d, Height); ++y)
            for (int x = std::max(cx - d, 0); x < std::min(cx + d, Width); ++x) {
                const std::uint32_t p = Pixel(x, y);
                // A channel matches up to 11 steps away: for a wanted 90, from 79 to 101.
                if (std::abs(AppTests::Red(p) - r) < 12 && std::abs(AppTests::Green(p) - g) < 12 &&
                    std::abs(AppTests::Blue(p) - b) < 12)
                    ++n;
            }
        return n;
    }
    // Puts a card of the given type into the first free shop slot.
    int Offer(Game::TowerTypes type) {
        // The index returned is the lowest slot holding this type, not necessarily the new card's:
        // offering a second Monk while the first is still in the row gives the first one's slot.
        // -1 means that no card of the type is in the row.
        const auto* config = Battle()->Config.GetTowerOfType(type);
        Shop()->AddItem(Game::Item(Battle()->Context, *config, false));
        Frames(30);
        for (int i = 0; i < Shop()->ShopSlotCount(); ++i)
            if (Shop()->CardAt(i) && Shop()->CardAt(i)->Type() == type)
                return i;
        return -1;
    }
    int CardOf(Game::TowerTypes type) const {
        for (int i = 0; i < Shop()->ShopSlotCount(); ++i)
            if (Shop()->CardAt(i) && Shop()->CardAt(i)->Type() == type)
                return i;
        return -1;
    }
    int FirstCard() const {
        for (int i = 0; i < Shop()->ShopSlotCount(); ++i)
            if (Shop()->CardAt(i))
                return i;
        return -1;
    }
    // Empties the shop row, so offers land in known slots.
    void EmptyRow() {
        Shop()->ClearShopSlots();
        Frames(2);
    }

    fs::path _data;
    // Handed to the session when it is built, so it is declared before the session and destroyed
    // after it.
    Engine::Logger _log;
    std::unique_ptr<App::SceneSession> _session;
    std::unique_ptr<App::Renderer> _renderer;
    std::unique_ptr<App::WorldView> _world;
    std::unique_ptr<App::ShopView> _view;
};

TEST_F(ShopViewRun, ADraggedCardLightsTheSlotItWouldLandOnAndSaysPlaceOrMerge) {
    SetTokens(40.0f);
    EmptyRow();
    // Two of the same type: the first is placed on the slot and the second, dropped on it, has to
    // merge.
    const int first = Offer(Game::TowerTypes::Monk);
    const int second = Offer(Game::TowerTypes::Monk);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    const Vec2 slot = BoardPoint(1);

    Hold(first, slot);
    Game::UI::DropPreview drop = Shop()->PreviewDrop();
    EXPECT_EQ(drop.Kind, DropKind::Place);
    EXPECT_EQ(drop.BoardIndex, 1);
    Shot("drag_place");
    // More than 30 matching pixels are asked for, so a few stray ones of this green do not pass as
    // a ring.
    EXPECT_GT(CountNear(slot, 140.0f, 90, 220, 120), 30) << "the place ring is drawn round the slot";
    Release();
    ASSERT_NE(Shop()->BoardSlot(1)->GetTower(), nullptr);

    Seconds(0.5f);
    // Looked up afresh, because both offers may have returned the same slot; with the first Monk
    // on the board, this finds the one left.
    Hold(CardOf(Game::TowerTypes::Monk), slot);
    drop = Shop()->PreviewDrop();
    EXPECT_EQ(drop.Kind, DropKind::Merge);
    EXPECT_EQ(drop.BoardIndex, 1);
    Shot("drag_merge");
    EXPECT_GT(CountNear(slot, 140.0f, 250, 200, 60), 30) << "the merge ring is drawn round the slot";
    // The gold count alone would also pass if a green ring were drawn along with it, so the same
    // frame is checked for green.
    EXPECT_EQ(CountNear(slot, 140.0f, 90, 220, 120), 0) << "the slot is not painted as a placement";
    Release();

    // Held far from every slot, nothing is lit and the card goes home.
    Seconds(0.5f);
    const int third = Offer(Game::TowerTypes::Chest);
    Hold(third, {540, 1000});
    EXPECT_EQ(Shop()->PreviewDrop().Kind, DropKind::None);
    Shot("drag_none");
    EXPECT_EQ(CountNear(slot, 140.0f, 90, 220, 120) + CountNear(slot, 140.0f, 250, 200, 60), 0);
    Release();
    // A third of a second for the card to travel back. It must end in the slot it was lifted from.
    Frames(40);
    EXPECT_EQ(CardOf(Game::TowerTypes::Chest), third);
}

TEST_F(ShopViewRun, PricesShowWhatThePurseCovers) {
    // With 4 tokens two of the five cards below are covered and three are not. The totals are
    // pinned further down, so a change of prices that leaves one of the two states untested fails
    // here.
    SetTokens(4.0f);
    EmptyRow();
    for (const auto type : {Game::TowerTypes::Chest, Game::TowerTypes::Treasurer, Game::TowerTypes::Monk,
                            Game::TowerTypes::Hydra, Game::TowerTypes::Dynamite})
        ASSERT_GE(Offer(type), 0);
    int affordable = 0, unaffordable = 0;
    for (int i = 0; i < Shop()->ShopSlotCount(); ++i) {
        const auto* card = Shop()->CardAt(i);
        ASSERT_NE(card, nullptr);
        // A price equal to the purse counts as covered. The 4 has to match the amount given to
        // SetTokens above.
        const bool covered = card->Cost().Value <= 4.0f;
        EXPECT_EQ(card->State(),
                  covered ? Game::UI::PriceState::Affordable : Game::UI::PriceState::Unaffordable);
        (covered ? affordable : unaffordable)++;
    }
    EXPECT_EQ(affordable, 2);
    EXPECT_EQ(unaffordable, 3);
    Shot("prices");
    // The struck price is painted in full red even on the dimmed card.
    const Vec2 price = Shop()->CardAt(4)->Position() - Vec2{0, 100};
    // Slot 4 has the last card offered, which must be one the purse does not cover for the red to
    // appear. The price is looked for 100 units below the card's centre.
    EXPECT_GT(CountNear(price, 40.0f, 235, 70, 60), 10);
    // A reroll locks its button for the cooldown.
    Tap(Shop()->GetRerollButton().Position());
    // Tap steps two frames after the release, so the lock has to be set within them and still
    // hold.
    EXPECT_EQ(Shop()->GetRerollButton().State(), Game::UI::PriceState::Locked);
    Shot("reroll_locked");
}

TEST_F(ShopViewRun, TheInfoPanelOfACardAtEachEdgeStaysOnScreenAndTowersCarryOverlays) {
    SetTokens(40.0f);
    EmptyRow();
    for (const auto type : {Game::TowerTypes::Treasurer, Game::TowerTypes::Paladin, Game::TowerTypes::Chest,
                            Game::TowerTypes::Monk, Game::TowerTypes::Dynamite})
        ASSERT_GE(Offer(type), 0);
    const auto& info = Shop()->InfoPanel();
    struct Case {
        const char* Name;
        int Card;
        Engine::SafeAreaInsets Insets;
    };
    // Slots 0 and 4 are the two ends of the five cards offered, where a panel has the least room
    // on one side.
    const Case cases[] = {
        {"info_left", 0, {}}, {"info_right", 4, {}}, {"info_right_inset", 4, {0, 90, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Battle()->ShopCanvas.SetSafeAreaInsets(c.Insets);
        Tap(Shop()->CardAt(c.Card)->Position());
        ASSERT_TRUE(info.IsShown());
        const Engine::Rect b = info.Bounds();
        // The margin is counted from the inset edge and not from the screen's: with a right inset
        // of 90, the panel must end by 990 less OffsetFromEdges. The 0.01 takes up float rounding.
        EXPECT_GE(b.Min.X, c.Insets.Left + info.OffsetFromEdges - 0.01f);
        EXPECT_LE(b.Max.X, 1080.0f - c.Insets.Right - info.OffsetFromEdges + 0.01f);
        Shot(c.Name);
        Seconds(0.3f);
        Tap({540, 1000}); // any press closes it
        EXPECT_FALSE(info.IsShown());
    }
    // The insets stay on the canvas until replaced, so the last case's are cleared before the
    // top-edge check, which measures from the full 1920.
    Battle()->ShopCanvas.SetSafeAreaInsets({});

    // A tower at the far end of the row: its panel is held under the top edge.
    const int last = Shop()->BoardSlotCount() - 1;
    // Finds the open slot that is highest on screen by position, so the order of the row does not
    // matter. The search starts from slot 0 without asking whether it is open; on equal heights
    // the lower index stays.
    int top = 0;
    for (int i = 0; i <= last; ++i)
        if (BoardPoint(i).Y > BoardPoint(top).Y && Shop()->BoardSlot(i)->IsOpen())
            top = i;
    Hold(CardOf(Game::TowerTypes::Treasurer), BoardPoint(top));
    Release();
    Seconds(0.5f);
    // The first Treasurer has left the row by now, so the slot Offer returns is the new card's.
    Hold(Offer(Game::TowerTypes::Treasurer), BoardPoint(top)); // a merge: experience for the tower
    Release();
    Seconds(0.5f);
    // Takes slot 1 when slot 2 is the merged tower's, so the Paladin stands as a second tower
    // instead of being dropped on the first.
    Hold(CardOf(Game::TowerTypes::Paladin), BoardPoint(top == 2 ? 1 : 2));
    Release();
    Seconds(0.7f);
    ASSERT_NE(Shop()->BoardSlot(top)->GetTower(), nullptr);
    Tap(BoardPoint(top));
    ASSERT_TRUE(info.IsShown());
    // Max.Y is the upper side, as layout y grows upward.
    EXPECT_LE(info.Bounds().Max.Y, 1920.0f - info.OffsetFromEdges + 0.01f);
    Shot("info_top");
    Seconds(0.3f);
    Tap({540, 1000});

    // Every standing tower of both rows carries its overlay.
    int towers = 0;
    // Empty slots and inactive towers are left out of the count, so an overlay kept for either
    // would make the numbers differ.
    for (const bool bot : {false, true})
        for (const auto* slot : Battle()->Board->GetActualTowers(bot))
            if (slot->GetTower() && slot->GetTower()->IsActive())
                ++towers;
    EXPECT_EQ(static_cast<int>(_view->Overlays().Entries().size()), towers);
    // The merged tower's overlay shows its level and its experience.
    const Game::Tower& merged = *Shop()->BoardSlot(top)->GetTower();
    const auto* overlay = _view->Overlays().Find(merged);
    ASSERT_NE(overlay, nullptr);
    // Level() counts from 0 and the label from 1: level 0 reads "lvl.1".
    EXPECT_EQ(overlay->LevelText(), "lvl." + std::to_string(merged.Level() + 1));
    EXPECT_NEAR(overlay->LevelFill(), merged.Panel().Progress, 1e-3f);
    // Shows that the merge gave experience. The sum is used because a merge that just fills a
    // level may leave Progress at 0 with the level raised.
    EXPECT_GT(merged.Panel().Progress + static_cast<float>(merged.Level()), 0.0f);
    Shot("towers");
}

TEST_F(ShopViewRun, TheSellCardIsNoTowerCardAndItsLabelSaysWhatTheSaleGivesBack) {
    SetTokens(40.0f);
    EmptyRow();
    const int chest = Offer(Game::TowerTypes::Chest);
    const int sell = Offer(Game::TowerTypes::Selling);
    ASSERT_GE(chest, 0);
    ASSERT_GE(sell, 0);
    Shot("sell_card");
    // The sell card's own dark red, and none of it on a tower card.
    EXPECT_GT(CountNear(Shop()->CardAt(sell)->Position(), 90.0f, 120, 32, 36), 200);
    EXPECT_EQ(CountNear(Shop()->CardAt(chest)->Position(), 90.0f, 120, 32, 36), 0);

    Hold(chest, BoardPoint(1));
    Release();
    Seconds(0.5f);
    // The Chest is on the board by now, and the sell card needs a tower under it to preview a
    // sale.
    Hold(CardOf(Game::TowerTypes::Selling), BoardPoint(1));
    ASSERT_EQ(Shop()->PreviewDrop().Kind, DropKind::Sell);
    // A sale with no shares to hand out has this label; the DropLabel test below covers one that
    // has them.
    EXPECT_EQ(App::DropLabel(Shop()->PreviewDrop()), "SELL · NO REFUND");
    Shot("drag_sell");
    Release();
}

TEST_F(ShopViewRun, ACardTheShopTimerDropsOnTheBoardHidesItsTowerNameLikeTheOthers) {
    SetTokens(40.0f);
    EmptyRow();
    Hold(Offer(Game::TowerTypes::Chest), BoardPoint(0));
    Release();
    Seconds(0.5f);
    Hold(Offer(Game::TowerTypes::Paladin), BoardPoint(1));
    // The event is raised by hand instead of waiting for the shop's time to run out. The finger is
    // still down at this point, so it is the shop that has to put the card on the slot, without a
    // release.
    Battle()->Timer->OnPassTimer.Raise(Game::GameModeTypes::Shop);
    Frames(5);
    const Game::Tower* dropped = Shop()->BoardSlot(1)->GetTower();
    ASSERT_NE(dropped, nullptr);
    const Game::Tower* first = Shop()->BoardSlot(0)->GetTower();
    ASSERT_NE(first, nullptr);
    // Nothing has been drawn in this test, so the overlays must be there without a Draw. The tower
    // in slot 0, placed by an ordinary release, is the one to compare with.
    ASSERT_NE(_view->Overlays().Find(*dropped), nullptr);
    EXPECT_FALSE(_view->Overlays().Find(*first)->HeaderShown());
    EXPECT_FALSE(_view->Overlays().Find(*dropped)->HeaderShown());
    // The finger has been down since Hold and is lifted only after the checks, so that they see
    // the timer's drop alone.
    _session->Touches().Release(0, Shop()->PointerPosition());
    Frames(3);
}

// Each text on a card (name, stats, price, the figure's label) stays inside its card with the row
// full, in a portrait and in a wide window; in the wide one the name and the figures are still large
// enough to read.
TEST_F(ShopViewRun, EveryCardTextStaysInsideItsCardAndReadsInAWideWindow) {
    std::vector<Game::TowerTypes> types;
    for (const Game::TowerSettingsSO* tower : Battle()->Config.AllTowersList.Towers)
        if (tower->Type != Game::TowerTypes::RoyalTower)
            types.push_back(tower->Type);
    ASSERT_GT(types.size(), 10u);
    const std::size_t row = static_cast<std::size_t>(Shop()->ShopSlotCount());
    int checked = 0;
    // Goes through the types a row at a time. With 12 types and 5 slots the rows start at 0, 5 and
    // 10, and the last one takes types 10, 11, 0, 1 and 2.
    for (std::size_t first = 0; first < types.size(); first += row) {
        EmptyRow();
        // A full row: the last one is topped up from the start of the list.
        for (std::size_t k = 0; k < row; ++k)
            Offer(types[(first + k) % types.size()]);
        Frames(60);
        for (const auto& [width, height] : {std::pair{1080, 1920}, std::pair{1920, 1080}}) {
            // Open destroys the SDL renderer this one was built on, so it has to go first. The
            // session and the views stay, so both window sizes show the same row of cards.
            _renderer.reset();
            SDL_Renderer* sdl = Open(width, height);
            ASSERT_TRUE(sdl);
            _renderer =
                std::make_unique<App::Renderer>(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
            // Must be on before Draw, as the loop below reads what that draw recorded. The
            // renderer is new for each size, so no texts from the other window are mixed in.
            _renderer->RecordTexts(true);
            Draw();
            const float scale = _renderer->Mapping().Scale();
            for (int i = 0; i < Shop()->ShopSlotCount(); ++i) {
                const Game::UI::ItemUI* card = Shop()->CardAt(i);
                ASSERT_NE(card, nullptr) << "slot " << i << " of a full row";
                const Engine::Rect rect = card->Element().WorldRect();
                SCOPED_TRACE(card->Name() + " at " + std::to_string(width) + "x" + std::to_string(height));
                const std::string stats = card->HealthText() + " | " + card->AttackText();
                // Set only when a drawn text equals the card's string in full, so a name that was
                // shortened or split over lines leaves its flag false and fails below.
                bool name = false, figures = false, price = false;
                for (const App::Renderer::DrawnText& t : _renderer->DrawnTexts()) {
                    // A text is taken as this card's when its centre lies in the card. Asking for
                    // the whole box to lie inside would skip the very texts that stick out, which
                    // the four checks below are there to catch.
                    const Vec2 c = t.Box.Center();
                    if (c.X < rect.Min.X || c.X > rect.Max.X || c.Y < rect.Min.Y || c.Y > rect.Max.Y)
                        continue;
                    EXPECT_GE(t.Box.Min.X, rect.Min.X) << t.Text;
                    EXPECT_LE(t.Box.Max.X, rect.Max.X) << t.Text;
                    EXPECT_GE(t.Box.Min.Y, rect.Min.Y) << t.Text;
                    EXPECT_LE(t.Box.Max.Y, rect.Max.Y) << t.Text;
                    // A 14-pixel font's line is about 16 pixels high.
                    const bool readable = t.Box.Height() * scale >= 16.0f;
                    if (t.Text == card->Name()) {
                        name = true;
                        // The size is asked for only in the wide window; in portrait width <
                        // height makes the check pass at any height.
                        EXPECT_TRUE(readable || width < height) << t.Text << ": " << t.Box.Height() * scale;
                    } else if (t.Text == stats || t.Text == card->PriceText()) {
                        (t.Text == stats ? figures : price) = true;
                        EXPECT_TRUE(readable || width < height) << t.Text << ": " << t.Box.Height() * scale;
                    }
                }
                EXPECT_TRUE(name);
                EXPECT_TRUE(price);
                // The sell card has a name and a price but no health and attack figures, so they
                // must be found on the other cards and be absent on that one.
                EXPECT_EQ(figures, !card->IsSelling());
                ++checked;
            }
        }
    }
    // Keeps the test from passing with cards left out: each type must have been seen at both
    // sizes. With 12 types and 5 slots, 3 rows of 5 cards at 2 sizes make 30 checks, against the
    // 24 needed.
    EXPECT_GE(checked, static_cast<int>(types.size()) * 2);
}

TEST(DropLabel, SaysWhatTheDropDoes) {
    const auto drop = [](DropKind kind) {
        Game::UI::DropPreview d;
        d.Kind = kind;
        return d;
    };
    // Levels in the preview count from 0, so LevelAfter = 2 reads "lvl 3". expOnly differs only in
    // that its level stays at 1, and then the label gives the experience instead.
    auto levelUp = drop(DropKind::Merge);
    levelUp.Exp = 5;
    levelUp.LevelBefore = 1;
    levelUp.LevelAfter = 2;
    auto expOnly = levelUp;
    expOnly.LevelAfter = 1;
    // With shares set, the label lists the health, the attack and the number of towers that get
    // them; the Sell case with nothing set reads "NO REFUND".
    auto share = drop(DropKind::Sell);
    share.SellHealth = 3;
    share.SellAttack = 2;
    share.SellTowers = 4;
    const std::pair<Game::UI::DropPreview, const char*> cases[] = {
        {drop(DropKind::None), "BACK TO SHOP"},
        {drop(DropKind::Place), "PLACE"},
        {levelUp, "MERGE → lvl 3"},
        {expOnly, "MERGE +5 exp"},
        {drop(DropKind::Sell), "SELL · NO REFUND"},
        {share, "SELL · +3 HP +2 ATK TO 4"},
    };
    for (const auto& [preview, label] : cases)
        EXPECT_EQ(App::DropLabel(preview), label);
}

// A price button as any screen draws it: the price's colour and its cue follow the button's state.
class PriceButtonDraw : public AppTests::OffscreenTest {};

// Needs no session or battle: a purse, a canvas root and one button are enough. Each case sets the
// purse and the block, draws the button alone on black and counts the two cue colours inside its
// rectangle.
TEST_F(PriceButtonDraw, RedAndStruckWhenShortGreyUnderALockWhenBlocked) {
    Game::SaveData save;
    Game::Core::CurrenciesSettingsSO currencies;
    Game::Core::CashManager cash(save, currencies, Engine::NullLogger());
    Engine::UIRoot root;
    Game::UI::CostButtonOptions options;
    options.Cost = {Game::Core::Currencies::SoftCurrency, 10};
    Game::UI::CostButtonEnhanced button(cash, options);
    button.Init(&root);
    button.SetActive(true);
    SDL_Renderer* sdl = Open(Width, Height);
    ASSERT_TRUE(sdl);
    App::Renderer r(sdl, App::DefaultAssetsDirectory(), Engine::NullLogger());
    const Engine::Rect rect{{340, 900}, {740, 1060}};
    struct Case {
        float Amount;
        bool Blocked;
        bool Red, Grey;
    };
    // The price is 10, so 15 covers it and 5 does not. The blocked case can afford it, so its grey
    // can come only from the block.
    for (const Case c :
         {Case{15, false, false, false}, Case{5, false, true, false}, Case{15, true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.Amount) + (c.Blocked ? " blocked" : ""));
        const float now = cash.GetAmount(Game::Core::Currencies::SoftCurrency);
        if (c.Amount > now)
            cash.Add(c.Amount - now, Game::Core::Currencies::SoftCurrency);
        else
            cash.Spend(now - c.Amount, Game::Core::Currencies::SoftCurrency);
        // No frame is stepped in this test, so the button has to follow the purse and the block by
        // the time it is drawn.
        button.SetBlock(c.Blocked);
        // Clearing to black removes the previous case's button, so the counts belong to this case
        // alone.
        r.BeginFrame({0, 0, 0, 255});
        App::DrawPriceButton(r, button, rect, 1.0f, "BUY");
        r.Flush();
        int red = 0, grey = 0;
        // The rectangle turned into shot pixels, with y flipped: rows 430 to 509 and columns 170
        // to 369.
        for (int y = static_cast<int>((1920 - rect.Max.Y) * Scale);
             y < static_cast<int>((1920 - rect.Min.Y) * Scale); ++y)
            for (int x = static_cast<int>(rect.Min.X * Scale); x < static_cast<int>(rect.Max.X * Scale);
                 ++x) {
                const std::uint32_t p = Pixel(x, y);
                // Red is any strong red with little green or blue, while the grey must lie within
                // 7 steps of one set colour in each channel.
                red += AppTests::Red(p) > 200 && AppTests::Green(p) < 40 && AppTests::Blue(p) < 40;
                grey += std::abs(AppTests::Red(p) - 170) < 8 && std::abs(AppTests::Green(p) - 174) < 8 &&
                        std::abs(AppTests::Blue(p) - 184) < 8;
            }
        // Compared both ways: the colour must show when expected, and at most 20 pixels of it may
        // appear when it is not.
        EXPECT_EQ(red > 20, c.Red) << red;
        EXPECT_EQ(grey > 20, c.Grey) << grey;
    }
}

} // namespace
