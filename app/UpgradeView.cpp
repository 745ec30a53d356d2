/*
 * Paints the hero upgrade window from its draw list, with figures built from plain shapes in place
 * of its main elements. DrawUpgradeWindow first maps element addresses to roles, then walks the
 * list in order: an element with a role gets its own drawing, and the others go to DrawItem. A
 * role's index reaches into both the window's views and the model's lists, so the two must keep
 * the same order. Icons and frames take their proportions from the rectangle they are given, which
 * lets the same code serve large cards and small owned upgrades, and cards narrowed sideways.
 */
#include "app/UpgradeView.h"

#include "app/UIView.h"
#include "engine/ui/UIImage.h"
#include "game/ui/upgrades/HeroUpgradeWindow.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace App {

namespace {

using Engine::Rect;
using Engine::Vec2;

constexpr float Pi = 3.14159265f;
const Rgba White{255, 255, 255, 255};
const Rgba Gold{240, 196, 64, 255};

// Negative amounts grow the rectangle, which Highlight relies on. Nothing is clamped, so an inset
// above half a side turns the rectangle inside out; callers bound it where the side can get small.
Rect Inset(const Rect& r, float dx, float dy) {
    return {{r.Min.X + dx, r.Min.Y + dy}, {r.Max.X - dx, r.Max.Y - dy}};
}

// A rectangle with its corners cut by `cut` (convex, so one fan).
std::vector<Vec2> Notched(const Rect& r, float cut) {
    // The points run anticlockwise from the bottom edge, with Y upwards. The shape stays convex
    // only while the cut is at most half the shorter side; a cut of 0 gives a plain rectangle with
    // doubled corners.
    return {{r.Min.X + cut, r.Min.Y}, {r.Max.X - cut, r.Min.Y}, {r.Max.X, r.Min.Y + cut},
            {r.Max.X, r.Max.Y - cut}, {r.Max.X - cut, r.Max.Y}, {r.Min.X + cut, r.Max.Y},
            {r.Min.X, r.Max.Y - cut}, {r.Min.X, r.Min.Y + cut}};
}

// A five-pointed star as a fan of triangles around its centre.
void Star(Renderer& r, Vec2 c, float rx, float ry, Rgba colour) {
    Vec2 pts[10];
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart, the first straight up, alternate between the full radius
        // and 0.42 of it. The outline is not convex, so the fan has to start from the centre and
        // not from a corner.
        const float a = Pi / 2 + static_cast<float>(i) * Pi / 5;
        const float k = i % 2 == 0 ? 1.0f : 0.42f;
        pts[i] = {c.X + rx * k * std::cos(a), c.Y + ry * k * std::sin(a)};
    }
    for (int i = 0; i < 10; ++i)
        r.Triangle(c, pts[i], pts[(i + 1) % 10], colour);
}

// Three points over a band `halfWidth` to each side of `base`.
void Crown(Renderer& r, Vec2 base, float halfWidth, float height, Rgba colour) {
    // Only the points are drawn here; callers fill the band themselves. With a half width of 30
    // the triangles start at -30, -10 and 10, and the middle one is the tallest.
    const float step = halfWidth * 2.0f / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const float x = base.X - halfWidth + step * static_cast<float>(i);
        const float h = i == 1 ? height : height * 0.8f;
        r.Triangle({x, base.Y}, {x + step, base.Y}, {x + step * 0.5f, base.Y + h}, colour);
    }
}

// Separate radii let a round shape narrow together with its card.
void Ellipse(Renderer& r, Vec2 c, float rx, float ry, Rgba colour) {
    const int n = 28;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * Pi * static_cast<float>(i) / n, a1 = 2 * Pi * static_cast<float>(i + 1) / n;
        r.Triangle(c, {c.X + rx * std::cos(a0), c.Y + ry * std::sin(a0)},
                   {c.X + rx * std::cos(a1), c.Y + ry * std::sin(a1)}, colour);
    }
}

Rgba RarityColour(Game::UpgradeCardRarity rarity) {
    switch (rarity) {
    case Game::UpgradeCardRarity::Rare:
        return {70, 120, 215, 255};
    case Game::UpgradeCardRarity::Unique:
        return {150, 80, 200, 255};
    case Game::UpgradeCardRarity::Default:
        break;
    }
    // The Default rarity, and a value outside the enum, end up with this grey.
    return {120, 128, 140, 255};
}

