/*
 * Draws the battle from the game's state: the ground, paths and slots as a static layer, then
 * towers and enemies from far to near, and their numbers on top. Events from the battle record
 * when a tower or enemy fell and when a tower starts to rise again; the figures' animations are
 * worked out each frame from those times and the battle's GameTime. While figures are drawn they
 * queue plates and bars, which Draw paints after the last figure. The positions come from the
 * camera through ProjectToLayout, where a point too near or behind gives no result and its shape
 * is left out.
 */
#include "app/WorldView.h"

#include "app/Art.h"
#include "engine/Numbers.h"
#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/battle/level/LevelManager.h"
#include "game/config/TowerSettingsSO.h"
#include "game/ui/shop/TowerOverlays.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace App {

using Engine::Vec2;
using Engine::Vec3;

// Nothing for a point at or before the near plane, where the projection cannot be used for
// drawing. Z stays in the result as the distance that Draw sorts by.
std::optional<Vec3> ProjectToLayout(const Engine::Camera& camera, Vec3 world) {
    const Vec3 s = camera.WorldToScreenPoint(world);
    if (s.Z <= camera.NearClip)
        return std::nullopt;
    return s;
}

namespace {

Vec2 Xy(Vec3 v) {
    return {v.X, v.Y};
}

// Half the width of the widest figure (its plinth and what juts out), in figure units.
constexpr float FigureHalfWidth = 0.8f;

const Rgba GrassA{96, 150, 78, 255};
const Rgba GrassB{88, 141, 72, 255};
const Rgba PathColour{196, 170, 120, 255};
const Rgba PathEdge{160, 132, 90, 255};
const Rgba PadColour{70, 100, 60, 255};
const Rgba Plaza{150, 145, 135, 255};
const Rgba White{255, 255, 255, 255};
const Rgba Gold{235, 190, 50, 255};

constexpr float EnemyFadeSeconds = 0.5f;

} // namespace

// A tower on the slot makes it look open even if the slot itself is closed. Without one, a closed
// slot is Dimmed if it was open from the start and Locked otherwise.
SlotLook LookOf(const Game::LevelSlot& slot) {
    if (slot.IsOpen() || slot.GetTower())
        return SlotLook::Open;
    return slot.IsOpenFromStart() ? SlotLook::Dimmed : SlotLook::Locked;
}

// Fits a tower and its plate into the slot's screen cell, which is the pad's width across and one
// row spacing deep. For a cell 100 by 100 with its corner at 0, the plate runs from x 3 to 97 and
// y 4 to 31, and the foot stands at y 25.6. If one of the six points cannot be projected there is
// no placement, and the tower is not drawn.
std::optional<TowerPlacement> PlaceOnSlot(const Engine::Camera& camera, Vec3 slot, float spacing,
                                          Game::TowerTypes type) {
    const auto centre = ProjectToLayout(camera, slot);
    const auto up = ProjectToLayout(camera, slot + Vec3{0, 1, 0});
    const auto near = ProjectToLayout(camera, slot + Vec3{0, 0, -spacing * 0.5f});
    const auto far = ProjectToLayout(camera, slot + Vec3{0, 0, spacing * 0.5f});
    const auto left = ProjectToLayout(camera, slot + Vec3{-SlotPadHalf, 0, 0});
    const auto right = ProjectToLayout(camera, slot + Vec3{SlotPadHalf, 0, 0});
    if (!centre || !up || !near || !far || !left || !right)
        return std::nullopt;
    TowerPlacement p;
    // Taking the minimum and maximum keeps the cell the right way round whichever way the camera
    // looks along the row.
    p.Cell = {{std::min(left->X, right->X), std::min(near->Y, far->Y)},
              {std::max(left->X, right->X), std::max(near->Y, far->Y)}};
    const float w = p.Cell.Width(), h = p.Cell.Height();
    // The gap between neighbouring cells stays clear, so no two plates ever touch.
    const float bottom = p.Cell.Min.Y + h * 0.04f;
    p.Plate = {{p.Cell.Min.X + w * 0.03f, bottom}, {p.Cell.Max.X - w * 0.03f, bottom + h * 0.27f}};
    // The figure stands in the plate's upper part: the plate hides little more than its plinth.
    p.Foot = {centre->X, p.Plate.Max.Y - p.Plate.Height() * 0.2f};
    // Figures stand a little larger than the world's unit, as board pieces do, unless the cell is
    // too small for them: then the figure shrinks rather than reach into the next slot.
    const float height = TowerHeight(type);
    // The smallest of three limits: 1.2 times the projected world unit, the height left above the
    // foot, and the cell's width. In that 100 by 100 cell a figure 2 units high gets at most 71.4
    // / 2 = 35.7 from the height and 48 / 0.8 = 60 from the width.
    p.Unit = std::min({(Xy(*up) - Xy(*centre)).Length() * 1.2f,
                       (p.Cell.Max.Y - h * 0.03f - p.Foot.Y) / height, w * 0.48f / FigureHalfWidth});
    p.Unit = std::max(p.Unit, 0.0f);
    p.Figure = {{p.Foot.X - FigureHalfWidth * p.Unit, p.Foot.Y},
                {p.Foot.X + FigureHalfWidth * p.Unit, p.Foot.Y + height * p.Unit}};
    return p;
}

