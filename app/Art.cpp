/*
 * Draws towers and enemies as flat shapes through a ShapePen, which turns figure coordinates into
 * layout positions and fades the colours. DrawTower and DrawEnemy each switch on a kind, paint
 * back to front so that later shapes cover earlier ones, and put the label on last. TowerHeight
 * and EnemyHeight hold sizes that belong to these drawings, since the icon scale and the boss's
 * crown are worked out from them. Icon names go from TowerOfIcon through DrawIconFigure to
 * DrawTower, while enemy keys are sorted by ShapeOf alone.
 */
#include "app/Art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace App {

using Engine::Vec2;
using Game::TowerTypes;

// The sine and cosine are taken once here, as At needs them for each point. The pen only refers to
// the renderer, so it must not outlive it.
ShapePen::ShapePen(Renderer& renderer, Vec2 foot, float unit, float angle, float alpha)
    : _r(renderer), _foot(foot), _unit(unit), _cos(std::cos(angle)), _sin(std::sin(angle)), _alpha(alpha) {}

// Turns the point around the foot first, then scales and shifts it, so the foot stays put at
// whatever angle. At a quarter turn (0, 1) becomes (1, 0): the top of the figure ends up lying one
// unit to the right.
Vec2 ShapePen::At(float x, float y) const {
    // A positive angle turns the figure clockwise on screen, so it falls to the right.
    const float rx = x * _cos + y * _sin;
    const float ry = -x * _sin + y * _cos;
    return {_foot.X + rx * _unit, _foot.Y + ry * _unit};
}

void ShapePen::Rect(float x0, float y0, float x1, float y1, Rgba c) {
    _r.Quad(At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1), Faded(c));
}

void ShapePen::Poly(std::initializer_list<Vec2> points, Rgba c) {
    std::vector<Vec2> mapped;
    mapped.reserve(points.size());
    for (const Vec2 p : points)
        mapped.push_back(At(p.X, p.Y));
    _r.Polygon(mapped, Faded(c));
}

