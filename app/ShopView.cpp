/*
 * Paints the shop screen in layout coordinates whose Y grows upwards, so "foot" below means the
 * low Y side of a rectangle. ShopView::Draw goes from back to front: user panels, the shop tree,
 * the drop highlight, then the item info panel. DrawShop walks the canvas's draw list and swaps
 * chosen elements for hand-painted faces, while the other elements go to the generic DrawItem. The
 * face helpers take a rectangle and an alpha and size most parts as shares of that rectangle,
 * which lets a card be drawn smaller while it is held. Prices in cards, buttons and the info panel
 * all pass through Price, where a PriceState picks the look.
 */
#include "app/ShopView.h"

#include "app/Art.h"
#include "app/UIView.h"
#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/config/BattleSettings.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerSettingsSO.h"
#include "game/meta/SaveData.h"
#include "game/ui/shop/CostButtonEnhanced.h"
#include "game/ui/shop/ShopUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace App {

namespace {

using Engine::Vec2;
using Engine::Vec3;
using Game::UI::PriceState;

const Rgba White{255, 255, 255, 255};
const Rgba Gold{235, 190, 50, 255};
const Rgba Shortfall{235, 70, 60, 255};
const Rgba LockGrey{170, 174, 184, 255};
const Rgba PlaceColour{90, 220, 120, 255};
const Rgba MergeColour{250, 200, 60, 255};
const Rgba SellColour{240, 110, 70, 255};
const Rgba SellBack{120, 32, 36, 255};
// Used twice and must agree: DrawShop shrinks the held card by it, and DrawDropHighlight uses it
// to find that card's top edge for the label.
constexpr float DraggedCardScale = 0.6f;
// Avatar indices wrap at this count, so pictures "face_0" to "face_7" are asked for and index 10
// gives "face_2".
constexpr int FacePictures = 8;

Rgba RarityColour(Game::TowerRarityTypes rarity) {
    switch (rarity) {
    case Game::TowerRarityTypes::Rare:
        return {60, 90, 170, 255};
    case Game::TowerRarityTypes::Epic:
        return {120, 60, 160, 255};
    case Game::TowerRarityTypes::Default:
        break;
    }
    // Default leaves the switch and ends here, as would a value outside the listed ones, so the
    // caller gets a usable colour for every input.
    return {90, 96, 104, 255};
}

// The border is a full rectangle with the fill laid over it, inset by `edge`. A translucent fill
// therefore lets the border colour tint the middle. The rectangle must be wider and higher than
// twice `edge`, or the inner one turns inside out.
void Panel(Renderer& r, const Engine::Rect& rect, Rgba fill, Rgba border, float alpha, float edge = 5.0f) {
    r.FillRect(rect, border.WithAlpha(alpha));
    r.FillRect({{rect.Min.X + edge, rect.Min.Y + edge}, {rect.Max.X - edge, rect.Max.Y - edge}},
               fill.WithAlpha(alpha));
}

// Unlike Panel this leaves the middle untouched, so it can go over finished content. The bars grow
// inwards from the rectangle; a caller who wants a halo outside passes a larger rectangle, as
// FightButtonFace does.
void Frame(Renderer& r, const Engine::Rect& rect, float width, Rgba colour) {
    r.FillRect({rect.Min, {rect.Max.X, rect.Min.Y + width}}, colour);
    r.FillRect({{rect.Min.X, rect.Max.Y - width}, rect.Max}, colour);
    r.FillRect({rect.Min, {rect.Min.X + width, rect.Max.Y}}, colour);
    r.FillRect({{rect.Max.X - width, rect.Min.Y}, rect.Max}, colour);
}

// A padlock of height 2h centred on `at`.
void Padlock(Renderer& r, Vec2 at, float h, float alpha) {
    const Rgba body = LockGrey.WithAlpha(alpha);
    // `w` is half the body's width, not the whole: for h = 10 the body runs 8 to either side of
    // the centre.
    const float w = h * 0.8f;
    // The shackle is half an ellipse made of eight straight pieces, rising above `at`. With h = 10
    // and w = 8 it reaches 4.8 to each side and 5.6 up.
    for (int i = 0; i <= 8; ++i) {
        const float a0 = 3.14159f * static_cast<float>(i) / 8.0f;
        const float a1 = 3.14159f * static_cast<float>(i + 1) / 8.0f;
        if (i < 8)
            r.Line({at.X + std::cos(a0) * w * 0.6f, at.Y + std::sin(a0) * w * 0.7f},
                   {at.X + std::cos(a1) * w * 0.6f, at.Y + std::sin(a1) * w * 0.7f}, h * 0.18f, body);
    }
    // The body's top edge lies slightly above `at`, where the shackle's ends are, so it overlaps
    // them and leaves no gap.
    r.FillRect({{at.X - w, at.Y - h}, {at.X + w, at.Y + h * 0.05f}}, body);
    r.Circle({at.X, at.Y - h * 0.45f}, h * 0.16f, Rgba{40, 40, 48, 255}.WithAlpha(alpha));
}

// A coin and a price, painted by the price's state (or in the given colour).
void Price(Renderer& r, Vec2 centre, float size, const std::string& text, PriceState state, float alpha,
           const Rgba* textColour = nullptr) {
    // The text is measured first so that coin, gap and text can be centred as one group. With size
    // 100 and a text 150 wide, coin is 42 and total 259; the coin's centre lands 87.5 left of
    // `centre` and the text's 54.5 right of it, so both outer edges are 129.5 away.
    const float textWidth = r.MeasureText(text, size, FontWeight::Bold).X;
    const float coin = size * 0.42f;
    const float total = coin * 2.0f + size * 0.25f + textWidth;
    const Vec2 coinAt{centre.X - total * 0.5f + coin, centre.Y};
    const Vec2 textAt{coinAt.X + coin + size * 0.25f + textWidth * 0.5f, centre.Y};
    // Positions are settled before this point and hold for every state. `textColour` replaces the
    // text's colour in the first two states only; the grey of Unavailable and Locked wins over it,
    // and so does the red of the strike.
    switch (state) {
    case PriceState::Affordable:
        r.Circle(coinAt, coin, Gold.WithAlpha(alpha));
        r.Circle(coinAt, coin * 0.6f, Gold.Scaled(0.8f).WithAlpha(alpha));
        r.OutlinedText(text, textAt, size, (textColour ? *textColour : White).WithAlpha(alpha));
        break;
    case PriceState::Unaffordable: {
        r.Circle(coinAt, coin, Gold.Scaled(0.6f).WithAlpha(alpha));
        r.OutlinedText(text, textAt, size, (textColour ? *textColour : Shortfall).WithAlpha(alpha));
        // Struck through: the purse does not cover it.
        r.Line({textAt.X - textWidth * 0.6f, centre.Y - size * 0.28f},
               {textAt.X + textWidth * 0.6f, centre.Y + size * 0.28f}, std::max(3.0f, size * 0.12f),
               Shortfall.WithAlpha(alpha));
        break;
    }
    case PriceState::Unavailable:
        // Out of use for now: a grey coin and a grey price, no lock.
        r.Circle(coinAt, coin, LockGrey.Scaled(0.7f).WithAlpha(alpha));
        r.Circle(coinAt, coin * 0.6f, LockGrey.Scaled(0.55f).WithAlpha(alpha));
        r.OutlinedText(text, textAt, size, LockGrey.WithAlpha(alpha));
        break;
    case PriceState::Locked:
        // The padlock takes the coin's place. Its half width is 1.1 * 0.8 = 0.88 of the coin's
        // radius, so it stays inside the width reserved for the coin.
        Padlock(r, coinAt, coin * 1.1f, alpha);
        r.OutlinedText(text, textAt, size, LockGrey.WithAlpha(alpha));
        break;
    }
}

// `size`, or less when the text would be wider than `width` at it.
float FittedSize(Renderer& r, const std::string& text, float size, float width,
                 FontWeight weight = FontWeight::Bold) {
    // Relies on text width growing in step with size: a text 300 wide at size 40 with 240 to spare
    // comes back as 32. An empty text measures no wider than a positive `width`, so the size is
    // returned as it was and nothing is divided.
    const float wide = r.MeasureText(text, size, weight).X;
    return wide > width ? size * width / wide : size;
}

// The sell card is no tower: a dark red ticket with a gold edge, a coin and what to do with it.
void SellingCardFace(Renderer& r, const Engine::Rect& rect, float alpha) {
    const float w = rect.Width(), h = rect.Height();
    Panel(r, rect, SellBack, Gold.Scaled(0.85f), alpha, 6.0f);
    // Diagonal bands, so it reads as something else than a tower even at a glance.
    const Engine::Rect inner{{rect.Min.X + 12, rect.Min.Y + h * 0.17f}, {rect.Max.X - 12, rect.Max.Y - 12}};
    const Rgba band = SellBack.Scaled(1.25f).WithAlpha(alpha);
    // Each band climbs at 45 degrees from the bottom edge at `x`. Starting one height left of the
    // ticket brings in the bands that enter through its left side. The step is a share of `w`, so
    // the rectangle needs a positive width for the loop to advance.
    for (float x = inner.Min.X - inner.Height(); x < inner.Max.X; x += w * 0.22f) {
        // The ends are cut to the ticket, and the Y offsets below follow the cut to keep the
        // slope. For an inner box 100 wide and 150 high, the band at x = -30 runs from (0, 30) to
        // (100, 130).
        const float x0 = std::max(x, inner.Min.X), x1 = std::min(x + inner.Height(), inner.Max.X);
        if (x1 > x0)
            r.Line({x0, inner.Min.Y + (x0 - x)}, {x1, inner.Min.Y + (x1 - x)}, w * 0.05f, band);
    }
    // Drawn after the bands so that the gold edge covers their cut ends.
    Frame(r, inner, 3.0f, Gold.WithAlpha(alpha * 0.7f));
    const Vec2 coin{rect.Center().X, rect.Min.Y + h * 0.5f};
    r.Circle(coin, w * 0.22f, Gold.Scaled(0.7f).WithAlpha(alpha));
    r.Circle(coin, w * 0.19f, Gold.WithAlpha(alpha));
    r.OutlinedText("$", coin, w * 0.26f, White.WithAlpha(alpha));
    r.OutlinedText("ON A TOWER", {rect.Center().X, rect.Min.Y + h * 0.245f},
                   FittedSize(r, "ON A TOWER", h * 0.085f, w - 28.0f),
                   Rgba{255, 225, 170, 255}.WithAlpha(alpha));
}

// Paints a card wholly inside `rect`, which need not be the element's own rectangle: DrawShop
// passes a smaller one for the held card. Back and figure come first, then name, stats and price,
// and last the marks that tell its state.
void Card(Renderer& r, const Game::UI::ItemUI& card, const Engine::Rect& rect, float alpha) {
    const Game::TowerSettingsSO* config = card.GetItem().Config;
    const Game::TowerTypes type = card.Type();
    const PriceState state = card.State();
    const float w = rect.Width(), h = rect.Height();
    const Rgba white = White.WithAlpha(alpha);
    // Only the back and figure differ for the sell card. Name, stats and price below are shared by
    // both kinds.
    if (card.IsSelling()) {
        SellingCardFace(r, rect, alpha);
    } else {
        // A card may have no config; it then gets the Default rarity's back.
        const Rgba back =
            config ? RarityColour(config->Rarity) : RarityColour(Game::TowerRarityTypes::Default);
        Panel(r, rect, back, back.Scaled(1.5f), alpha, 6.0f);
        // The figure stands between the stats and the name, clear of both.
        ShapePen pen(r, {rect.Center().X, rect.Min.Y + h * 0.33f}, w * 0.28f, 0.0f, alpha);
        DrawTower(pen, type, PlayerSide, false);
    }
    // Texts as large as the card leaves room for, so they read in a small window too; a long name
    // shrinks to the card's width.
    const float textWidth = w - 20.0f;
    // A name too long for the card in bold keeps more of its size in the narrower regular face.
    float nameSize = FittedSize(r, card.Name(), h * 0.11f, textWidth);
    FontWeight nameWeight = FontWeight::Bold;
    // The regular face has to gain more than 4 percent to replace bold. If bold fits at 40,
    // regular at 41 is refused (the limit is 41.6) and at 44 is taken. A name that fits in bold
    // has the same size in both faces, so it stays bold.
    if (const float regular = FittedSize(r, card.Name(), h * 0.11f, textWidth, FontWeight::Regular);
        regular > nameSize * 1.04f) {
        nameSize = regular;
        nameWeight = FontWeight::Regular;
    }
    r.OutlinedText(card.Name(), {rect.Center().X, rect.Max.Y - h * 0.085f}, nameSize, white, {0.5f, 0.5f},
                   nameWeight);
    if (card.StatsShown()) {
        const std::string stats = card.HealthText() + " | " + card.AttackText();
        r.OutlinedText(stats, {rect.Center().X, rect.Min.Y + h * 0.245f},
                       FittedSize(r, stats, h * 0.1f, textWidth), white);
    }
    // The price strip at the foot of the card.
    const Engine::Rect strip{{rect.Min.X + 6, rect.Min.Y + 6}, {rect.Max.X - 6, rect.Min.Y + h * 0.17f}};
    r.FillRect(strip, Rgba{15, 18, 26, 200}.WithAlpha(alpha));
    // A card the purse does not cover is dimmed, but its struck price must stay readable.
    const float priceAlpha = state == PriceState::Unaffordable && card.NonInteractableAlpha > 0.0f
                                 ? std::min(1.0f, alpha / card.NonInteractableAlpha)
                                 : alpha;
    // The division takes the dimming factor back out of the alpha while keeping other fading. With
    // a factor of 0.5, alpha 0.5 gives 1 and alpha 0.25 gives 0.5. The cap at 1 covers a card
    // whose alpha is still above the factor, and a factor of zero is never divided by.
    Price(r, strip.Center(), h * 0.11f, card.PriceText(), state, priceAlpha);
    if (state == PriceState::Unaffordable)
        Frame(r, rect, 4.0f, Shortfall.WithAlpha(alpha * 0.8f));
    // A card held back for now is dimmed as a whole, so the one in use stands out.
    if (state == PriceState::Unavailable)
        r.FillRect(rect, Rgba{8, 10, 16, 150}.WithAlpha(alpha));
}

// Shared by the reroll button and DrawPriceButton. The blue fill means Affordable; the other
// states get the same dull fill and are told apart by Price. A null `textColour` leaves the choice
// of colour to the state.
void PriceButtonFace(Renderer& r, const Engine::Rect& rect, float a, std::string_view label,
                     const std::string& price, PriceState state, const Rgba* textColour) {
    const Rgba fill = state == PriceState::Affordable ? Rgba{60, 100, 170, 255} : Rgba{60, 66, 84, 255};
    Panel(r, rect, fill, fill.Scaled(0.6f), a);
    const float h = rect.Height();
    // Without a label the price moves to the middle and grows from 0.26 to 0.34 of the height.
    if (label.empty()) {
        Price(r, rect.Center(), h * 0.34f, price, state, a, textColour);
        return;
    }
    r.OutlinedText(label, {rect.Center().X, rect.Center().Y + h * 0.17f}, h * 0.28f, White.WithAlpha(a));
    Price(r, {rect.Center().X, rect.Center().Y - h * 0.2f}, h * 0.26f, price, state, a, textColour);
}

void RerollButtonFace(Renderer& r, const Game::UI::RerollButton& button, const Engine::Rect& rect, float a) {
    PriceButtonFace(r, rect, a, "REROLL", button.GetCostButton().Text(), button.State(), nullptr);
    // The cooldown drains along the foot of the button.
    if (button.IsLocked() && button.RerollCooldown() > 0.0f) {
        // Share of the cooldown still to run: 1 second left of 4 fills a quarter of the bar. The
        // check above keeps a zero cooldown from being divided by, and the clamp keeps the bar
        // inside the button. Its left end is fixed, so it shrinks towards the left.
        const float left = std::clamp(button.CooldownLeft() / button.RerollCooldown(), 0.0f, 1.0f);
        r.FillRect({{rect.Min.X + 5, rect.Min.Y + 5},
                    {rect.Min.X + 5 + (rect.Width() - 10) * left, rect.Min.Y + 14}},
                   Gold.WithAlpha(a));
    }
}

void FightButtonFace(Renderer& r, const Game::UI::FightButton& button, const Engine::Rect& rect, float a) {
    // Both conditions are needed. If either is missing the button turns dull and shows the hint
    // about placing a tower, whichever of the two it was.
    const bool ready = button.IsOn() && button.LastStatus();
    const Rgba fill = ready ? Rgba{50, 160, 70, 255} : Rgba{70, 90, 76, 255};
    if (ready)
        Frame(r, {{rect.Min.X - 6, rect.Min.Y - 6}, {rect.Max.X + 6, rect.Max.Y + 6}}, 6.0f,
              Rgba{160, 255, 170, 255}.WithAlpha(a * 0.7f));
    Panel(r, rect, fill, fill.Scaled(0.6f), a);
    const float h = rect.Height();
    if (ready) {
        r.OutlinedText("FIGHT", rect.Center(), h * 0.45f, White.WithAlpha(a));
    } else {
        r.OutlinedText("FIGHT", {rect.Center().X, rect.Center().Y + h * 0.13f}, h * 0.36f,
                       LockGrey.WithAlpha(a));
        r.OutlinedText("place a tower", {rect.Center().X, rect.Center().Y - h * 0.25f}, h * 0.17f,
                       LockGrey.WithAlpha(a));
    }
}

// Green while there is time, through yellow to red as it runs out.
Rgba TimerColour(float fill) {
    const auto mix = [](Rgba x, Rgba y, float t) {
        // Blends one channel in floating point, so a channel that falls from `u` to `v` works as
        // well as one that rises.
        const auto c = [t](std::uint8_t u, std::uint8_t v) {
            return static_cast<std::uint8_t>(static_cast<float>(u) + (static_cast<float>(v) - u) * t);
        };
        return Rgba{c(x.R, y.R), c(x.G, y.G), c(x.B, y.B), 255};
    };
    const Rgba green{90, 210, 110, 255}, yellow{240, 200, 70, 255}, red{230, 70, 55, 255};
    // Two blends that meet in pure yellow at 0.5, so the colour does not jump there. A fill of
    // 0.75 is halfway from yellow to green: (165, 205, 90).
    return fill > 0.5f ? mix(yellow, green, (fill - 0.5f) * 2.0f) : mix(red, yellow, fill * 2.0f);
}

void TimerBar(Renderer& r, const Engine::Rect& rect, float fill, float a) {
    const Engine::Rect frame{{rect.Min.X - 4, rect.Min.Y - 4}, {rect.Max.X + 4, rect.Max.Y + 4}};
    r.FillRect(frame, Rgba{10, 10, 16, 220}.WithAlpha(a));
    r.FillRect(rect, Rgba{40, 40, 52, 220}.WithAlpha(a));
    Engine::Rect part = rect;
    // Only the right edge moves, so the bar empties towards the left. The clamp keeps it within
    // the dark trough drawn before it.
    part.Max.X = rect.Min.X + rect.Width() * std::clamp(fill, 0.0f, 1.0f);
    r.FillRect(part, TimerColour(fill).WithAlpha(a));
}

} // namespace