void CardBack(Renderer& r, const Rect& rect, float alpha) {
    const float w = rect.Width(), h = rect.Height();
    if (w <= 1.0f)
        return;
    r.FillRect(rect, Rgba{200, 170, 90, 255}.WithAlpha(alpha));
    // The side border is at most a tenth of the width, so a back 40 wide gets 4 and still shows
    // its blue middle. The height does not shrink the same way, so the top and bottom borders stay
    // at 10.
    const Rect in = Inset(rect, std::min(10.0f, w * 0.1f), 10.0f);
    r.FillRect(in, Rgba{40, 48, 92, 255}.WithAlpha(alpha));
    // A lattice of diamonds and a crown in the middle: the same back for every card.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 3; ++col) {
            // Each diamond sits in the middle of its cell: across an inside 300 wide, the three
            // columns fall at 50, 150 and 250.
            const Vec2 c{in.Min.X + in.Width() * (static_cast<float>(col) + 0.5f) / 3.0f,
                         in.Min.Y + in.Height() * (static_cast<float>(row) + 0.5f) / 6.0f};
            const float dx = in.Width() * 0.08f, dy = h * 0.03f;
            r.Polygon({{c.X, c.Y - dy}, {c.X + dx, c.Y}, {c.X, c.Y + dy}, {c.X - dx, c.Y}},
                      Rgba{70, 82, 140, 255}.WithAlpha(alpha));
        }
    const Vec2 c = in.Center();
    const float cw = in.Width() * 0.3f, ch = h * 0.08f;
    r.FillRect({{c.X - cw, c.Y - ch}, {c.X + cw, c.Y}}, Gold.WithAlpha(alpha));
    Crown(r, {c.X, c.Y}, cw, ch * 1.2f, Gold.WithAlpha(alpha));
}

// Two enlarged rectangles, a faint one 22 out and a solid one 10 out. They cover the card's whole
// area, so this has to be drawn before the frame, which leaves only the margins showing as a glow.
void Highlight(Renderer& r, const Rect& rect) {
    const Rect glow = Inset(rect, -22, -22);
    r.FillRect(glow, Rgba{255, 230, 120, 90});
    r.FillRect(Inset(rect, -10, -10), Rgba{255, 225, 90, 255});
}

void LevelStars(Renderer& r, const Game::HeroUpgradeCard& card, const Rect& rect, float alpha) {
    const auto& stars = card.Stars();
    // The empty check also protects the size() - 1 below, which would wrap round on an unsigned
    // zero. Cards narrower than 40 go without stars.
    if (stars.empty() || rect.Width() < 40.0f)
        return;
    // Only horizontal measures use this scale, so stars narrow with the card but keep their
    // height.
    const float scaleX = rect.Width() / Game::UI::HeroUpgradeWindow::CardWidth;
    const float size = 17.0f;
    const float step = 44.0f * scaleX;
    const float y = rect.Min.Y + rect.Height() * 0.12f;
    // Centres the row: three stars at full card width start 44 left of the centre, then come 0 and
    // +44.
    const float x0 = rect.Center().X - step * static_cast<float>(stars.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const Vec2 c{x0 + step * static_cast<float>(i), y};
        // A dark star 3 units larger lies under each one as its outline.
        Star(r, c, (size + 3) * scaleX, size + 3, Rgba{20, 20, 30, 255}.WithAlpha(alpha));
        switch (stars[i]) {
        case Game::UpgradeStarState::Filled:
            Star(r, c, size * scaleX, size, Gold.WithAlpha(alpha));
            break;
        case Game::UpgradeStarState::Flashing:
            // The star this pick fills.
            Star(r, c, size * scaleX, size, Rgba{255, 245, 200, 255}.WithAlpha(alpha));
            // A gold core over the pale star sets this one apart from stars already filled.
            Star(r, c, size * 0.55f * scaleX, size * 0.55f, Gold.WithAlpha(alpha));
            break;
        case Game::UpgradeStarState::Empty:
            Star(r, c, size * scaleX, size, Rgba{80, 84, 100, 255}.WithAlpha(alpha));
            break;
        }
    }
}

