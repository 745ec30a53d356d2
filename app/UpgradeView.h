#pragma once
// UpgradeView: draws the hero upgrade window from its interface tree and model: the dim backdrop,
// the header ribbon, the choice timer's bar, each card with a frame whose shape tells its rarity
// (Default a plain rectangle, Rare notched corners, Unique a double frame with a crown), an icon per
// upgrade kind (a shape and a letter), its name, description, level stars and rarity, the back of a
// card turned face down, the taken card's highlight, the new-offer button with its price (greyed
// when it cannot be paid) and the owned-upgrades strip with its counters.
#include "app/Renderer.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <string_view>

namespace Game::UI {
class HeroUpgradeWindow;
}

namespace App {

enum class UpgradeIconShape {
    Coin,
    Shield,
    Tag,
    Square,
    Blade,
    Star,
    Hexagon,
    Plus,
    Arrow,
    Ring,
    Down,
    Drop,
    Bomb,
    Skull,
    Base
};

struct UpgradeIconStyle {
    UpgradeIconShape Shape = UpgradeIconShape::Coin;
    std::string_view Letter; // unique per kind
    Rgba Colour;
};

UpgradeIconStyle IconStyle(Game::UpgradeKind kind);
// The kind a card's picks apply (its first level entry after the base one).
Game::UpgradeKind CardKind(const Game::UpgradeCardSO& card);

void DrawUpgradeIcon(Renderer& r, Game::UpgradeKind kind, const Engine::Rect& rect, float alpha);
void DrawRarityFrame(Renderer& r, Game::UpgradeCardRarity rarity, const Engine::Rect& rect, float alpha);
void DrawUpgradeWindow(Renderer& r, const Game::UI::HeroUpgradeWindow& window);

} // namespace App