void DrawPriceButton(Renderer& r, const Game::UI::CostButton& button, const Engine::Rect& rect, float alpha,
                     std::string_view label) {
    // The button's real type decides who picks the text colour: an enhanced one brings its own, a
    // plain one leaves it to the price state. `colour` is passed by address and lives until the
    // call returns.
    if (const auto* enhanced = dynamic_cast<const Game::UI::CostButtonEnhanced*>(&button)) {
        const Rgba colour = ToRgba(enhanced->TextColor());
        PriceButtonFace(r, rect, alpha, label, button.Text(), button.State(), &colour);
        return;
    }
    PriceButtonFace(r, rect, alpha, label, button.Text(), button.State(), nullptr);
}

// The kinds are tested one by one and what remains is treated as a merge. Levels count from 0 in
// the preview, so a merge from 0 to 1 reads "lvl 2".
std::string DropLabel(const Game::UI::DropPreview& drop) {
    using Game::UI::DropKind;
    // No slot lit: the card would go back to the shop, and the label says so.
    if (drop.Kind == DropKind::None)
        return "BACK TO SHOP";
    if (drop.Kind == DropKind::Place)
        return "PLACE";
    if (drop.Kind == DropKind::Sell) {
        // The sale refunds no tokens; a Cast Iron tower hands its row a share of its stats.
        if (drop.SellTowers > 0)
            return "SELL · +" + std::to_string(drop.SellHealth) + " HP +" + std::to_string(drop.SellAttack) +
                   " ATK TO " + std::to_string(drop.SellTowers);
        // Reached when no tower would receive stats from the sale.
        return "SELL · NO REFUND";
    }
    // Levels are shown from 1.
    if (drop.LevelAfter > drop.LevelBefore)
        return "MERGE → lvl " + std::to_string(drop.LevelAfter + 1);
    // The merge does not lift the tower to a new level, so the label tells the experience gained
    // instead.
    return "MERGE +" + std::to_string(drop.Exp) + " exp";
}

