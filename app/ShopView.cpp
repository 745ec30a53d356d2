#include "app/ShopView.h"

#include "app/Art.h"
#include "app/UIView.h"
#include "game/battle/Battle.h"
#include "game/config/TowerSettingsSO.h"
#include "game/ui/shop/ShopUI.h"

#include <string>
#include <unordered_map>

namespace App {

namespace {

using Engine::Vec2;

Rgba RarityColour(Game::TowerRarityTypes rarity) {
    switch (rarity) {
    case Game::TowerRarityTypes::Rare:
        return {60, 90, 170, 255};
    case Game::TowerRarityTypes::Epic:
        return {120, 60, 160, 255};
    case Game::TowerRarityTypes::Default:
        break;
    }
    return {90, 96, 104, 255};
}

void Panel(Renderer& r, const Engine::Rect& rect, Rgba fill, Rgba border, float alpha, float edge = 5.0f) {
    r.FillRect(rect, border.WithAlpha(alpha));
    r.FillRect({{rect.Min.X + edge, rect.Min.Y + edge}, {rect.Max.X - edge, rect.Max.Y - edge}},
               fill.WithAlpha(alpha));
}

void Card(Renderer& r, const Game::UI::ItemUI& card, const Engine::Rect& rect, float alpha) {
    const Game::TowerSettingsSO* config = card.GetItem().Config;
    const Game::TowerTypes type = card.Type();
    const Rgba back = config ? RarityColour(config->Rarity) : RarityColour(Game::TowerRarityTypes::Default);
    Panel(r, rect, back, back.Scaled(1.5f), alpha, 6.0f);
    const float w = rect.Width(), h = rect.Height();
    const Rgba white = Rgba{255, 255, 255, 255}.WithAlpha(alpha);
    r.OutlinedText(card.Name(), {rect.Center().X, rect.Max.Y - h * 0.1f}, h * 0.085f, white);
    ShapePen pen(r, {rect.Center().X, rect.Min.Y + h * 0.3f}, w * 0.3f, 0.0f, alpha);
    if (type == Game::TowerTypes::Selling) {
        pen.Circle(0.0f, 0.8f, 0.55f, {235, 190, 50, 255});
        pen.Label("$", 0.0f, 0.8f, 0.7f, {255, 255, 255, 255});
    } else {
        DrawTower(pen, type, PlayerSide, false);
    }
    if (card.StatsShown())
        r.OutlinedText(card.HealthText() + " | " + card.AttackText(),
                       {rect.Center().X, rect.Min.Y + h * 0.2f}, h * 0.075f, white);
    // The price: a token coin and the amount.
    const Vec2 price{rect.Center().X, rect.Min.Y + h * 0.08f};
    r.Circle({price.X - w * 0.22f, price.Y}, h * 0.04f, Rgba{235, 190, 50, 255}.WithAlpha(alpha));
    r.OutlinedText(card.PriceText(), {price.X + w * 0.05f, price.Y}, h * 0.08f, white);
}

} // namespace

void DrawShop(Renderer& r, const Game::Battle& battle) {
    const Game::UI::ShopUI* shop = battle.Shop.get();
    if (!shop) {
        DrawInterface(r, battle.ShopCanvas);
        return;
    }
    std::unordered_map<const Engine::UIElement*, const Game::UI::ItemUI*> cards;
    for (int i = 0; i < shop->ShopSlotCount(); ++i)
        if (const auto* card = shop->CardAt(i))
            cards[&card->Element()] = card;
    if (const auto* dragged = shop->DraggedCard())
        cards[&dragged->Element()] = dragged;
    const Engine::UIElement* fight = &shop->GetFightButton().Button();
    const Engine::UIElement* reroll = &shop->GetRerollButton().Button();

    for (const Engine::UIDrawItem& item : battle.ShopCanvas.CollectDrawList()) {
        const Engine::Rect& rect = item.WorldRect;
        const float a = item.Alpha;
        if (auto it = cards.find(item.Element); it != cards.end()) {
            Card(r, *it->second, rect, a);
        } else if (item.Element == fight) {
            Panel(r, rect, {50, 150, 70, 255}, {30, 90, 40, 255}, a);
            r.OutlinedText("FIGHT", rect.Center(), rect.Height() * 0.45f,
                           Rgba{255, 255, 255, 255}.WithAlpha(a));
        } else if (item.Element == reroll) {
            Panel(r, rect, {60, 100, 170, 255}, {35, 60, 110, 255}, a);
            const std::string& cost = shop->GetRerollButton().GetCostButton().Text();
            r.OutlinedText("Reroll " + cost, rect.Center(), rect.Height() * 0.36f,
                           Rgba{255, 255, 255, 255}.WithAlpha(a));
        } else if (item.Element->Name == "ShopTimer") {
            r.FillRect(rect, Rgba{20, 20, 30, 200}.WithAlpha(a));
            Engine::Rect fill = rect;
            fill.Max.X = rect.Min.X + rect.Width() * shop->TimerFill();
            r.FillRect(fill, Rgba{240, 200, 70, 255}.WithAlpha(a));
        } else if (item.Element->Name.rfind("ShopSlot", 0) == 0) {
            Panel(r, rect, {30, 34, 44, 200}, {70, 76, 90, 220}, a, 4.0f);
        } else {
            DrawItem(r, item);
        }
    }
}

} // namespace App