// The shortest distance between slots that follow each other in the list, so that cells sized by
// it do not overlap the closest pair. Slots at 0, 2 and 5 give 2. Slots on the same spot are
// passed over, and with no usable pair the answer is 2.5.
float RowSpacing(const Game::LevelTowersHolder& board, bool bot) {
    const auto& slots = board.GetActualTowers(bot);
    float spacing = 0.0f;
    for (std::size_t i = 1; i < slots.size(); ++i) {
        const Vec3 d = slots[i]->Position() - slots[i - 1]->Position();
        const float length = std::sqrt(d.X * d.X + d.Y * d.Y + d.Z * d.Z);
        if (length > 0.0f && (spacing == 0.0f || length < spacing))
            spacing = length;
    }
    return spacing > 0.0f ? spacing : 2.5f;
}

// The handlers capture this, so the view must not be moved or outlived by its subscriptions. The
// maps use the address of a tower or enemy as a key and hold times of the battle's GameTime.
WorldView::WorldView(Game::Battle& battle) : _battle(battle) {
    auto& events = battle.Events;
    _subscriptions.Add(events.TowerOnDeath.Subscribe(
        [this](Game::Tower& tower, Game::CombatCharacter*) { _fallen[&tower] = _battle.Time.GameTime(); }));
    _subscriptions.Add(events.EnemyOnDeath.Subscribe(
        [this](Game::Enemy& enemy, Game::Tower*) { _enemyDeaths[&enemy] = _battle.Time.GameTime(); }));
    // The slots bring their fallen back a moment after the wave's end; they rise from the rubble then.
    _subscriptions.Add(battle.LevelOnFinishWave.Subscribe([this](bool) {
        if (!_battle.Board)
            return;
        // The stored time lies ReturnDelay ahead, so the animation's start is in the future when
        // it is recorded. Towers that are standing get no entry and do not replay the rise.
        const auto rises = [this](const Game::Tower* tower) {
            if (tower && IsShownFallen(*tower))
                _rising[tower] = _battle.Time.GameTime() + ReturnDelay;
        };
        for (const bool bot : {false, true})
            for (const Game::LevelSlot* slot : _battle.Board->GetActualTowers(bot))
                rises(slot->GetTower());
        rises(_battle.Board->RoyalTower());
    }));
}

// A flat rectangle on the ground with half sizes hx and hz. It is dropped whole if one corner
// cannot be projected, which is why large areas have to be passed in pieces.
void WorldView::GroundQuad(Renderer& r, const Engine::Camera& camera, Vec3 c, float hx, float hz,
                           Rgba colour) {
    const auto a = ProjectToLayout(camera, c + Vec3{-hx, 0, -hz});
    const auto b = ProjectToLayout(camera, c + Vec3{hx, 0, -hz});
    const auto d = ProjectToLayout(camera, c + Vec3{hx, 0, hz});
    const auto e = ProjectToLayout(camera, c + Vec3{-hx, 0, hz});
    if (a && b && d && e)
        r.Quad(Xy(*a), Xy(*b), Xy(*d), Xy(*e), colour);
}

// A fan of 32 triangles around the centre. A rim point that cannot be projected removes just the
// two triangles that share it, while a lost centre removes the whole disc.
void WorldView::GroundDisc(Renderer& r, const Engine::Camera& camera, Vec3 c, float radius, Rgba colour) {
    const auto centre = ProjectToLayout(camera, c);
    if (!centre)
        return;
    std::optional<Vec3> prev = ProjectToLayout(camera, c + Vec3{radius, 0, 0});
    for (int i = 1; i <= 32; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 32.0f;
        const auto next = ProjectToLayout(camera, c + Vec3{radius * std::cos(a), 0, radius * std::sin(a)});
        if (prev && next)
            r.Triangle(Xy(*centre), Xy(*prev), Xy(*next), colour);
        prev = next;
    }
}