void DrawShop(Renderer& r, const Game::Battle& battle) {
    const Game::UI::ShopUI* shop = battle.Shop.get();
    // With no shop there are no cards or buttons to match, so the canvas is drawn as plain
    // interface elements.
    if (!shop) {
        DrawInterface(r, battle.ShopCanvas);
        return;
    }
    // Maps the address of a card's element to the card, because the draw list names elements only.
    // It is rebuilt on each call and borrows its pointers, so it must not be kept beyond the
    // frame.
    std::unordered_map<const Engine::UIElement*, const Game::UI::ItemUI*> cards;
    for (int i = 0; i < shop->ShopSlotCount(); ++i)
        if (const auto* card = shop->CardAt(i))
            cards[&card->Element()] = card;
    // Added on its own so that the held card is found whether or not a slot still reports it. If
    // one does, the same key is simply written again.
    if (const auto* dragged = shop->DraggedCard())
        cards[&dragged->Element()] = dragged;
    const Engine::UIElement* fight = &shop->GetFightButton().Button();
    const Engine::UIElement* reroll = &shop->GetRerollButton().Button();

    // Each replacement is painted at its element's turn in the list. Drawing the cards in a
    // separate pass would change what covers what.
    for (const Engine::UIDrawItem& item : battle.ShopCanvas.CollectDrawList()) {
        const Engine::Rect& rect = item.WorldRect;
        const float a = item.Alpha;
        if (auto it = cards.find(item.Element); it != cards.end()) {
            if (it->second == shop->DraggedCard()) {
                // Held smaller and see-through, so the slot under it and its highlight stay visible.
                const Vec2 c = rect.Center(), half = rect.Size() * (DraggedCardScale * 0.5f);
                // Shrinks about the centre, so the card does not drift from where it is held: a
                // 200 by 300 element is drawn 120 by 180.
                Card(r, *it->second, {c - half, c + half}, a * 0.85f);
            } else {
                Card(r, *it->second, rect, a);
            }
        } else if (item.Element == fight) {
            FightButtonFace(r, shop->GetFightButton(), rect, a);
        } else if (item.Element == reroll) {
            RerollButtonFace(r, shop->GetRerollButton(), rect, a);
        } else if (item.Element->Name == "ShopTimer") {
            TimerBar(r, rect, shop->TimerFill(), a);
        } else if (item.Element->Name.rfind("ShopSlot", 0) == 0) {
            // A prefix test: "ShopSlot" followed by anything matches, while the same word later in
            // a name does not. This is only the slot's backing; a card on it is a separate
            // element.
            Panel(r, rect, {30, 34, 44, 200}, {70, 76, 90, 220}, a, 4.0f);
        } else {
            DrawItem(r, item);
        }
    }
}