void Ribbon(Renderer& r, const Rect& rect, float alpha) {
    const Rgba red{168, 48, 52, 255};
    const float h = rect.Height();
    for (const float side : {-1.0f, 1.0f}) {
        const float x = side < 0 ? rect.Min.X : rect.Max.X;
        // The sign mirrors one tail shape to both ends. Tails reach 70 beyond the rectangle, so
        // the ribbon is wider than its element.
        const float tail = side * 70.0f;
        r.Quad({x, rect.Min.Y + h * 0.1f}, {x + tail, rect.Min.Y - h * 0.05f},
               {x + tail * 0.6f, rect.Center().Y}, {x + tail, rect.Max.Y - h * 0.25f},
               red.Scaled(0.7f).WithAlpha(alpha));
    }
    r.FillRect(rect, red.WithAlpha(alpha));
    r.FillRect({{rect.Min.X, rect.Max.Y - 8}, {rect.Max.X, rect.Max.Y}}, Gold.WithAlpha(alpha));
    r.FillRect({{rect.Min.X, rect.Min.Y}, {rect.Max.X, rect.Min.Y + 8}}, Gold.WithAlpha(alpha));
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// kind added without a style. Until it has one, such a kind shows as a grey coin with a question
// mark.
UpgradeIconStyle IconStyle(Game::UpgradeKind kind) {
    using K = Game::UpgradeKind;
    using S = UpgradeIconShape;
    switch (kind) {
    case K::ReplenishmentOfTheTreasury:
        return {S::Coin, "T", {235, 190, 50, 255}};
    case K::RoyalBlood:
        return {S::Shield, "RB", {200, 50, 70, 255}};
    case K::Discount:
        return {S::Tag, "D", {90, 190, 110, 255}};
    case K::Strengthening:
        return {S::Square, "S", {210, 80, 80, 255}};
    case K::WeaponSharpening:
        return {S::Blade, "W", {170, 180, 200, 255}};
    case K::EpicLuck:
        return {S::Star, "E", {170, 90, 220, 255}};
    case K::RareLuck:
        return {S::Hexagon, "R", {70, 130, 230, 255}};
    case K::Expansion:
        return {S::Plus, "X", {80, 170, 170, 255}};
    case K::AcceleratedTraining:
        return {S::Arrow, "A", {90, 160, 230, 255}};
    case K::InteractionEnhancement:
        return {S::Ring, "I", {230, 150, 60, 255}};
    case K::Fatigue:
        return {S::Down, "F", {140, 110, 90, 255}};
    case K::IncreasedConcentration:
        return {S::Drop, "P", {110, 190, 70, 255}};
    case K::MoreGunpowder:
        return {S::Bomb, "G", {90, 90, 100, 255}};
    case K::DeathRattle:
        return {S::Skull, "DR", {200, 200, 185, 255}};
    case K::SolidFoundation:
        return {S::Base, "SF", {150, 120, 80, 255}};
    }
    return {S::Coin, "?", {128, 128, 128, 255}};
}

// One kind stands for the card whatever level it has reached. The second entry is used when there
// is one, so a card with three levels takes index 1, and a card with one level takes index 0.
// Without levels a fixed kind is returned, so callers need no check for an empty list.
Game::UpgradeKind CardKind(const Game::UpgradeCardSO& card) {
    const auto& levels = card.UpgradeLevels;
    if (levels.size() > 1)
        return levels[1].Upgrade.Kind;
    return levels.empty() ? Game::UpgradeKind::ReplenishmentOfTheTreasury : levels[0].Upgrade.Kind;
}

void DrawUpgradeIcon(Renderer& r, Game::UpgradeKind kind, const Rect& rect, float alpha) {
    if (rect.Width() <= 1.0f)
        return;
    using S = UpgradeIconShape;
    const UpgradeIconStyle style = IconStyle(kind);
    const Rgba fill = style.Colour.WithAlpha(alpha);
    const Rgba dark = style.Colour.Scaled(0.55f).WithAlpha(alpha);
    const Vec2 c = rect.Center();
    const float rx = rect.Width() * 0.5f, ry = rect.Height() * 0.5f;
    // Maps -1..1 on both axes onto the rectangle, with Y upwards: in one 100 by 60, at(0.5, -0.5)
    // lies 25 right of the centre and 15 below it. Shapes written this way stretch with the
    // rectangle.
    const auto at = [&](float x, float y) { return Vec2{c.X + rx * x, c.Y + ry * y}; };
    // A dark plate first, so every shape reads on any card colour.
    Ellipse(r, c, rx, ry, Rgba{18, 20, 30, 230}.WithAlpha(alpha));
    switch (style.Shape) {
    case S::Coin:
        Ellipse(r, c, rx * 0.8f, ry * 0.8f, dark);
        Ellipse(r, c, rx * 0.66f, ry * 0.66f, fill);
        break;
    case S::Shield:
        // The outlines handed to Polygon are convex; shapes that are not, such as the plus and the
        // arrows, are put together from several parts.
        r.Polygon({at(-0.65f, 0.7f), at(0.65f, 0.7f), at(0.65f, 0.05f), at(0, -0.8f), at(-0.65f, 0.05f)},
                  fill);
        break;
    case S::Tag:
        r.Polygon({at(-0.7f, -0.45f), at(0.3f, -0.45f), at(0.75f, 0), at(0.3f, 0.45f), at(-0.7f, 0.45f)},
                  fill);
        break;
    case S::Square:
        r.FillRect({at(-0.6f, -0.6f), at(0.6f, 0.6f)}, fill);
        break;
    case S::Blade:
        r.Polygon({at(-0.18f, -0.4f), at(0.18f, -0.4f), at(0.18f, 0.5f), at(0, 0.85f), at(-0.18f, 0.5f)},
                  fill);
        r.FillRect({at(-0.5f, -0.5f), at(0.5f, -0.38f)}, dark);
        r.FillRect({at(-0.1f, -0.85f), at(0.1f, -0.5f)}, dark);
        break;
    case S::Star:
        Star(r, c, rx * 0.85f, ry * 0.85f, fill);
        break;
    case S::Hexagon: {
        std::vector<Vec2> pts;
        // Starting at 30 degrees puts one corner at 90, so the hexagon stands on a point.
        for (int i = 0; i < 6; ++i)
            pts.push_back(at(0.75f * std::cos(Pi / 6 + static_cast<float>(i) * Pi / 3),
                             0.75f * std::sin(Pi / 6 + static_cast<float>(i) * Pi / 3)));
        r.Polygon(pts, fill);
    } break;
    case S::Plus:
        r.FillRect({at(-0.22f, -0.7f), at(0.22f, 0.7f)}, fill);
        r.FillRect({at(-0.7f, -0.22f), at(0.7f, 0.22f)}, fill);
        break;
    case S::Arrow:
        r.Polygon({at(0, 0.8f), at(0.65f, 0.1f), at(-0.65f, 0.1f)}, fill);
        // The shaft ends at 0.12, a little above the head's base at 0.1, so no gap opens between
        // them.
        r.FillRect({at(-0.28f, -0.7f), at(0.28f, 0.12f)}, fill);
        break;
    case S::Ring:
        Ellipse(r, c, rx * 0.78f, ry * 0.78f, fill);
        // The hole is not cut out but painted in the plate's dark colour, so it has to follow the
        // filled ellipse.
        Ellipse(r, c, rx * 0.5f, ry * 0.5f, Rgba{18, 20, 30, 255}.WithAlpha(alpha));
        break;
    case S::Down:
        r.Polygon({at(0, -0.8f), at(-0.65f, -0.1f), at(0.65f, -0.1f)}, fill);
        r.FillRect({at(-0.28f, -0.12f), at(0.28f, 0.7f)}, fill);
        break;
    case S::Drop:
        Ellipse(r, at(0, -0.2f), rx * 0.5f, ry * 0.5f, fill);
        // The triangle's base lies just inside the ellipse's edge: 0.15 above its centre the
        // ellipse is about 0.477 wide to each side, and the base takes 0.47. The outline therefore
        // runs on without a step.
        r.Triangle(at(-0.47f, -0.05f), at(0.47f, -0.05f), at(0, 0.85f), fill);
        break;
    case S::Bomb:
        Ellipse(r, at(-0.08f, -0.12f), rx * 0.6f, ry * 0.6f, fill);
        r.Line(at(0.25f, 0.35f), at(0.55f, 0.7f), rx * 0.1f, Gold.WithAlpha(alpha));
        Ellipse(r, at(0.6f, 0.75f), rx * 0.12f, ry * 0.12f, Rgba{255, 120, 40, 255}.WithAlpha(alpha));
        break;
    case S::Skull:
        Ellipse(r, at(0, 0.12f), rx * 0.62f, ry * 0.56f, fill);
        // The jaw overlaps the head, and the eyes come last so that neither part covers them.
        r.FillRect({at(-0.36f, -0.7f), at(0.36f, -0.2f)}, fill);
        Ellipse(r, at(-0.25f, 0.12f), rx * 0.15f, ry * 0.15f, Rgba{18, 20, 30, 255}.WithAlpha(alpha));
        Ellipse(r, at(0.25f, 0.12f), rx * 0.15f, ry * 0.15f, Rgba{18, 20, 30, 255}.WithAlpha(alpha));
        break;
    case S::Base:
        r.Polygon({at(-0.8f, -0.6f), at(0.8f, -0.6f), at(0.5f, 0.1f), at(-0.5f, 0.1f)}, fill);
        r.FillRect({at(-0.35f, 0.1f), at(0.35f, 0.6f)}, dark);
        break;
    }
    // The letter tells the kind apart even where two colours look alike.
    const float size = ry * (style.Letter.size() > 1 ? 0.62f : 0.8f);
    // The text size follows the height alone and would spill over a narrowed icon, so an icon 100
    // high needs a width above 40 to show its letter.
    if (rect.Width() > rect.Height() * 0.4f)
        r.OutlinedText(style.Letter, {c.X, c.Y - ry * 0.02f}, size, White.WithAlpha(alpha));
}

void DrawRarityFrame(Renderer& r, Game::UpgradeCardRarity rarity, const Rect& rect, float alpha) {
    if (rect.Width() <= 1.0f)
        return;
    const Rgba colour = RarityColour(rarity);
    const Rgba body = Rgba{34, 38, 56, 255}.WithAlpha(alpha);
    // Borders keep their full size down to half a card's height and shrink below that: at a
    // quarter of the height k is 0.5 and the edge at most 5.
    const float k = std::min(1.0f, rect.Height() / Game::UI::HeroUpgradeWindow::CardHeight * 2.0f);
    // The limit of a fifth of the width leaves room for the deepest nesting, the Unique frame,
    // whose layers take 2.4 edges on each side. At a width of 20 the edge is 4, so they use 9.6
    // per side and the body keeps 0.8.
    const float edge = std::min(10.0f * k, rect.Width() * 0.2f);
    switch (rarity) {
    case Game::UpgradeCardRarity::Default:
        r.FillRect(rect, colour.WithAlpha(alpha));
        r.FillRect(Inset(rect, edge, edge), body);
        break;
    case Game::UpgradeCardRarity::Rare: {
        const float cut = std::min(42.0f * k, rect.Width() * 0.3f);
        r.Polygon(Notched(rect, cut), colour.WithAlpha(alpha));
        // The inner cut is smaller by 0.6 of the edge, which keeps the slanted border about as
        // thick as the straight ones: a cut of 42 with an edge of 10 becomes 36.
        r.Polygon(Notched(Inset(rect, edge, edge), std::max(cut - edge * 0.6f, 0.0f)), body);
        // Small marks in the cut corners.
        for (const Vec2 corner :
             {rect.Min, Vec2{rect.Max.X, rect.Min.Y}, rect.Max, Vec2{rect.Min.X, rect.Max.Y}}) {
            // The offset points from each corner towards the centre. At 0.6 of the cut on both
            // axes the mark's centre lies just inside the slanted side, since the two add up to
            // 1.2 cuts.
            const Vec2 c{corner.X + (corner.X < rect.Center().X ? cut * 0.6f : -cut * 0.6f),
                         corner.Y + (corner.Y < rect.Center().Y ? cut * 0.6f : -cut * 0.6f)};
            const float s = cut * 0.16f;
            r.Polygon({{c.X, c.Y - s}, {c.X + s, c.Y}, {c.X, c.Y + s}, {c.X - s, c.Y}},
                      colour.Scaled(1.4f).WithAlpha(alpha));
        }
    } break;
    case Game::UpgradeCardRarity::Unique: {
        r.FillRect(rect, Gold.WithAlpha(alpha));
        // Each fill covers the middle of the one before, so from the outside in the borders are
        // gold, dark and rarity colour, then the body.
        r.FillRect(Inset(rect, edge * 0.8f, edge * 0.8f), colour.Scaled(0.6f).WithAlpha(alpha));
        const Rect inner = Inset(rect, edge * 1.8f, edge * 1.8f);
        r.FillRect(inner, colour.WithAlpha(alpha));
        r.FillRect(Inset(inner, edge * 0.6f, edge * 0.6f), body);
        // A crown over the top edge.
        const Vec2 top{rect.Center().X, rect.Max.Y};
        const float cw = std::min(60.0f * k, rect.Width() * 0.3f), ch = 36.0f * k;
        r.FillRect({{top.X - cw, top.Y - ch * 0.3f}, {top.X + cw, top.Y + ch * 0.4f}}, Gold.WithAlpha(alpha));
        // The points rise to 1.2 * ch above the top edge, about 43 at full size, so this frame
        // draws outside its rectangle.
        Crown(r, {top.X, top.Y + ch * 0.35f}, cw, ch * 0.85f, Gold.WithAlpha(alpha));
    } break;
    }
}

void DrawUpgradeWindow(Renderer& r, const Game::UI::HeroUpgradeWindow& window) {
    if (!window.IsShown())
        return;
    const Game::HeroUpgradeCanvas& model = window.Model();
    enum class Role { Card, Icon, Back, Reroll, Banner, Owned, Panel };
    // Index counts within the card or owned lists; the roles that exist once leave it at 0.
    struct Info {
        Role What;
        int Index;
    };
    // Built again on each call, so no element address is kept from one draw to the next.
    std::unordered_map<const Engine::UIElement*, Info> roles;
    const auto& cards = window.Cards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // A card's three elements share its index, which later picks the entry in model.Cards()
        // without a range check; the model must hold at least as many cards as the window.
        roles[cards[i].Button] = {Role::Card, static_cast<int>(i)};
        roles[cards[i].Icon] = {Role::Icon, static_cast<int>(i)};
        roles[cards[i].Back] = {Role::Back, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < window.Owned().size(); ++i)
        roles[window.Owned()[i].View] = {Role::Owned, static_cast<int>(i)};
    roles[&window.RerollButton()] = {Role::Reroll, 0};
    roles[&window.Panel()] = {Role::Panel, 0};
    if (const auto* banner = window.Header().Parent())
        roles[banner] = {Role::Banner, 0};

    const std::vector<Engine::UIDrawItem> items = window.Root().CollectDrawList();
    // Where the level's picture will cover everything: the dim backdrop is not blended there.
    std::optional<Rect> covered;
    // A pass of its own, because the covered area has to be known before the backdrop is painted
    // in the main loop. A panel still fading in lets the backdrop show through, so it does not
    // count.
    for (const Engine::UIDrawItem& item : items)
        if (item.Element == &window.Panel() && item.Alpha >= 1.0f)
            covered = r.OpaqueInside(window.Panel().Sprite, item.WorldRect);
    for (const Engine::UIDrawItem& item : items) {
        const auto it = roles.find(item.Element);
        if (it == roles.end()) {
            const auto* backdrop =
                item.Element->Name == "UpgradeBackdrop" && item.Kind == Engine::UIKind::Image
                    ? static_cast<const Engine::UIImage*>(item.Element)
                    : nullptr;
            // The shortcut holds only for a plain tinted rectangle; a backdrop with a sprite or a
            // fill goes through DrawItem.
            if (covered && backdrop && backdrop->Sprite.empty() &&
                backdrop->Fill == Engine::FillMethod::None) {
                const Engine::Color& tint = backdrop->Tint;
                const Rgba dim = ToRgba({tint.R, tint.G, tint.B, 1.0f}, item.Alpha);
                const Rect& all = item.WorldRect;
                const Rect& in = *covered;
                // Four strips that do not overlap, so no part is dimmed twice. For a backdrop of
                // 1000 by 600 and a covered area from (200, 100) to (800, 500), the top and bottom
                // strips are 1000 by 100 and the side ones 200 by 400.
                r.FillRect({{all.Min.X, in.Max.Y}, all.Max}, dim);
                r.FillRect({all.Min, {all.Max.X, in.Min.Y}}, dim);
                r.FillRect({{all.Min.X, in.Min.Y}, {in.Min.X, in.Max.Y}}, dim);
                r.FillRect({{in.Max.X, in.Min.Y}, {all.Max.X, in.Max.Y}}, dim);
                continue;
            }
            DrawItem(r, item);
            continue;
        }
        const Rect& rect = item.WorldRect;
        const float a = item.Alpha;
        const int i = it->second.Index;
        switch (it->second.What) {
        case Role::Banner:
            Ribbon(r, rect, a);
            break;
        case Role::Card: {
            const auto& card = *model.Cards()[static_cast<std::size_t>(i)];
            if (!card.UpgradeCard())
                break;
            // This comes before the frame, which then covers its middle, and does not wait for the
            // card's content to be shown.
            if (cards[static_cast<std::size_t>(i)].Highlighted)
                Highlight(r, rect);
            if (card.IsContentShown) {
                DrawRarityFrame(r, card.UpgradeCard()->Rarity, rect, a);
                LevelStars(r, card, rect, a);
            }
        } break;
        case Role::Icon: {
            const auto* settings = model.Cards()[static_cast<std::size_t>(i)]->UpgradeCard();
            if (settings)
                DrawUpgradeIcon(r, CardKind(*settings), rect, a);
        } break;
        case Role::Back:
            CardBack(r, rect, a);
            break;
        case Role::Reroll: {
            const bool can = window.IsRerollAffordable();
            const Rgba fill = can ? Rgba{60, 130, 80, 255} : Rgba{70, 72, 80, 255};
            r.Polygon(Notched(rect, 24), fill.Scaled(0.6f).WithAlpha(a));
            r.Polygon(Notched(Inset(rect, 6, 6), 20), fill.WithAlpha(a));
            // The token coin just before the price, clear of its first digit.
            const Engine::UIElement* price = window.RerollButton().Find("Price");
            // Without a "Price" child the coin is placed as if the price began 120 from the right
            // edge.
            const float priceLeft = price ? price->WorldRect().Min.X : rect.Max.X - 120;
            // The coin's radius of 26 plus a gap of 12: with the price at 500 the centre is at 462
            // and the coin ends at 488.
            const Vec2 coin{priceLeft - 26 - 12, rect.Center().Y};
            r.Circle(coin, 26, (can ? Gold : Rgba{130, 120, 90, 255}).WithAlpha(a));
            r.Circle(coin, 17, (can ? Gold.Scaled(0.75f) : Rgba{100, 95, 80, 255}).WithAlpha(a));
        } break;
        case Role::Owned: {
            const auto& views = model.OwnedUpgrades();
            // The window may hold more owned views than the model has upgrades; the spare ones
            // draw nothing.
            if (static_cast<std::size_t>(i) >= views.size() || !views[static_cast<std::size_t>(i)].Card)
                break;
            const auto& v = views[static_cast<std::size_t>(i)];
            DrawRarityFrame(r, v.Background, rect, a);
            // Taking 14% off each side leaves the icon 72% of the frame's width and height.
            const Rect icon = Inset(rect, rect.Width() * 0.14f, rect.Height() * 0.14f);
            DrawUpgradeIcon(r, CardKind(*v.Card), icon, a);
            // A badge under the counter, so it reads over the frame.
            const auto* counter = window.Owned()[static_cast<std::size_t>(i)].Counter;
            // Only the badge is drawn here and an empty counter gets none; the counter has no
            // role, so its text goes through DrawItem.
            if (!counter->Text().empty()) {
                const Rect badge = counter->WorldRect();
                r.Polygon(Notched(badge, 10), Rgba{16, 18, 28, 240}.WithAlpha(a));
            }
        } break;
        case Role::Panel:
            // The level's picture, or a plain framed panel without one.
            if (!r.Image(window.Panel().Sprite, rect, White.WithAlpha(a))) {
                r.FillRect(rect, Gold.Scaled(0.8f).WithAlpha(a));
                r.FillRect(Inset(rect, 10, 10), Rgba{24, 32, 44, 235}.WithAlpha(a));
            }
            break;
        }
    }
}

} // namespace App