// Collects the values the static layer is drawn from: the camera, the paths, the slots and the
// royal slot. Whatever DrawGround, DrawPath or DrawSlots comes to depend on must be added here
// too, or a change in it would not change the key and the old picture could stay.
void WorldView::GroundKey(const Engine::Camera& camera) {
    _groundKey.clear();
    const Engine::Pose& pose = camera.WorldPose;
    _groundKey.insert(_groundKey.end(),
                      {pose.Position.X, pose.Position.Y, pose.Position.Z, pose.Rotation.X, pose.Rotation.Y,
                       pose.Rotation.Z, pose.Rotation.W, camera.FieldOfView,
                       camera.Orthographic ? 1.0f : 0.0f, camera.OrthographicSize, camera.NearClip,
                       camera.FarClip, camera.ScreenSize.X, camera.ScreenSize.Y});
    for (const bool bot : {false, true}) {
        const Engine::Path& path = _battle.Board->GetPath(bot);
        // A few points along the path stand for its shape (another board of the same slots).
        for (int i = 0; i <= 8; ++i) {
            const Vec3 p = path.PointAt(path.Length() * static_cast<float>(i) / 8.0f);
            _groundKey.insert(_groundKey.end(), {p.X, p.Y, p.Z});
        }
        for (const Game::LevelSlot* slot : _battle.Board->GetActualTowers(bot)) {
            const Vec3 at = slot->Position();
            _groundKey.insert(_groundKey.end(), {at.X, at.Y, at.Z, static_cast<float>(LookOf(*slot)),
                                                 slot->Scale(), slot->DefaultScale(), slot->MarkerAlpha()});
        }
    }
    const Vec3 royal = _battle.Board->GetRoyalTowerSlot().Position();
    _groundKey.insert(_groundKey.end(), {royal.X, royal.Y, royal.Z});
}

void WorldView::DrawGround(Renderer& r, const Engine::Camera& camera) {
    // Bands across the board, each cut into a few pieces so the perspective stays right and the
    // pieces behind the camera drop out; alternate bands are shaded like mown grass.
    // Wide enough to reach the sides of a wide window.
    for (int iz = -20; iz < 24; ++iz)
        for (int ix = -32; ix < 32; ix += 4)
            GroundQuad(r, camera, {static_cast<float>(ix) + 2.0f, 0, static_cast<float>(iz) + 0.5f}, 2.0f,
                       0.5f, (iz & 1) ? GrassA : GrassB);
}

// Draws the path as a ribbon of short quads, each set square to its own piece of the path. A path
// without length has no direction, so it draws nothing.
void WorldView::DrawPath(Renderer& r, const Engine::Camera& camera, bool bot) {
    const Engine::Path& path = _battle.Board->GetPath(bot);
    const float length = path.Length();
    if (length <= 0.0f)
        return;
    const float step = 0.5f;
    const auto ribbon = [&](float halfWidth, Rgba colour) {
        Vec3 prev = path.PointAt(0.0f);
        // Running one step past the end and clamping brings in the last, shorter piece: for a
        // length of 1.2 the ends are 0.5, 1.0 and then 1.5 cut to 1.2.
        for (float d = step; d < length + step; d += step) {
            const Vec3 next = path.PointAt(std::min(d, length));
            const Vec3 dir = next - prev;
            const float len = std::sqrt(dir.X * dir.X + dir.Z * dir.Z);
            // Two points that nearly coincide would divide by a length close to zero.
            if (len > 1e-4f) {
                const Vec3 n{-dir.Z / len * halfWidth, 0.005f, dir.X / len * halfWidth};
                const auto a = ProjectToLayout(camera, prev + n), b = ProjectToLayout(camera, next + n);
                const auto c = ProjectToLayout(camera, next - n * 1.0f),
                           e = ProjectToLayout(camera, prev - n);
                if (a && b && c && e)
                    r.Quad(Xy(*a), Xy(*b), Xy(*c), Xy(*e), colour);
            }
            prev = next;
        }
    };
    // The wide edge goes down first and the narrower path covers its middle, leaving a border 0.08
    // wide on each side.
    ribbon(0.5f, PathEdge);
    ribbon(0.42f, PathColour);
}