// --- ShopView.

ShopView::ShopView(Game::Battle& battle) : _battle(battle), _tweens(battle.Scheduler) {
    // The overlays are handed `_tweens`, so that member has to stay declared before `_overlays`:
    // it is then built earlier and destroyed later. The board is dereferenced here, so the battle
    // must already have one when the view is made.
    _overlays = std::make_unique<Game::UI::TowerOverlays>(Game::UI::TowerOverlaysDependencies{
        _tweens, battle.Save, battle.Log, battle.Config.DragNDropSettings.SetupTowerSlotDuration,
        *battle.Board, battle.Events.FightButtonOnFightClick, battle.LevelOnFinishWave});
    // Scripted runs make the view at their first shot: towers already standing show at once.
    _overlays->SyncAtOnce();
    // Without player data the level falls back to 1. Both panels start from this same number, the
    // opponent's included.
    const int level = battle.Save.PlayerData ? battle.Save.PlayerData->Level : 1;
    _playerPanel.StartAsPlayerPanel(battle.Save, level);
    _botPanel.StartAsBotPanel(battle.Save, level);
}

ShopView::~ShopView() = default;

void ShopView::Draw(Renderer& r) {
    DrawUserPanels(r);
    DrawShop(r, _battle);
    // Over the dragged card: the card sits on the slot it aims at.
    DrawDropHighlight(r);
    // Comes last so that the open info panel covers the cards, the rings and the drop label.
    DrawItemInfo(r);
}

