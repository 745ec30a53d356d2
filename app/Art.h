#pragma once
// Art: the drawing code of the world's figures. Every tower type, enemy kind and boss has its own
// silhouette and a short label, so they can be told apart without relying on colour; the side's
// colour (the player's blue, the bot's red) only marks whose tower it is. Figures are drawn upright,
// billboard style, in a local frame of world units (x right, y up from the figure's foot) that a
// ShapePen maps onto the layout.
#include "app/Renderer.h"
#include "game/config/BattleEnums.h"
#include "game/shop/Currencies.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace App {

class ShapePen {
public:
    // `unit`: layout units per world unit at the figure's depth; `angle`: a tilt around the foot
    // (radians, positive falls to the right); `alpha` fades everything drawn.
    ShapePen(Renderer& renderer, Engine::Vec2 foot, float unit, float angle = 0.0f, float alpha = 1.0f);

    Engine::Vec2 At(float x, float y) const;
    float Unit() const { return _unit; }
    void Rect(float x0, float y0, float x1, float y1, Rgba colour);
    void Poly(std::initializer_list<Engine::Vec2> points, Rgba colour);
    void Circle(float cx, float cy, float r, Rgba colour, int segments = 20);
    void Line(float x0, float y0, float x1, float y1, float width, Rgba colour);
    // Upright text (not tilted), `size` in world units.
    void Label(std::string_view text, float x, float y, float size, Rgba colour);

private:
    Rgba Faded(Rgba c) const { return c.WithAlpha(_alpha); }
    Renderer& _r;
    Engine::Vec2 _foot;
    float _unit;
    float _cos, _sin;
    float _alpha;
};

inline const Rgba PlayerSide{70, 130, 230, 255};
inline const Rgba BotSide{215, 70, 60, 255};

// The short label drawn on a tower type ("Gu", "Hy", ...); unique per type.
std::string_view TowerLabel(Game::TowerTypes type);
// The height of the figure in world units, to place bars and labels above it.
float TowerHeight(Game::TowerTypes type);
// `flash` whitens the figure for a blow taken.
void DrawTower(ShapePen& pen, Game::TowerTypes type, Rgba side, bool flash, bool withLabel = true);

// The tower type a tower's icon name stands for ("tower_" and the type's name in lower case, a
// trailing "tower" left off: "tower_castiron", "tower_royal"); none for another name.
std::optional<Game::TowerTypes> TowerOfIcon(std::string_view sprite);
// Draws the figure a sprite name stands for when no picture of that name exists (tower icons: the
// tower's figure standing in the rectangle); false when the name stands for no figure.
bool DrawIconFigure(Renderer& renderer, std::string_view sprite, const Engine::Rect& rect, Rgba tint);

// Enemy kinds by their content key; an unknown key gets a generic figure with its first letter.
std::string EnemyLabel(std::string_view key, bool boss);
float EnemyHeight(std::string_view key, bool boss);
void DrawEnemy(ShapePen& pen, std::string_view key, bool boss, Rgba side, bool flash, bool withLabel = true);

// The sprite of a currency's icon in assets/images (each currency has its own outline: coin, gem,
// hexagonal token, star, cup), the names the content's currency records use.
std::string_view CurrencyIcon(Game::Core::Currencies currency);

} // namespace App