// Runs inside the static layer, so a slot's look, scale and marker alpha reach the screen through
// the values GroundKey stores for them.
void WorldView::DrawSlots(Renderer& r, const Engine::Camera& camera) {
    for (const bool bot : {false, true}) {
        for (const Game::LevelSlot* slot : _battle.Board->GetActualTowers(bot)) {
            const Vec3 at = slot->Position();
            const SlotLook look = LookOf(*slot);
            if (look == SlotLook::Locked) {
                // The extra slot, closed until an upgrade opens it: a dark plate with a cross.
                GroundQuad(r, camera, at, 0.88f, 0.88f, ClosedSlotColour);
                const auto a = ProjectToLayout(camera, at + Vec3{-0.6f, 0.01f, -0.6f});
                const auto b = ProjectToLayout(camera, at + Vec3{0.6f, 0.01f, 0.6f});
                const auto c = ProjectToLayout(camera, at + Vec3{0.6f, 0.01f, -0.6f});
                const auto d = ProjectToLayout(camera, at + Vec3{-0.6f, 0.01f, 0.6f});
                if (a && b && c && d) {
                    // The stroke is 12% of the cross's width on screen, so it thins with distance
                    // as the plate does.
                    const float w = std::abs(b->X - a->X) * 0.12f;
                    r.Line(Xy(*a), Xy(*b), w, ClosedSlotColour.Scaled(1.8f));
                    r.Line(Xy(*c), Xy(*d), w, ClosedSlotColour.Scaled(1.8f));
                }
                continue;
            }
            GroundQuad(r, camera, at, SlotPadHalf, SlotPadHalf, PadColour);
            // The marker follows the slot's scale relative to its resting one: a scale of 3 over a
            // default of 2 gives 1.5, and the outer square's half size becomes 1.2. A default of
            // zero cannot be divided by and counts as unscaled.
            const float scale = slot->DefaultScale() > 0.0f ? slot->Scale() / slot->DefaultScale() : 1.0f;
            const float alpha = slot->MarkerAlpha();
            if (alpha > 0.0f) {
                // Shut for now: the marker in shadow, so the lit slots are where a card goes.
                const Rgba marker = look == SlotLook::Dimmed ? DimmedMarkerColour : SlotMarkerColour;
                GroundQuad(r, camera, at, 0.8f * scale, 0.8f * scale, marker.WithAlpha(alpha));
                GroundQuad(r, camera, at, 0.64f * scale, 0.64f * scale, marker.Scaled(0.9f).WithAlpha(alpha));
                GroundQuad(r, camera, at, 0.52f * scale, 0.52f * scale, marker.WithAlpha(alpha));
            }
        }
    }
    GroundDisc(r, camera, _battle.Board->GetRoyalTowerSlot().Position(), 2.1f, Plaza);
}

// Shows health and attack in a box centred on at.X, which sits on top of that point when above is
// set and hangs below it otherwise. The text follows the figure's unit within 14 to 36: a unit of
// 100 gives 30, a unit of 30 would give 9 and is raised to 14.
void WorldView::DrawBar(Renderer& r, Vec2 at, float unit, int health, int attack, Rgba side, bool above) {
    const float size = std::clamp(unit * 0.3f, 14.0f, 36.0f);
    const std::string text =
        std::to_string(std::max(health, 0)) + " | " + std::to_string(std::max(attack, 0));
    const Vec2 box = r.MeasureText(text, size, FontWeight::Bold);
    const float bottom = above ? at.Y : at.Y - box.Y;
    const Engine::Rect back{{at.X - box.X * 0.5f - 6, bottom}, {at.X + box.X * 0.5f + 6, bottom + box.Y}};
    r.FillRect(back, Rgba{20, 20, 25, 180});
    r.FillRect({{back.Min.X, back.Min.Y}, {back.Max.X, back.Min.Y + 3}}, side);
    r.Text(text, {at.X, bottom + box.Y * 0.5f}, size, Rgba{255, 255, 255, 255}, {0.5f, 0.5f},
           FontWeight::Bold);
}