namespace {

// A face of our own: head, hair and a smile, told apart by the avatar index.
void Face(Renderer& r, Vec2 at, float radius, int index, Rgba ring) {
    static constexpr Rgba Skins[] = {
        {241, 200, 160, 255}, {205, 150, 110, 255}, {150, 100, 70, 255}, {250, 220, 190, 255}};
    static constexpr Rgba Hairs[] = {
        {60, 40, 30, 255}, {220, 180, 80, 255}, {30, 30, 35, 255}, {170, 70, 40, 255}, {120, 120, 130, 255}};
    // The sign is dropped because a negative remainder would index before the tables. Index 7 then
    // takes skin 3 and hair (1 + 7) % 5 = 3, so the two tables are not walked in step for good.
    const int i = index < 0 ? -index : index;
    const Rgba skin = Skins[i % 4];
    const Rgba hair = Hairs[(i / 4 + i) % 5];
    // Discs from the largest to the smallest; each leaves a rim of the one beneath, which makes
    // the coloured ring and the dark backdrop.
    r.Circle(at, radius, ring);
    r.Circle(at, radius * 0.88f, Rgba{40, 48, 66, 255});
    r.Circle({at.X, at.Y - radius * 0.05f}, radius * 0.62f, skin);
    // Hair: a cap over the top of the head, longer on some faces.
    r.Polygon({{at.X - radius * 0.66f, at.Y + radius * 0.05f},
               {at.X - radius * 0.45f, at.Y + radius * 0.55f},
               {at.X, at.Y + radius * 0.7f},
               {at.X + radius * 0.45f, at.Y + radius * 0.55f},
               {at.X + radius * 0.66f, at.Y + radius * 0.05f},
               {at.X + radius * 0.3f, at.Y + radius * 0.35f},
               {at.X - radius * 0.3f, at.Y + radius * 0.35f}},
              hair);
    const Rgba eye{30, 30, 36, 255};
    r.Circle({at.X - radius * 0.22f, at.Y}, radius * 0.08f, eye);
    r.Circle({at.X + radius * 0.22f, at.Y}, radius * 0.08f, eye);
    // Two strokes that meet at the lowest point below the nose line make the smile.
    r.Line({at.X - radius * 0.22f, at.Y - radius * 0.28f}, {at.X, at.Y - radius * 0.36f}, radius * 0.07f,
           eye);
    r.Line({at.X, at.Y - radius * 0.36f}, {at.X + radius * 0.22f, at.Y - radius * 0.28f}, radius * 0.07f,
           eye);
}

void UserPanel(Renderer& r, const Game::UI::InfoPanel& panel, const Engine::Rect& rect, Rgba side) {
    Panel(r, rect, {22, 26, 38, 215}, side.Scaled(0.8f), 1.0f, 4.0f);
    const float h = rect.Height();
    const bool left = panel.IsLeftHand();
    const float radius = h * 0.4f;
    // The panel is mirrored for the right hand: face at the outer edge, text running inwards from
    // it. At a height of 100 the face's centre is 50 from the edge, its radius 40, and the text
    // starts at 50 + 40 + 14 = 104.
    const Vec2 face{left ? rect.Min.X + h * 0.5f : rect.Max.X - h * 0.5f, rect.Center().Y};
    // The face pictures of the assets, one per avatar; drawn ones when a picture is missing.
    const int index = panel.AvatarIndex() < 0 ? 0 : panel.AvatarIndex();
    r.Circle(face, radius, side);
    // The picture covers nine tenths of the disc just drawn, so the rest shows as a ring in the
    // side's colour. If Image reports false, Face paints its own ring and gets the index before
    // wrapping.
    const float inner = radius * 0.9f;
    if (!r.Image("face_" + std::to_string(index % FacePictures),
                 {{face.X - inner, face.Y - inner}, {face.X + inner, face.Y + inner}}, White))
        Face(r, face, radius, index, side);
    const float textX = left ? face.X + radius + 14.0f : face.X - radius - 14.0f;
    const Vec2 anchor{left ? 0.0f : 1.0f, 0.5f};
    // An empty nickname is replaced by a word that depends on the panel's side.
    const std::string name = panel.Nickname().empty() ? (left ? "You" : "Opponent") : panel.Nickname();
    r.Text(name, {textX, rect.Center().Y + h * 0.16f}, h * 0.28f, White, anchor, FontWeight::Bold);
    r.Text(panel.LevelText(), {textX, rect.Center().Y - h * 0.2f}, h * 0.22f, Rgba{200, 205, 220, 255},
           anchor);
}

} // namespace

