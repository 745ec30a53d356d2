#pragma once
// ShopView: draws the shop screen's model over the battle. DrawShop draws the shop row from the
// interface tree (the phase timer's bar, the shop slots, each card with its figure, name, stats and
// price, the reroll and fight buttons), painting every price by its state: plain when affordable,
// struck through in red when not, under a padlock when it cannot be used now. Cards and buttons keep
// the tree's order and alpha, so a dragged card is drawn where the finger holds it.
//
// The ShopView class adds what needs state across frames: the overlay model of every tower (its
// plate is drawn by the world view), the two user panels (avatar, nickname, level), the drop highlight while
// a card is dragged (the slot it would land on, and whether it places, merges or sells) and the item info
// panel. One per shown battle, made by the window's draw loop; the battle outlives it.
#include "app/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIText.h"
#include "game/ui/shop/InfoPanel.h"
#include "game/ui/shop/TowerOverlays.h"

#include <memory>
#include <string>
#include <string_view>

namespace Game {
class Battle;
namespace UI {
class CostButton;
struct DropPreview;
} // namespace UI
} // namespace Game

namespace App {

void DrawShop(Renderer& renderer, const Game::Battle& battle);
// What releasing the held card would do, as the label above it says it.
std::string DropLabel(const Game::UI::DropPreview& drop);
// A price button of any screen: its label over its price, painted by the button's state (a
// CostButtonEnhanced's "enough" / "not enough" colour when it has one).
void DrawPriceButton(Renderer& renderer, const Game::UI::CostButton& button, const Engine::Rect& rect,
                     float alpha, std::string_view label);

class ShopView {
public:
    explicit ShopView(Game::Battle& battle);
    ~ShopView();
    ShopView(const ShopView&) = delete;
    ShopView& operator=(const ShopView&) = delete;

    // Everything the shop screen shows, after the world was drawn.
    void Draw(Renderer& renderer);

    const Game::UI::TowerOverlays& Overlays() const { return *_overlays; }
    const Game::UI::InfoPanel& PlayerPanel() const { return _playerPanel; }
    const Game::UI::InfoPanel& BotPanel() const { return _botPanel; }

private:
    void DrawUserPanels(Renderer& r);
    void DrawDropHighlight(Renderer& r);
    void DrawItemInfo(Renderer& r);
    void WrappedText(Renderer& r, const std::string& text, const Engine::Rect& rect, float size, Rgba colour,
                     float alpha);

    Game::Battle& _battle;
    Engine::TweenRunner _tweens;
    std::unique_ptr<Game::UI::TowerOverlays> _overlays;
    Game::UI::InfoPanel _playerPanel;
    Game::UI::InfoPanel _botPanel;
    // Reused to draw rich texts (effect lines) through the interface's text drawing.
    Engine::UIText _text;
};

} // namespace App