// Draws a tower's level, health and attack, and returns the rectangle its contents take up, which
// is empty when the plate is too faint to draw. When an overlay exists for the tower, the numbers
// it is currently showing and its alpha take precedence over the tower's own state.
Engine::Rect WorldView::DrawPlate(Renderer& r, const Engine::Rect& plate, const Game::Tower& tower, Rgba side,
                                  float alpha) {
    const Game::UI::TowerUI* ui = Overlays ? Overlays->Find(tower) : nullptr;
    const Game::TowerPanelState& panel = tower.Panel();
    // Stood up again at a won match's end: its full health, as a won wave would bring it back.
    const int health = ui ? ui->HealthShown() : tower.IsAlive() ? tower.Health() : tower.FullBaseHealth();
    const int attack = ui ? ui->AttackShown() : tower.Attack();
    const bool max = ui ? ui->IsMaxLevelSetted() : panel.IsMaxLevel;
    // With an overlay whose level bar is hidden the bar is drawn full; without one the panel's
    // progress is used, or a full bar at the top level.
    const float fill = ui ? (ui->LevelBarShown() ? ui->LevelFill() : 1.0f) : (max ? 1.0f : panel.Progress);
    if (ui)
        alpha *= ui->Alpha();
    if (alpha <= 0.01f)
        return {};
    const float h = plate.Height();
    r.FillRect(plate, Rgba{18, 20, 28, 215}.WithAlpha(alpha));
    // The experience bar along the plate's foot, full and gold at the top level.
    const float barH = std::max(h * 0.12f, 2.0f);
    r.FillRect({plate.Min, {plate.Max.X, plate.Min.Y + barH}}, Rgba{40, 44, 56, 255}.WithAlpha(alpha));
    r.FillRect({plate.Min, {plate.Min.X + plate.Width() * std::clamp(fill, 0.0f, 1.0f), plate.Min.Y + barH}},
               (max ? Gold : Rgba{120, 200, 255, 255}).WithAlpha(alpha));
    const Engine::Rect body{{plate.Min.X, plate.Min.Y + barH}, plate.Max};
    const float bh = body.Height();
    // Level badge in the side's colour, then the heart and its number, the sword and its number.
    const std::string level = std::to_string(std::max(panel.Level, 0) + 1);
    // Large numbers in the short form (1.5k), so a plate stays readable at any value.
    const std::string hp = Engine::FormatShort(std::max(health, 0));
    const std::string atk = Engine::FormatShort(std::max(attack, 0));
    // A first guess from the plate's height. Each of up to eight passes below that still finds the
    // row too wide cuts it by at least 7%, because a smaller cut might round to the same font size
    // and change nothing.
    float size = bh * 0.78f;
    const float pad = bh * 0.12f;
    // Must match the layout further down. The 6.2 pads are the badge's 2, the gap of 1.5 after it,
    // 0.6 behind the first icon, 1.5 after the health and 0.6 behind the second icon: change one
    // there and this sum has to follow, or the row is no longer centred and may overrun the plate.
    const auto widthAt = [&](float s) {
        return r.MeasureText(level, s, FontWeight::Bold).X + r.MeasureText(hp, s, FontWeight::Bold).X +
               r.MeasureText(atk, s, FontWeight::Bold).X + 2.0f * std::min(s, bh * 0.8f) + pad * 6.2f;
    };
    // The numbers shrink to fit the plate rather than run over into the next one; the fonts' whole
    // pixel sizes do not scale evenly, so measure again.
    for (int i = 0; i < 8; ++i)
        if (const float need = widthAt(size); need > plate.Width() * 0.98f)
            size *= std::min(plate.Width() * 0.97f / need, 0.93f);
    const float iconSize = std::min(size, bh * 0.8f);
    const float cy = body.Center().Y;
    const float badgeW = r.MeasureText(level, size, FontWeight::Bold).X + pad * 2.0f;
    const float total = widthAt(size);
    float x = body.Center().X - total * 0.5f;
    const Engine::Rect badge{{x, body.Min.Y + bh * 0.08f}, {x + badgeW, body.Max.Y - bh * 0.08f}};
    r.FillRect(badge, (max ? Gold.Scaled(0.7f) : side.Scaled(0.75f)).WithAlpha(alpha));
    r.Text(level, badge.Center(), size, White.WithAlpha(alpha), {0.5f, 0.5f}, FontWeight::Bold);
    x = badge.Max.X + pad * 1.5f;
    // Moves x along as it draws, so the order of the two calls is the order on the plate. If the
    // icon's image cannot be drawn, a plain circle takes its place.
    const auto stat = [&](const char* icon, const std::string& text, Rgba fallback) {
        const Engine::Rect box{{x, cy - iconSize * 0.5f}, {x + iconSize, cy + iconSize * 0.5f}};
        if (!r.Image(icon, box, White.WithAlpha(alpha)))
            r.Circle(box.Center(), iconSize * 0.4f, fallback.WithAlpha(alpha));
        x = box.Max.X + pad * 0.6f;
        r.Text(text, {x, cy}, size, White.WithAlpha(alpha), {0.0f, 0.5f}, FontWeight::Bold);
        x += r.MeasureText(text, size, FontWeight::Bold).X + pad * 1.5f;
    };
    stat("icon_health", hp, Rgba{225, 60, 70, 255});
    stat("icon_attack", atk, Rgba{200, 210, 230, 255});
    // The last stat left x one gap beyond its text; taking off pad * 1.5 ends the rectangle at the
    // text itself.
    return {{badge.Min.X, cy - std::max(size, iconSize) * 0.5f},
            {x - pad * 1.5f, cy + std::max(size, iconSize) * 0.5f}};
}