void ShopView::DrawUserPanels(Renderer& r) {
    const Engine::SafeAreaInsets& insets = _battle.ShopCanvas.Insets();
    // Both panels share one size and one top line. Each is set 16 inside the safe area on its own
    // side, so the insets move them clear of the screen's edges.
    const Vec2 size{330.0f, 100.0f};
    // Below the top strip and the pause button.
    const float top = Engine::LogicalLayoutSize.Y - insets.Top - 200.0f;
    UserPanel(r, _playerPanel, {{insets.Left + 16.0f, top - size.Y}, {insets.Left + 16.0f + size.X, top}},
              PlayerSide);
    const float right = Engine::LogicalLayoutSize.X - insets.Right - 16.0f;
    UserPanel(r, _botPanel, {{right - size.X, top - size.Y}, {right, top}}, BotSide);
}

void ShopView::DrawDropHighlight(Renderer& r) {
    const Game::UI::ShopUI* shop = _battle.Shop.get();
    // The highlight exists only during a drag. The code below dereferences the dragged card on the
    // strength of this check.
    if (!shop || !shop->DraggedCard())
        return;
    const Engine::UIRoot& canvas = _battle.ShopCanvas;
    // A ring on the ground around a slot, as the camera sees it.
    const auto ring = [&](const Game::LevelSlot& slot, float radius, float width, Rgba colour) {
        constexpr int Segments = 28;
        // Empty until a point could be projected, so the first pass only stores its point. The
        // loop runs through `Segments` itself to return to the start and close the ring.
        std::optional<Vec3> last;
        for (int i = 0; i <= Segments; ++i) {
            const float t = 6.28318f * static_cast<float>(i) / Segments;
            // The circle is laid out in world space, just above the slot's height, and then
            // projected, so perspective flattens it. The line width is not projected and stays the
            // same for near and far slots.
            const auto p = canvas.WorldToLayout(slot.Position() +
                                                Vec3{std::cos(t) * radius, 0.02f, std::sin(t) * radius});
            if (p && last)
                r.Line({last->X, last->Y}, {p->X, p->Y}, width, colour);
            // Stored even when the projection failed: the next piece is then left out too, rather
            // than drawn straight across the gap.
            last = p;
        }
    };
    // Every slot that would take the card glows faintly; the one it would land on stands out.
    for (int i = 0; i < shop->BoardSlotCount(); ++i) {
        const Game::LevelSlot* slot = shop->BoardSlot(i);
        // The slots' own effect flags tell which of them take the card, so no drop rule is
        // repeated here. If both flags are on, the merge colour wins.
        if (slot && (slot->IsPlacingFxOn() || slot->IsPlacingUpgradeFxOn()))
            ring(*slot, 0.95f, 3.0f,
                 (slot->IsPlacingUpgradeFxOn() ? MergeColour : PlaceColour).WithAlpha(0.45f));
    }
    const Game::UI::DropPreview drop = shop->PreviewDrop();
    // Needs a slot as well as a kind, because the rings below dereference it. Without both, no
    // slot is ringed and the label turns grey.
    const bool lands = drop.Kind != Game::UI::DropKind::None && drop.Slot;
    const Rgba colour = !lands                                   ? LockGrey
                        : drop.Kind == Game::UI::DropKind::Place ? PlaceColour
                        : drop.Kind == Game::UI::DropKind::Merge ? MergeColour
                                                                 : SellColour;
    if (lands) {
        // The two strong rings lie on either side of the faint one at 0.95, so the landing slot
        // keeps its glow between them.
        ring(*drop.Slot, 1.05f, 9.0f, colour);
        ring(*drop.Slot, 0.8f, 4.0f, colour.WithAlpha(0.7f));
    }
    const std::string label = DropLabel(drop);
    // The verdict rides just above the held card, where the eye already is.
    const Game::UI::ItemUI& card = *shop->DraggedCard();
    // Half the height of the shrunken card plus a gap of 30. For an element 300 high that is 300 *
    // 0.6 * 0.5 + 30 = 120 above the card's position.
    const Vec2 at{card.Position().X,
                  card.Position().Y + card.Element().WorldRect().Height() * DraggedCardScale * 0.5f + 30.0f};
    // Measured with the same size and weight as the text drawn below; change them together or the
    // box no longer fits.
    const Vec2 box = r.MeasureText(label, 34.0f, FontWeight::Bold);
    const Engine::Rect back{{at.X - box.X * 0.5f - 12, at.Y - box.Y * 0.5f - 4},
                            {at.X + box.X * 0.5f + 12, at.Y + box.Y * 0.5f + 4}};
    r.FillRect(back, Rgba{15, 18, 26, 230});
    Frame(r, back, 3.0f, colour);
    r.Text(label, at, 34.0f, colour, {0.5f, 0.5f}, FontWeight::Bold);
}