// Built from points on the rim at even steps: the default 20 segments lie 18 degrees apart. Fewer
// than three segments would leave no area to fill.
void ShapePen::Circle(float cx, float cy, float r, Rgba c, int segments) {
    std::vector<Vec2> pts;
    pts.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back(At(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    _r.Polygon(pts, Faded(c));
}

// The width is in world units like the ends, so strokes grow and shrink with the figure: 0.1 at a
// unit of 50 is 5 layout units.
void ShapePen::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
    _r.Line(At(x0, y0), At(x1, y1), width * _unit, Faded(c));
}

void ShapePen::Label(std::string_view text, float x, float y, float size, Rgba c) {
    _r.OutlinedText(text, At(x, y), size * _unit, Faded(c));
}

namespace {

// Angles run from the positive x axis towards positive y, so a range of 0 to pi gives the upper
// half with its flat side through the centre. Each of the 20 slices is its own polygon, 18 degrees
// wide for a full turn.
void Ellipse(ShapePen& p, float cx, float cy, float rx, float ry, Rgba c, float from = 0.0f,
             float to = 6.2831853f) {
    const int n = 20;
    // As a fan of thin triangles from the centre; works for arcs as well.
    for (int i = 0; i < n; ++i) {
        const float a0 = from + (to - from) * static_cast<float>(i) / n;
        const float a1 = from + (to - from) * static_cast<float>(i + 1) / n;
        p.Poly({{cx, cy},
                {cx + rx * std::cos(a0), cy + ry * std::sin(a0)},
                {cx + rx * std::cos(a1), cy + ry * std::sin(a1)}},
               c);
    }
}

// Puts the star together from five kites meeting at the centre, so no piece has a notch in its
// outline. The first tip points straight up (pi / 2) and the others follow every 72 degrees; the
// notches lie 36 degrees to either side of a tip, at 0.42 of the radius.
void Star(ShapePen& p, float cx, float cy, float r, Rgba c) {
    for (int i = 0; i < 5; ++i) {
        const float a = 1.5707963f + 6.2831853f * static_cast<float>(i) / 5.0f;
        const float l = a - 0.6283185f, rr = a + 0.6283185f;
        p.Poly({{cx + r * std::cos(a), cy + r * std::sin(a)},
                {cx + 0.42f * r * std::cos(rr), cy + 0.42f * r * std::sin(rr)},
                {cx, cy},
                {cx + 0.42f * r * std::cos(l), cy + 0.42f * r * std::sin(l)}},
               c);
    }
}

// Splits the span into count teeth and count - 1 gaps of one width, so a tooth stands flush at
// both ends. The guardian's 1.24 with 3 teeth gives five parts of 0.248, filled at parts 0, 2 and
// 4. A count of 1 fills the whole span.
void Merlons(ShapePen& p, float x0, float x1, float y, float h, int count, Rgba c) {
    const float w = (x1 - x0) / static_cast<float>(count * 2 - 1);
    for (int i = 0; i < count; ++i)
        p.Rect(x0 + w * static_cast<float>(2 * i), y, x0 + w * static_cast<float>(2 * i + 1), y + h, c);
}

const Rgba Stone{170, 165, 155, 255};
const Rgba DarkStone{110, 105, 100, 255};
const Rgba Wood{140, 95, 55, 255};
const Rgba Gold{235, 190, 50, 255};
const Rgba Ink{30, 30, 35, 255};
const Rgba White{245, 245, 245, 255};

// Wrapped around the colours of a figure, so one flag brightens all its parts together. The labels
// are drawn without it and keep their white.
Rgba F(Rgba c, bool flash) {
    return flash ? c.Scaled(1.7f) : c;
}

} // namespace

// The switch has no default, which lets a compiler warn when a new type lacks a label; the
// question mark is for values outside the cases. A new label has to differ from the rest: the
// chest holds Ch, so the chameleon takes Cm.
std::string_view TowerLabel(TowerTypes type) {
    switch (type) {
    case TowerTypes::Chest:
        return "Ch";
    case TowerTypes::Treasurer:
        return "Tr";
    case TowerTypes::Guardian:
        return "Gu";
    case TowerTypes::Ladder:
        return "La";
    case TowerTypes::Glass:
        return "Gl";
    case TowerTypes::Paladin:
        return "Pa";
    case TowerTypes::Monk:
        return "Mo";
    case TowerTypes::Squire:
        return "Sq";
    case TowerTypes::Chameleon:
        return "Cm";
    case TowerTypes::Commander:
        return "Co";
    case TowerTypes::Flower:
        return "Fl";
    case TowerTypes::Hydra:
        return "Hy";
    case TowerTypes::Slug:
        return "Sl";
    case TowerTypes::Stargazer:
        return "St";
    case TowerTypes::CastIron:
        return "CI";
    case TowerTypes::Snake:
        return "Sn";
    case TowerTypes::Professor:
        return "Pr";
    case TowerTypes::Dynamite:
        return "Dy";
    case TowerTypes::RoyalTower:
        return "R";
    case TowerTypes::Selling:
        return "$";
    }
    return "?";
}

// These numbers follow the shapes in DrawTower and have to change with them. The guardian's wall
// ends at 1.2 and its merlons add 0.25, hence 1.45; the stargazer's star is centred at 2.38 with a
// radius of 0.22, hence 2.6. Types without a case share 1.7.
float TowerHeight(TowerTypes type) {
    switch (type) {
    case TowerTypes::Chest:
        return 1.0f;
    case TowerTypes::Slug:
        return 1.0f;
    case TowerTypes::Dynamite:
        return 1.5f;
    case TowerTypes::Guardian:
        return 1.45f;
    case TowerTypes::CastIron:
        return 1.25f;
    case TowerTypes::Glass:
        return 2.0f;
    case TowerTypes::Ladder:
        return 2.1f;
    case TowerTypes::Stargazer:
        return 2.6f;
    case TowerTypes::Commander:
        return 2.0f;
    case TowerTypes::RoyalTower:
        return 3.4f;
    default:
        return 1.7f;
    }
}

// Compares what follows the prefix with each table name in lower case, and the first match in
// table order wins. RoyalTower becomes royaltower, so both tower_royal and tower_royaltower find
// it. The sprite itself is not lowered, so one with capitals after the prefix matches nothing.
std::optional<TowerTypes> TowerOfIcon(std::string_view sprite) {
    constexpr std::string_view prefix = "tower_";
    if (!sprite.starts_with(prefix))
        return std::nullopt;
    sprite.remove_prefix(prefix.size());
    for (std::size_t i = 0; i < Game::TowerTypesTable.Size(); ++i) {
        const TowerTypes type = Game::TowerTypesTable.Entries[i].first;
        std::string name(Game::TowerTypesTable.Entries[i].second);
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A length above 5 makes sure something is left once tower is cut off, so a bare prefix
        // cannot match a type through an empty remainder.
        if (sprite == name || (name.ends_with("tower") && name.size() > 5 &&
                               sprite == std::string_view(name).substr(0, name.size() - 5)))
            return type;
    }
    return std::nullopt;
}

// Draws nothing and returns false when the name is no tower's, so the caller can go on to
// something else. The figure gets the player's colour whoever asks; of the tint only the alpha is
// used.
bool DrawIconFigure(Renderer& r, std::string_view sprite, const Engine::Rect& rect, Rgba tint) {
    const std::optional<TowerTypes> type = TowerOfIcon(sprite);
    if (!type)
        return false;
    // The figure fills most of the height, standing on the bottom edge with a little room.
    const float height = std::max(TowerHeight(*type), 1.4f) + 0.35f;
    // The smaller of the two scales makes the figure fit both ways. In a 100 by 100 rectangle a
    // chest counts as 1.4 + 0.35 = 1.75 high, giving 57.1 by height and 55.6 by width, so 55.6 is
    // used; the royal tower's 3.75 gives 26.7 by height.
    const float unit = std::min(rect.Height() / height, rect.Width() / 1.8f);
    ShapePen pen(r, {rect.Center().X, rect.Min.Y + rect.Height() * 0.06f}, unit, 0.0f,
                 static_cast<float>(tint.A) / 255.0f);
    DrawTower(pen, *type, PlayerSide, false);
    return true;
}

// Shapes are painted in the order written, so within a case the background has to come first.
// Coordinates are world units from the foot, and bodies that start at 0.12 stand on top of the
// plinth.
void DrawTower(ShapePen& p, TowerTypes type, Rgba side, bool flash, bool withLabel) {
    // The plinth in the side's colour, under every tower.
    p.Rect(-0.7f, 0.0f, 0.7f, 0.12f, F(side, flash));
    float labelY = 0.5f;
    switch (type) {
    case TowerTypes::Chest:
        p.Rect(-0.6f, 0.12f, 0.6f, 0.7f, F(Wood, flash));
        p.Poly({{-0.62f, 0.7f}, {0.62f, 0.7f}, {0.5f, 0.98f}, {-0.5f, 0.98f}}, F(Wood.Scaled(0.8f), flash));
        p.Rect(-0.62f, 0.62f, 0.62f, 0.72f, F(Gold, flash));
        p.Circle(0.0f, 0.66f, 0.09f, F(Gold.Scaled(0.8f), flash));
        labelY = 0.38f;
        break;
    case TowerTypes::Treasurer:
        p.Poly({{-0.45f, 0.12f}, {0.45f, 0.12f}, {0.3f, 1.25f}, {-0.3f, 1.25f}}, F(Stone, flash));
        p.Circle(0.0f, 1.5f, 0.28f, F(Gold, flash));
        p.Circle(0.0f, 1.5f, 0.18f, F(Gold.Scaled(0.8f), flash));
        break;
    case TowerTypes::Guardian:
        p.Rect(-0.62f, 0.12f, 0.62f, 1.2f, F(Stone.Scaled(0.9f), flash));
        Merlons(p, -0.62f, 0.62f, 1.2f, 0.25f, 3, F(Stone.Scaled(0.9f), flash));
        p.Poly({{-0.3f, 1.0f}, {0.3f, 1.0f}, {0.3f, 0.55f}, {0.0f, 0.25f}, {-0.3f, 0.55f}},
               F(side.Scaled(0.8f), flash));
        labelY = 0.68f;
        break;
    case TowerTypes::Ladder:
        p.Line(-0.35f, 0.12f, -0.3f, 2.1f, 0.1f, F(Wood, flash));
        p.Line(0.35f, 0.12f, 0.3f, 2.1f, 0.1f, F(Wood, flash));
        // Six rungs from 0.35 to 1.85, which stays below the rails' top at 2.1. They keep one
        // length although the rails lean in from 0.35 to 0.3.
        for (int i = 0; i < 6; ++i) {
            const float y = 0.35f + 0.3f * static_cast<float>(i);
            p.Line(-0.33f, y, 0.33f, y, 0.07f, F(Wood.Scaled(1.2f), flash));
        }
        labelY = 1.0f;
        break;
    case TowerTypes::Glass:
        p.Poly({{0.0f, 0.12f}, {0.5f, 0.9f}, {0.0f, 2.0f}, {-0.5f, 0.9f}},
               F(Rgba{150, 220, 240, 230}, flash));
        p.Poly({{0.0f, 0.12f}, {0.5f, 0.9f}, {0.0f, 2.0f}}, F(Rgba{110, 190, 225, 230}, flash));
        labelY = 0.85f;
        break;
    case TowerTypes::Paladin:
        p.Rect(-0.5f, 0.12f, 0.5f, 1.3f, F(Stone.Scaled(1.15f), flash));
        p.Rect(-0.07f, 1.3f, 0.07f, 1.95f, F(Gold, flash));
        p.Rect(-0.27f, 1.55f, 0.27f, 1.68f, F(Gold, flash));
        p.Rect(-0.5f, 1.22f, 0.5f, 1.3f, F(side, flash));
        labelY = 0.65f;
        break;
    case TowerTypes::Monk:
        // A bell: wide at the foot, narrowing to a round top with its little knob.
        p.Poly({{-0.62f, 0.12f}, {0.62f, 0.12f}, {0.34f, 0.95f}, {-0.34f, 0.95f}},
               F(Rgba{200, 150, 80, 255}, flash));
        // Only the upper half is drawn. Its centre height and half width, 0.95 and 0.34, equal the
        // top of the bell's body, so the two meet without a step.
        Ellipse(p, 0.0f, 0.95f, 0.34f, 0.42f, F(Rgba{175, 120, 60, 255}, flash), 0.0f, 3.1415926f);
        p.Circle(0.0f, 1.45f, 0.1f, F(Gold, flash));
        labelY = 0.45f;
        break;
    case TowerTypes::Squire:
        p.Rect(-0.4f, 0.12f, 0.4f, 0.9f, F(Stone, flash));
        p.Line(0.3f, 0.9f, 0.3f, 1.65f, 0.06f, F(Ink, flash));
        p.Poly({{0.3f, 1.65f}, {0.3f, 1.3f}, {-0.2f, 1.47f}}, F(side, flash));
        labelY = 0.48f;
        break;
    case TowerTypes::Chameleon:
        Ellipse(p, 0.0f, 0.7f, 0.55f, 0.58f, F(Rgba{90, 170, 80, 255}, flash));
        p.Circle(0.22f, 1.12f, 0.2f, F(White, flash));
        p.Circle(0.27f, 1.12f, 0.09f, F(Ink, flash));
        p.Line(-0.5f, 0.35f, -0.75f, 0.55f, 0.1f, F(Rgba{90, 170, 80, 255}, flash));
        labelY = 0.6f;
        break;
    case TowerTypes::Commander:
        p.Rect(-0.5f, 0.12f, 0.5f, 1.7f, F(Stone.Scaled(0.95f), flash));
        Merlons(p, -0.5f, 0.5f, 1.7f, 0.22f, 3, F(Stone.Scaled(0.95f), flash));
        p.Rect(-0.42f, 0.9f, -0.18f, 1.6f, F(side, flash));
        p.Rect(0.18f, 0.9f, 0.42f, 1.6f, F(side, flash));
        Star(p, 0.0f, 1.3f, 0.16f, F(Gold, flash));
        labelY = 0.5f;
        break;
    case TowerTypes::Flower:
        p.Line(0.0f, 0.12f, 0.0f, 1.15f, 0.08f, F(Rgba{60, 140, 60, 255}, flash));
        p.Poly({{0.0f, 0.5f}, {0.4f, 0.75f}, {0.15f, 0.5f}}, F(Rgba{70, 160, 70, 255}, flash));
        p.Poly({{0.0f, 0.6f}, {-0.4f, 0.85f}, {-0.15f, 0.6f}}, F(Rgba{70, 160, 70, 255}, flash));
        // Petals stand 60 degrees apart on a ring of 0.26. They reach in to 0.26 - 0.17 = 0.09
        // from the middle, so the gold disc of 0.14 has to come after them to close the hole.
        for (int i = 0; i < 6; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 6.0f;
            p.Circle(0.26f * std::cos(a), 1.38f + 0.26f * std::sin(a), 0.17f,
                     F(Rgba{235, 110, 170, 255}, flash));
        }
        p.Circle(0.0f, 1.38f, 0.14f, F(Gold, flash));
        labelY = 0.3f;
        break;
    case TowerTypes::Hydra: {
        const Rgba scale = F(Rgba{50, 120, 90, 255}, flash);
        Ellipse(p, 0.0f, 0.45f, 0.62f, 0.38f, scale);
        // A neck starts at 0.4 of its head's x and 0.6 up, inside the body, so all three seem to
        // grow out of it. The eye is set off to the right in each head.
        for (const Vec2 head : {Vec2{-0.48f, 1.25f}, Vec2{0.0f, 1.55f}, Vec2{0.48f, 1.25f}}) {
            p.Line(head.X * 0.4f, 0.6f, head.X, head.Y, 0.12f, scale);
            p.Circle(head.X, head.Y, 0.15f, scale);
            p.Circle(head.X + 0.05f, head.Y + 0.04f, 0.04f, F(Rgba{240, 220, 60, 255}, flash));
        }
        labelY = 0.42f;
        break;
    }
    case TowerTypes::Slug:
        Ellipse(p, 0.0f, 0.12f, 0.75f, 0.5f, F(Rgba{190, 170, 90, 255}, flash), 0.0f, 3.1415926f);
        p.Line(0.35f, 0.5f, 0.45f, 0.9f, 0.05f, F(Ink, flash));
        p.Line(0.15f, 0.55f, 0.2f, 0.95f, 0.05f, F(Ink, flash));
        p.Circle(0.45f, 0.92f, 0.06f, F(Ink, flash));
        p.Circle(0.2f, 0.97f, 0.06f, F(Ink, flash));
        labelY = 0.33f;
        break;
    case TowerTypes::Stargazer:
        p.Poly({{-0.3f, 0.12f}, {0.3f, 0.12f}, {0.18f, 1.6f}, {-0.18f, 1.6f}}, F(Stone, flash));
        p.Poly({{-0.3f, 1.6f}, {0.3f, 1.6f}, {0.0f, 2.1f}}, F(Rgba{50, 60, 140, 255}, flash));
        Star(p, 0.0f, 2.38f, 0.22f, F(Gold, flash));
        labelY = 0.8f;
        break;
    case TowerTypes::CastIron:
        p.Rect(-0.66f, 0.12f, 0.66f, 1.0f, F(Rgba{70, 72, 80, 255}, flash));
        p.Rect(-0.72f, 1.0f, 0.72f, 1.2f, F(Rgba{55, 57, 65, 255}, flash));
        for (const float x : {-0.5f, 0.5f})
            for (const float y : {0.3f, 0.8f})
                p.Circle(x, y, 0.06f, F(Rgba{150, 150, 160, 255}, flash));
        labelY = 0.55f;
        break;
    case TowerTypes::Snake: {
        // The flash is already in this colour, so the shades taken from it below brighten along
        // with it. Alternate coils are darker, which keeps the stack from blending into one shape.
        const Rgba body = F(Rgba{120, 160, 50, 255}, flash);
        Ellipse(p, 0.0f, 0.3f, 0.58f, 0.2f, body);
        Ellipse(p, 0.1f, 0.6f, 0.45f, 0.18f, body.Scaled(0.9f));
        Ellipse(p, -0.05f, 0.9f, 0.34f, 0.16f, body);
        p.Circle(0.12f, 1.2f, 0.19f, body.Scaled(0.9f));
        p.Line(0.3f, 1.2f, 0.5f, 1.25f, 0.04f, F(Rgba{220, 40, 40, 255}, flash));
        labelY = 0.55f;
        break;
    }
    case TowerTypes::Professor:
        p.Rect(-0.45f, 0.12f, 0.45f, 1.1f, F(Stone.Scaled(1.05f), flash));
        p.Poly({{-0.62f, 1.22f}, {0.0f, 1.38f}, {0.62f, 1.22f}, {0.0f, 1.06f}}, F(Ink, flash));
        p.Line(0.45f, 1.22f, 0.5f, 0.85f, 0.04f, F(Gold, flash));
        labelY = 0.55f;
        break;
    case TowerTypes::Dynamite:
        // Sticks 0.28 wide at steps of 0.31 leave a gap of 0.03 between them. The dark strap runs
        // from -0.47 to 0.47, just past the outer edges at 0.45.
        for (const float x : {-0.31f, 0.0f, 0.31f})
            p.Rect(x - 0.14f, 0.12f, x + 0.14f, 1.0f, F(Rgba{200, 50, 45, 255}, flash));
        p.Rect(-0.47f, 0.7f, 0.47f, 0.8f, F(Ink, flash));
        p.Line(0.0f, 1.0f, 0.15f, 1.2f, 0.04f, F(Ink, flash));
        p.Line(0.15f, 1.2f, 0.05f, 1.35f, 0.04f, F(Ink, flash));
        Star(p, 0.05f, 1.4f, 0.13f, F(Rgba{255, 210, 60, 255}, flash));
        labelY = 0.4f;
        break;
    case TowerTypes::RoyalTower:
        p.Rect(-1.45f, 0.0f, 1.45f, 0.15f, F(DarkStone, flash));
        p.Rect(-1.0f, 0.15f, 1.0f, 2.4f, F(Stone.Scaled(1.1f), flash));
        Merlons(p, -1.0f, 1.0f, 2.4f, 0.25f, 5, F(Stone.Scaled(1.1f), flash));
        // One pass per turret, left and right; the roof overhangs the turret by 0.08 on each side
        // and ends at 3.4, the height TowerHeight gives.
        for (const float x : {-1.2f, 1.2f}) {
            p.Rect(x - 0.25f, 0.15f, x + 0.25f, 2.8f, F(Stone, flash));
            p.Poly({{x - 0.33f, 2.8f}, {x + 0.33f, 2.8f}, {x, 3.4f}}, F(Rgba{120, 60, 150, 255}, flash));
        }
        p.Poly({{-0.3f, 0.15f}, {0.3f, 0.15f}, {0.3f, 0.8f}, {0.0f, 1.05f}, {-0.3f, 0.8f}},
               F(DarkStone.Scaled(0.6f), flash));
        p.Poly({{-0.5f, 2.75f},
                {0.5f, 2.75f},
                {0.5f, 3.3f},
                {0.25f, 3.0f},
                {0.0f, 3.4f},
                {-0.25f, 3.0f},
                {-0.5f, 3.3f}},
               F(Gold, flash));
        labelY = 1.6f;
        break;
    case TowerTypes::Selling:
        p.Circle(0.0f, 0.6f, 0.4f, F(Gold, flash));
        break;
    }
    if (withLabel)
        p.Label(TowerLabel(type), 0.0f, labelY, type == TowerTypes::RoyalTower ? 0.7f : 0.42f, White);
}

namespace {

enum class EnemyShape { Goblin, Wolf, Bandit, Skeleton, Orc, Troll, Ogre, Witch, Lich, Unknown };

// The one place where a key turns into a shape, shared by the label, the height and the drawing.
// The match is exact, capitals included. A new kind needs a line here and a case in both
// EnemyLabel and DrawEnemy.
EnemyShape ShapeOf(std::string_view key) {
    if (key == "goblin")
        return EnemyShape::Goblin;
    if (key == "wolf")
        return EnemyShape::Wolf;
    if (key == "bandit")
        return EnemyShape::Bandit;
    if (key == "skeleton")
        return EnemyShape::Skeleton;
    if (key == "orc")
        return EnemyShape::Orc;
    if (key == "troll")
        return EnemyShape::Troll;
    if (key == "ogre_warlord")
        return EnemyShape::Ogre;
    if (key == "blood_witch")
        return EnemyShape::Witch;
    if (key == "lich_king")
        return EnemyShape::Lich;
    return EnemyShape::Unknown;
}

} // namespace

// The kinds with a shape keep their two letters whether boss or not; only an unknown key gets the
// mark. A boss with the key dragon becomes D!, an empty key ? or, for a boss, ?!.
std::string EnemyLabel(std::string_view key, bool boss) {
    switch (ShapeOf(key)) {
    case EnemyShape::Goblin:
        return "Go";
    case EnemyShape::Wolf:
        return "Wo";
    case EnemyShape::Bandit:
        return "Ba";
    case EnemyShape::Skeleton:
        return "Sk";
    case EnemyShape::Orc:
        return "Or";
    case EnemyShape::Troll:
        return "Tl";
    case EnemyShape::Ogre:
        return "OW";
    case EnemyShape::Witch:
        return "BW";
    case EnemyShape::Lich:
        return "LK";
    case EnemyShape::Unknown:
        break;
    }
    std::string s = key.empty()
                        ? std::string("?")
                        : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
    return boss ? s + "!" : s;
}

float EnemyHeight(std::string_view key, bool boss) {
    const float base = ShapeOf(key) == EnemyShape::Troll  ? 1.35f
                       : ShapeOf(key) == EnemyShape::Wolf ? 0.85f
                                                          : 1.1f;
    return boss ? base * 1.5f : base;
}

// Works at normal size even for a boss, since the pen brings the larger scale with it; the boss
// flag only adds the crown and changes an unknown kind's label.
void DrawEnemy(ShapePen& p, std::string_view key, bool boss, Rgba side, bool flash, bool withLabel) {
    const EnemyShape shape = ShapeOf(key);
    // (A boss's pen is scaled up by the caller.)
    const float k = 1.0f;
    // A ring in the path's side colour at the feet, so one knows which row it walks against.
    Ellipse(p, 0.0f, 0.0f, 0.4f * k, 0.1f * k, F(side.WithAlpha(0.9f), flash));
    float labelY = 0.45f * k;
    switch (shape) {
    case EnemyShape::Goblin: {
        const Rgba skin = F(Rgba{110, 170, 60, 255}, flash);
        p.Poly({{-0.28f, 0.0f}, {0.28f, 0.0f}, {0.18f, 0.6f}, {-0.18f, 0.6f}},
               F(Rgba{120, 80, 50, 255}, flash));
        p.Circle(0.0f, 0.78f, 0.22f, skin);
        p.Poly({{-0.18f, 0.85f}, {-0.5f, 1.05f}, {-0.15f, 0.72f}}, skin);
        p.Poly({{0.18f, 0.85f}, {0.5f, 1.05f}, {0.15f, 0.72f}}, skin);
        labelY = 0.32f;
        break;
    }
    case EnemyShape::Wolf: {
        const Rgba fur = F(Rgba{120, 120, 130, 255}, flash);
        // Legs come first, since they reach up to 0.35 and the body drawn next covers their tops.
        for (const float x : {-0.35f, -0.2f, 0.2f, 0.35f})
            p.Line(x, 0.0f, x, 0.35f, 0.07f, fur.Scaled(0.8f));
        Ellipse(p, 0.0f, 0.45f, 0.5f, 0.2f, fur);
        p.Circle(0.5f, 0.62f, 0.17f, fur);
        p.Poly({{0.42f, 0.75f}, {0.5f, 0.92f}, {0.57f, 0.75f}}, fur);
        p.Line(-0.5f, 0.5f, -0.72f, 0.68f, 0.08f, fur);
        labelY = 0.44f;
        break;
    }
    case EnemyShape::Bandit:
        p.Poly({{-0.38f, 0.0f}, {0.38f, 0.0f}, {0.0f, 1.05f}}, F(Rgba{70, 60, 80, 255}, flash));
        p.Rect(-0.12f, 0.66f, 0.12f, 0.74f, F(Ink, flash));
        p.Line(0.25f, 0.3f, 0.55f, 0.6f, 0.05f, F(Rgba{200, 200, 210, 255}, flash));
        labelY = 0.3f;
        break;
    case EnemyShape::Skeleton: {
        const Rgba bone = F(Rgba{230, 225, 210, 255}, flash);
        p.Line(-0.12f, 0.0f, -0.05f, 0.45f, 0.06f, bone);
        p.Line(0.12f, 0.0f, 0.05f, 0.45f, 0.06f, bone);
        p.Line(0.0f, 0.45f, 0.0f, 0.8f, 0.06f, bone);
        for (const float y : {0.55f, 0.65f, 0.75f})
            p.Line(-0.17f, y, 0.17f, y, 0.04f, bone);
        p.Circle(0.0f, 0.95f, 0.17f, bone);
        p.Circle(-0.06f, 0.97f, 0.04f, F(Ink, flash));
        p.Circle(0.06f, 0.97f, 0.04f, F(Ink, flash));
        labelY = 0.25f;
        break;
    }
    case EnemyShape::Orc: {
        const Rgba skin = F(Rgba{100, 130, 60, 255}, flash);
        p.Circle(0.0f, 0.45f, 0.42f, skin.Scaled(0.85f));
        p.Circle(0.0f, 0.95f, 0.2f, skin);
        p.Poly({{-0.1f, 0.88f}, {-0.06f, 1.0f}, {-0.02f, 0.88f}}, F(White, flash));
        p.Poly({{0.02f, 0.88f}, {0.06f, 1.0f}, {0.1f, 0.88f}}, F(White, flash));
        labelY = 0.45f;
        break;
    }
    case EnemyShape::Troll: {
        const Rgba skin = F(Rgba{120, 140, 130, 255}, flash);
        Ellipse(p, 0.0f, 0.65f, 0.5f, 0.62f, skin);
        p.Circle(0.05f, 1.25f, 0.16f, skin.Scaled(1.1f));
        p.Line(0.45f, 0.4f, 0.7f, 1.1f, 0.12f, F(Wood, flash));
        labelY = 0.6f;
        break;
    }
    case EnemyShape::Ogre: {
        const Rgba skin = F(Rgba{160, 120, 90, 255}, flash);
        p.Rect(-0.45f, 0.0f, 0.45f, 0.9f, skin.Scaled(0.8f));
        p.Circle(0.0f, 1.1f, 0.3f, skin);
        p.Line(0.5f, 0.3f, 0.75f, 1.2f, 0.14f, F(Wood, flash));
        labelY = 0.45f;
        break;
    }
    case EnemyShape::Witch: {
        const Rgba robe = F(Rgba{140, 20, 40, 255}, flash);
        p.Poly({{-0.45f, 0.0f}, {0.45f, 0.0f}, {0.15f, 0.9f}, {-0.15f, 0.9f}}, robe);
        p.Circle(0.0f, 1.0f, 0.18f, F(Rgba{230, 200, 190, 255}, flash));
        // The brim at 1.1 cuts across the head, whose top is at 1.18, so the hat has to be drawn
        // after it.
        p.Poly({{-0.35f, 1.1f}, {0.35f, 1.1f}, {0.1f, 1.7f}}, F(Ink, flash));
        labelY = 0.42f;
        break;
    }
    case EnemyShape::Lich: {
        p.Poly({{-0.45f, 0.0f}, {0.45f, 0.0f}, {0.25f, 0.9f}, {-0.25f, 0.9f}},
               F(Rgba{60, 40, 90, 255}, flash));
        p.Circle(0.0f, 1.05f, 0.22f, F(Rgba{230, 225, 210, 255}, flash));
        p.Circle(-0.08f, 1.07f, 0.05f, F(Rgba{80, 220, 220, 255}, flash));
        p.Circle(0.08f, 1.07f, 0.05f, F(Rgba{80, 220, 220, 255}, flash));
        labelY = 0.45f;
        break;
    }
    case EnemyShape::Unknown:
        p.Poly({{0.0f, 0.0f}, {0.35f, 0.5f}, {0.0f, 1.0f}, {-0.35f, 0.5f}},
               F(Rgba{150, 100, 160, 255}, flash));
        labelY = 0.5f;
        break;
    }
    if (boss) {
        // A boss wears a crown of spikes over its own figure.
        const float top = EnemyHeight(key, false) - 0.05f;
        // The height behind top is asked for without the boss flag because the pen is already
        // enlarged; with it the factor of 1.5 would count twice. A goblin's crown thus starts at
        // 1.1 - 0.05 = 1.05 and its middle spike ends at 1.4.
        p.Poly({{-0.3f, top},
                {0.3f, top},
                {0.3f, top + 0.3f},
                {0.15f, top + 0.15f},
                {0.0f, top + 0.35f},
                {-0.15f, top + 0.15f},
                {-0.3f, top + 0.3f}},
               F(Gold, flash));
    }
    if (withLabel)
        p.Label(EnemyLabel(key, boss), 0.0f, labelY, 0.3f, White);
}

// Hands the lookup to the core code, so the icon names are not listed a second time here.
std::string_view CurrencyIcon(Game::Core::Currencies currency) {
    return Game::Core::CurrencyIconName(currency);
}

} // namespace App