// Coordinates are in the pen's figure units, so the damage scales, leans and fades with the tower
// drawn by the same pen. It must come after DrawTower to lie on top of the wall.
void WorldView::DrawRoyalDamage(ShapePen& pen, int livesLost) {
    // A crack down the wall for every life lost, and the crown broken from the first one on.
    const Rgba crack{50, 45, 42, 255};
    static constexpr float Cracks[][2] = {{-0.55f, 2.3f}, {0.45f, 2.2f}, {-0.1f, 1.9f}, {0.75f, 1.5f}};
    // The table has four cracks, so further lost lives add no more. Two lost lives draw the first
    // two rows, and the crown damage below as well.
    for (int i = 0; i < std::min(livesLost, 4); ++i) {
        const float x = Cracks[i][0], top = Cracks[i][1];
        pen.Line(x, top, x + 0.15f, top - 0.45f, 0.06f, crack);
        pen.Line(x + 0.15f, top - 0.45f, x - 0.05f, top - 0.9f, 0.05f, crack);
        pen.Line(x - 0.05f, top - 0.9f, x + 0.1f, top - 1.25f, 0.04f, crack);
    }
    if (livesLost <= 0)
        return;
    pen.Line(0.05f, 3.35f, -0.08f, 3.05f, 0.07f, crack);
    pen.Line(-0.08f, 3.05f, 0.1f, 2.75f, 0.07f, crack);
    // The crown's broken point lies at the tower's foot.
    pen.Poly({{1.55f, 0.0f}, {1.95f, 0.0f}, {1.75f, 0.32f}}, Gold.Scaled(0.85f));
}

// Draws one tower as standing, rising, toppling or rubble, and cleans up its entries in _fallen
// and _rising on the way. A standing tower's plate is queued rather than drawn here, since a
// nearer figure drawn later would cover it. A fallen tower queues none.
void WorldView::DrawTowerFigure(Renderer& r, const Engine::Camera& camera, const Game::Tower& tower,
                                bool royal, float spacing) {
    const Vec3 at = tower.Position();
    const Rgba side = royal ? Rgba{235, 190, 50, 255} : tower.IsBotTower() ? BotSide : PlayerSide;
    const Game::TowerTypes type = royal ? Game::TowerTypes::RoyalTower : tower.Type();
    Vec2 foot;
    float unit = 0.0f;
    std::optional<Engine::Rect> plate;
    std::optional<TowerPlacement> placed;
    if (royal) {
        const auto f = ProjectToLayout(camera, at);
        const auto up = ProjectToLayout(camera, at + Vec3{0, 1, 0});
        if (!f || !up)
            return;
        foot = Xy(*f);
        unit = (Xy(*up) - Xy(*f)).Length() * 1.2f;
    } else {
        placed = PlaceOnSlot(camera, at, spacing, type);
        if (!placed)
            return;
        foot = placed->Foot;
        unit = placed->Unit;
        plate = placed->Plate;
    }
    // A life that is false is lost, so {true, false, false} gives 2. Ordinary towers, and a battle
    // without a level, give 0.
    const int livesLost = royal && _battle.Level
                              ? static_cast<int>(std::count(_battle.Level->GetLifes().begin(),
                                                            _battle.Level->GetLifes().end(), false))
                              : 0;
    const Rgba stone{120, 115, 108, 255};
    // Widens the royal tower's rubble to suit its larger base: the heap reaches from -1.26 to 1.26
    // instead of -0.7 to 0.7.
    const float k = royal ? 1.8f : 1.0f;
    const auto rubbleAt = [&](float alpha) {
        ShapePen rubble(r, foot, unit, 0.0f, alpha);
        rubble.Poly({{-0.7f * k, 0}, {-0.2f * k, 0}, {-0.45f * k, 0.3f * k}}, stone);
        rubble.Poly({{-0.25f * k, 0}, {0.35f * k, 0}, {0.05f * k, 0.42f * k}}, stone.Scaled(0.85f));
        rubble.Poly({{0.25f * k, 0}, {0.7f * k, 0}, {0.5f * k, 0.25f * k}}, stone.Scaled(1.1f));
    };
    if (!IsShownFallen(tower)) {
        // The record goes only once the tower really stands again. IsShownFallen also answers
        // false after a won match, when the tower may still be beaten.
        if (tower.IsActive() && tower.IsAlive())
            _fallen.erase(&tower);
        // Back from the rubble: it grows up out of it while the rubble fades.
        float rise = 1.0f;
        // Until the delayed start is reached the difference is negative and is clamped to 0, so a
        // tower already brought back waits small and faint in full rubble. The entry is erased
        // when the rise is complete.
        if (const auto it = _rising.find(&tower); it != _rising.end()) {
            rise = std::clamp(static_cast<float>(_battle.Time.GameTime() - it->second) / RiseSeconds, 0.0f,
                              1.0f);
            if (rise >= 1.0f)
                _rising.erase(it);
        }
        if (rise < 1.0f)
            rubbleAt(1.0f - rise);
        // Growth is quick at first and then slows: at rise 0.5 grow is 0.75, which gives 0.825 of
        // the full size, while the alpha is 0.7.
        const float grow = 1.0f - (1.0f - rise) * (1.0f - rise);
        ShapePen pen(r, foot, unit * (0.3f + 0.7f * grow), 0.0f, 0.4f + 0.6f * rise);
        DrawTower(pen, type, side, tower.IsHitFlashing());
        if (royal) {
            DrawRoyalDamage(pen, livesLost);
            // The Royal tower's numbers at its foot, on the plaza.
            const Vec2 c = pen.At(0, -0.05f);
            const float h = std::clamp(unit * 0.5f, 36.0f, 60.0f);
            const float w = h * 4.2f;
            // The 0 at the end means that this plate has no entry in _drawn, so Draw does not
            // store its contents' rectangle.
            _plates.push_back({{{c.X - w * 0.5f, c.Y - h}, {c.X + w * 0.5f, c.Y}}, &tower, side, rise, 0});
        } else if (plate) {
            _drawn.push_back({&tower, placed->Cell, *plate, placed->Figure, {}});
            // The size is taken after the push, so it is the new entry's index plus one; that
            // leaves 0 free to mean none.
            _plates.push_back({*plate, &tower, side, rise, _drawn.size()});
        }
        return;
    }
    // Fallen: it topples away from its path, fades, and rubble stays until the wave's return.
    const auto it = _fallen.find(&tower);
    // A beaten tower without a recorded time counts as fallen long ago: both animations are past
    // their end and just the rubble is drawn.
    const float since = it == _fallen.end() ? 1e6f : static_cast<float>(_battle.Time.GameTime() - it->second);
    const float topple = std::clamp(since / FallSeconds, 0.0f, 1.0f);
    // Fading starts when the fall has finished, so the tower hits the ground at full strength.
    const float fade = 1.0f - std::clamp((since - FallSeconds) / FadeSeconds, 0.0f, 1.0f);
    const float direction = royal ? 1.0f : (at.X < 0 ? 1.0f : -1.0f);
    if (fade > 0.0f) {
        // Squaring makes the fall speed up: halfway through its time the lean is 0.35 of a final
        // 1.4.
        ShapePen pen(r, foot, unit, direction * topple * topple * 1.4f, fade);
        DrawTower(pen, type, side, false);
        if (royal)
            DrawRoyalDamage(pen, livesLost);
    }
    // The rubble starts at half strength and reaches full strength as the tower fades out.
    rubbleAt(1.0f - fade * 0.5f);
}