void ShopView::WrappedText(Renderer& r, const std::string& text, const Engine::Rect& rect, float size,
                           Rgba colour, float alpha) {
    // One text element serves every line, so each property that matters is set again on each call
    // before the element is drawn.
    _text.SetText(text);
    _text.FontSize = size;
    _text.Align = Engine::TextAlign::Left;
    // The element wants channels from 0 to 1. The alpha of `colour` is not carried over; opacity
    // comes from the `alpha` argument alone.
    _text.Colour = Engine::Color{colour.R / 255.0f, colour.G / 255.0f, colour.B / 255.0f, 1.0f};
    DrawItem(r, {&_text, Engine::UIKind::Text, rect, alpha});
}

void ShopView::DrawItemInfo(Renderer& r) {
    const Game::UI::ShopUI* shop = _battle.Shop.get();
    if (!shop || !shop->InfoPanel().IsShown())
        return;
    const Game::UI::ItemInfoPanel& info = shop->InfoPanel();
    const Engine::Rect rect = info.Bounds();
    // Sizes follow the panel with every line; a panel with fewer lines is only shorter.
    const float w = rect.Width(), h = info.FullSize().Y;
    const Rgba header = RarityColour(info.HeaderRarity());
    Panel(r, rect, {24, 28, 40, 240}, header.Scaled(1.4f), 1.0f, 6.0f);
    // Inset by 6, the width of the panel's border, so that the header leaves the border visible.
    // The foot does the same.
    const Engine::Rect head{{rect.Min.X + 6, rect.Max.Y - h * 0.2f}, {rect.Max.X - 6, rect.Max.Y - 6}};
    r.FillRect(head, header);
    // The tower's figure on the left of the header; name and level beside it.
    ShapePen pen(r, {head.Min.X + h * 0.1f, head.Min.Y + 8}, h * 0.07f);
    // The sell card has no tower figure, so a coin stands in for it.
    if (info.Type() == Game::TowerTypes::Selling) {
        pen.Circle(0.0f, 0.8f, 0.55f, Gold);
        pen.Label("$", 0.0f, 0.8f, 0.7f, White);
    } else {
        DrawTower(pen, info.Type(), PlayerSide, false, false);
    }
    const float nameX = head.Min.X + h * 0.2f;
    r.OutlinedText(info.Name(), {nameX, head.Center().Y + h * 0.03f}, h * 0.075f, White, {0.0f, 0.5f});
    if (info.StatsShown())
        r.Text(info.LevelText(), {nameX, head.Center().Y - h * 0.05f}, h * 0.05f, Rgba{220, 225, 240, 255},
               {0.0f, 0.5f});
    // Close cross in the corner: any tap closes the panel.
    const Vec2 x{head.Max.X - h * 0.06f, head.Max.Y - h * 0.06f};
    const float c = h * 0.025f;
    r.Line({x.X - c, x.Y - c}, {x.X + c, x.Y + c}, 5.0f, White);
    r.Line({x.X - c, x.Y + c}, {x.X + c, x.Y - c}, 5.0f, White);

    // Effect lines.
    const float lineH = info.LineHeight - 6.0f;
    // Lines are stacked downwards from just under the header, so `y` is the top of the next one
    // and falls.
    float y = head.Min.Y - 12.0f;
    for (const std::string& line : info.EffectLines()) {
        WrappedText(r, line, {{rect.Min.X + 24, y - lineH}, {rect.Max.X - 24, y}}, h * 0.045f, White, 1.0f);
        // Adds back the gap taken from the line height: with a LineHeight of 60 each box is 54
        // high and the next starts 60 lower.
        y -= lineH + 6.0f;
    }
    // The loop did not run in this case, so `y` still marks the first line's place.
    if (info.EffectLines().empty())
        r.Text("No special effect", {rect.Min.X + 24, y - lineH * 0.5f}, h * 0.045f, LockGrey, {0.0f, 0.5f});

    // Stats and price along the foot.
    const Engine::Rect foot{{rect.Min.X + 6, rect.Min.Y + 6}, {rect.Max.X - 6, rect.Min.Y + h * 0.16f}};
    r.FillRect(foot, Rgba{14, 16, 24, 255});
    const float size = h * 0.06f;
    if (info.StatsShown()) {
        const Vec2 hp{foot.Min.X + w * 0.12f, foot.Center().Y};
        // Two discs and a triangle pointing down make a heart.
        r.Circle({hp.X - size * 0.25f, hp.Y + size * 0.1f}, size * 0.28f, Rgba{220, 60, 70, 255});
        r.Circle({hp.X + size * 0.25f, hp.Y + size * 0.1f}, size * 0.28f, Rgba{220, 60, 70, 255});
        r.Triangle({hp.X - size * 0.52f, hp.Y}, {hp.X + size * 0.52f, hp.Y}, {hp.X, hp.Y - size * 0.5f},
                   Rgba{220, 60, 70, 255});
        r.Text("HP " + info.HealthText(), {hp.X + size * 0.8f, hp.Y}, size, White, {0.0f, 0.5f},
               FontWeight::Bold);
        const Vec2 atk{foot.Min.X + w * 0.45f, foot.Center().Y};
        // A long diagonal stroke is the blade; the short one crossing it near the lower end is the
        // guard.
        r.Line({atk.X - size * 0.4f, atk.Y - size * 0.4f}, {atk.X + size * 0.4f, atk.Y + size * 0.4f}, 6.0f,
               Rgba{200, 210, 230, 255});
        r.Line({atk.X - size * 0.35f, atk.Y + size * 0.05f}, {atk.X - size * 0.05f, atk.Y - size * 0.35f},
               6.0f, Rgba{150, 110, 60, 255});
        r.Text("ATK " + info.AttackText(), {atk.X + size * 0.7f, atk.Y}, size, White, {0.0f, 0.5f},
               FontWeight::Bold);
    }
    // The state is fixed to Affordable, so the panel shows the plain price even when the card
    // itself has it struck through or locked.
    Price(r, {foot.Max.X - w * 0.14f, foot.Center().Y}, size, info.PriceText(), PriceState::Affordable, 1.0f);
}

} // namespace App