// True as well during the delay before the rise, if the tower already counts as standing. The time
// is checked here because an entry is erased only when the tower is drawn, so one that has run out
// may still be in the map.
bool WorldView::IsRising(const Game::Tower& tower) const {
    const auto it = _rising.find(&tower);
    return it != _rising.end() && !IsShownFallen(tower) &&
           _battle.Time.GameTime() - it->second < static_cast<double>(RiseSeconds);
}

// The order of the tests matters: a living, active tower is standing whatever _fallen still says,
// and a won match shows towers as standing even when they were beaten. After that, either a
// recorded fall or having no life left counts as fallen.
bool WorldView::IsShownFallen(const Game::Tower& tower) const {
    if (tower.IsActive() && tower.IsAlive())
        return false;
    if (_battle.IsGameOver() && _battle.Result() == Game::GameOverType::Win)
        return false;
    // Out of play but never beaten (taken off the board, not yet shown): nothing to topple.
    return _fallen.contains(&tower) || !tower.IsAlive();
}

// Draws an active enemy and queues its numbers while it lives. A dead one fades over half a second
// and leans as it does: 0.2 seconds after its death the alpha is 0.6 and the lean 0.36.
void WorldView::DrawEnemyFigure(Renderer& r, const Engine::Camera& camera, const Game::Enemy& enemy,
                                bool bot) {
    if (!enemy.IsActive())
        return;
    float alpha = 1.0f;
    if (enemy.IsDead()) {
        const auto it = _enemyDeaths.find(&enemy);
        // No recorded time counts as a death long ago, so the enemy is not drawn at all.
        const float since =
            it == _enemyDeaths.end() ? 1e6f : static_cast<float>(_battle.Time.GameTime() - it->second);
        alpha = 1.0f - since / EnemyFadeSeconds;
        if (alpha <= 0.0f)
            return;
    }
    const Vec3 at = enemy.Position();
    const auto foot = ProjectToLayout(camera, at);
    const auto up = ProjectToLayout(camera, at + Vec3{0, 1, 0});
    if (!foot || !up)
        return;
    const bool boss = enemy.Config().Type == Game::EnemyTypes::Boss || enemy.Config().Prefab.IsBossEnemy;
    const float unit = (Xy(*up) - Xy(*foot)).Length() * 1.3f;
    const float figure = unit * (boss ? 1.5f : 1.0f);
    const Rgba side = bot ? BotSide : PlayerSide;
    // The flash shows on odd counts, so a count running down blinks on and off.
    const bool flash = enemy.View().HitFlashCount % 2 == 1;
    // A fighting enemy leans into its blow; a dying one sinks.
    const float lean = enemy.IsDead() ? (1.0f - alpha) * 0.9f : 0.0f;
    ShapePen pen(r, Xy(*foot), figure, lean, alpha);
    DrawEnemy(pen, enemy.Config().EnemyKey(), boss, side, flash);
    if (!enemy.IsDead() && DrawEnemyNumbers)
        _bars.push_back({{foot->X, foot->Y + EnemyHeight(enemy.Config().EnemyKey(), boss) * unit + 6},
                         unit,
                         enemy.Health(),
                         enemy.Attack(),
                         side,
                         true});
}

// Paints one frame in layers: static ground, figures by depth, plates, then bars. Without a board
// there is nothing to place and it returns at once.
void WorldView::Draw(Renderer& r, const Engine::Camera& camera) {
    if (!_battle.Board)
        return;
    GroundKey(camera);
    // The ground passes run when the renderer asks for the layer to be filled for this key. They
    // paint over each other, so their order counts: grass, both paths, then the slots.
    // EndStaticLayer is called in both cases.
    if (r.BeginStaticLayer(_groundKey)) {
        DrawGround(r, camera);
        DrawPath(r, camera, false);
        DrawPath(r, camera, true);
        DrawSlots(r, camera);
    }
    r.EndStaticLayer();

    // The drawing is put off until the depths are sorted. The calls hold references to this
    // frame's renderer and camera, so they must not be kept after Draw returns; loop variables are
    // captured by value because they are gone by then.
    struct Figure {
        float Depth;
        std::function<void()> Draw;
    };
    std::vector<Figure> figures;
    // A figure that cannot be projected gets -1 and is left out by the depth test in the drawing
    // loop.
    const auto depthOf = [&](Vec3 at) {
        const auto s = ProjectToLayout(camera, at);
        return s ? s->Z : -1.0f;
    };
    for (const bool bot : {false, true}) {
        const float spacing = RowSpacing(*_battle.Board, bot);
        for (const Game::LevelSlot* slot : _battle.Board->GetActualTowers(bot))
            if (const Game::Tower* tower = slot->GetTower())
                figures.push_back({depthOf(tower->Position()), [&, tower, spacing] {
                                       DrawTowerFigure(r, camera, *tower, false, spacing);
                                   }});
    }
    if (const Game::Tower* royal = _battle.Board->RoyalTower())
        figures.push_back(
            {depthOf(royal->Position()), [&, royal] { DrawTowerFigure(r, camera, *royal, true, 0.0f); }});
    if (_battle.Fight)
        for (const bool bot : {false, true})
            for (const Game::Enemy* enemy : _battle.Fight->SpawnedEnemies(bot))
                figures.push_back({depthOf(enemy->Position()),
                                   [&, enemy, bot] { DrawEnemyFigure(r, camera, *enemy, bot); }});
    // Far figures come first so that nearer ones cover them. The stable sort keeps figures of
    // equal depth in the order they were added, so they do not swap places from frame to frame.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure& a, const Figure& b) { return a.Depth > b.Depth; });
    // Emptied before the figures run, because drawing them fills all three lists; what they hold
    // afterwards belongs to this frame alone.
    _bars.clear();
    _plates.clear();
    _drawn.clear();
    for (const Figure& f : figures)
        if (f.Depth > 0.0f)
            f.Draw();
    for (const Plate& p : _plates) {
        const Engine::Rect content = DrawPlate(r, p.Rect, *p.Tower, p.Side, p.Alpha);
        // Turns the stored index plus one back into an index; _drawn must not be reordered between
        // the figures and this loop.
        if (p.Drawn > 0)
            _drawn[p.Drawn - 1].Content = content;
    }
    for (const Bar& b : _bars)
        DrawBar(r, b.At, b.Unit, b.Health, b.Attack, b.Side, b.Above);
    // Dead enemies of earlier waves are gone from the fight system; forget their records.
    if (_enemyDeaths.size() > 256)
        _enemyDeaths.clear();
}

} // namespace App
