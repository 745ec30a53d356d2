#include "app/WorldView.h"

#include "app/Art.h"
#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/TowerSettingsSO.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace App {

using Engine::Vec2;
using Engine::Vec3;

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

const Rgba GrassA{96, 150, 78, 255};
const Rgba GrassB{88, 141, 72, 255};
const Rgba PathColour{196, 170, 120, 255};
const Rgba PathEdge{160, 132, 90, 255};
const Rgba PadColour{70, 100, 60, 255};
const Rgba Plaza{150, 145, 135, 255};

constexpr float EnemyFadeSeconds = 0.5f;

} // namespace

WorldView::WorldView(Game::Battle& battle) : _battle(battle) {
    auto& events = battle.Events;
    _subscriptions.Add(events.TowerOnDeath.Subscribe(
        [this](Game::Tower& tower, Game::CombatCharacter*) { _fallen[&tower] = _battle.Time.GameTime(); }));
    _subscriptions.Add(events.EnemyOnDeath.Subscribe(
        [this](Game::Enemy& enemy, Game::Tower*) { _enemyDeaths[&enemy] = _battle.Time.GameTime(); }));
}

void WorldView::GroundQuad(Renderer& r, const Engine::Camera& camera, Vec3 c, float hx, float hz,
                           Rgba colour) {
    const auto a = ProjectToLayout(camera, c + Vec3{-hx, 0, -hz});
    const auto b = ProjectToLayout(camera, c + Vec3{hx, 0, -hz});
    const auto d = ProjectToLayout(camera, c + Vec3{hx, 0, hz});
    const auto e = ProjectToLayout(camera, c + Vec3{-hx, 0, hz});
    if (a && b && d && e)
        r.Quad(Xy(*a), Xy(*b), Xy(*d), Xy(*e), colour);
}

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
            _groundKey.insert(_groundKey.end(), {at.X, at.Y, at.Z, slot->IsOpen() ? 1.0f : 0.0f,
                                                 slot->Scale(), slot->DefaultScale(), slot->MarkerAlpha()});
        }
    }
    const Vec3 royal = _battle.Board->GetRoyalTowerSlot().Position();
    _groundKey.insert(_groundKey.end(), {royal.X, royal.Y, royal.Z});
}

void WorldView::DrawGround(Renderer& r, const Engine::Camera& camera) {
    // Bands across the board, each cut into a few pieces so the perspective stays right and the
    // pieces behind the camera drop out; alternate bands are shaded like mown grass.
    for (int iz = -20; iz < 24; ++iz)
        for (int ix = -8; ix < 8; ix += 4)
            GroundQuad(r, camera, {static_cast<float>(ix) + 2.0f, 0, static_cast<float>(iz) + 0.5f}, 2.0f,
                       0.5f, (iz & 1) ? GrassA : GrassB);
}

void WorldView::DrawPath(Renderer& r, const Engine::Camera& camera, bool bot) {
    const Engine::Path& path = _battle.Board->GetPath(bot);
    const float length = path.Length();
    if (length <= 0.0f)
        return;
    const float step = 0.5f;
    const auto ribbon = [&](float halfWidth, Rgba colour) {
        Vec3 prev = path.PointAt(0.0f);
        for (float d = step; d < length + step; d += step) {
            const Vec3 next = path.PointAt(std::min(d, length));
            const Vec3 dir = next - prev;
            const float len = std::sqrt(dir.X * dir.X + dir.Z * dir.Z);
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
    ribbon(0.5f, PathEdge);
    ribbon(0.42f, PathColour);
}

void WorldView::DrawSlots(Renderer& r, const Engine::Camera& camera) {
    for (const bool bot : {false, true}) {
        for (const Game::LevelSlot* slot : _battle.Board->GetActualTowers(bot)) {
            const Vec3 at = slot->Position();
            if (!slot->IsOpen()) {
                // The extra slot, closed until an upgrade opens it: a dark plate with a cross.
                GroundQuad(r, camera, at, 0.88f, 0.88f, ClosedSlotColour);
                const auto a = ProjectToLayout(camera, at + Vec3{-0.6f, 0.01f, -0.6f});
                const auto b = ProjectToLayout(camera, at + Vec3{0.6f, 0.01f, 0.6f});
                const auto c = ProjectToLayout(camera, at + Vec3{0.6f, 0.01f, -0.6f});
                const auto d = ProjectToLayout(camera, at + Vec3{-0.6f, 0.01f, 0.6f});
                if (a && b && c && d) {
                    const float w = std::abs(b->X - a->X) * 0.12f;
                    r.Line(Xy(*a), Xy(*b), w, ClosedSlotColour.Scaled(1.8f));
                    r.Line(Xy(*c), Xy(*d), w, ClosedSlotColour.Scaled(1.8f));
                }
                continue;
            }
            GroundQuad(r, camera, at, 0.92f, 0.92f, PadColour);
            const float scale = slot->DefaultScale() > 0.0f ? slot->Scale() / slot->DefaultScale() : 1.0f;
            const float alpha = slot->MarkerAlpha();
            if (alpha > 0.0f) {
                GroundQuad(r, camera, at, 0.8f * scale, 0.8f * scale, SlotMarkerColour.WithAlpha(alpha));
                GroundQuad(r, camera, at, 0.64f * scale, 0.64f * scale,
                           SlotMarkerColour.Scaled(0.9f).WithAlpha(alpha));
                GroundQuad(r, camera, at, 0.52f * scale, 0.52f * scale, SlotMarkerColour.WithAlpha(alpha));
            }
        }
    }
    GroundDisc(r, camera, _battle.Board->GetRoyalTowerSlot().Position(), 2.1f, Plaza);
}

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

void WorldView::DrawTowerFigure(Renderer& r, const Engine::Camera& camera, const Game::Tower& tower,
                                bool royal) {
    const Vec3 at = tower.Position();
    const auto foot = ProjectToLayout(camera, at);
    const auto up = ProjectToLayout(camera, at + Vec3{0, 1, 0});
    if (!foot || !up)
        return;
    // Figures stand a little larger than the world's unit, as board pieces do.
    const float unit = (Xy(*up) - Xy(*foot)).Length() * 1.2f;
    const Rgba side = royal ? Rgba{235, 190, 50, 255} : tower.IsBotTower() ? BotSide : PlayerSide;
    const Game::TowerTypes type = royal ? Game::TowerTypes::RoyalTower : tower.Type();
    if (!IsShownFallen(tower)) {
        if (tower.IsActive() && tower.IsAlive())
            _fallen.erase(&tower);
        ShapePen pen(r, Xy(*foot), unit);
        DrawTower(pen, type, side, tower.IsHitFlashing());
        // Stood up again at a won match's end: its full health, as a won wave would bring it back.
        const int health = tower.IsAlive() ? tower.Health() : tower.FullBaseHealth();
        // The numbers sit at the foot, where they hide no figure standing behind.
        _bars.push_back({pen.At(0, -0.05f), unit, health, tower.Attack(), side, false});
        return;
    }
    // Fallen: it topples away from its path, fades, and rubble stays until the wave's return.
    const auto it = _fallen.find(&tower);
    const float since = it == _fallen.end() ? 1e6f : static_cast<float>(_battle.Time.GameTime() - it->second);
    const float topple = std::clamp(since / FallSeconds, 0.0f, 1.0f);
    const float fade = 1.0f - std::clamp((since - FallSeconds) / FadeSeconds, 0.0f, 1.0f);
    const float direction = royal ? 1.0f : (at.X < 0 ? 1.0f : -1.0f);
    if (fade > 0.0f) {
        ShapePen pen(r, Xy(*foot), unit, direction * topple * topple * 1.4f, fade);
        DrawTower(pen, type, side, false);
    }
    ShapePen rubble(r, Xy(*foot), unit, 0.0f, 1.0f - fade * 0.5f);
    const Rgba stone{120, 115, 108, 255};
    const float k = royal ? 1.8f : 1.0f;
    rubble.Poly({{-0.7f * k, 0}, {-0.2f * k, 0}, {-0.45f * k, 0.3f * k}}, stone);
    rubble.Poly({{-0.25f * k, 0}, {0.35f * k, 0}, {0.05f * k, 0.42f * k}}, stone.Scaled(0.85f));
    rubble.Poly({{0.25f * k, 0}, {0.7f * k, 0}, {0.5f * k, 0.25f * k}}, stone.Scaled(1.1f));
}

bool WorldView::IsShownFallen(const Game::Tower& tower) const {
    if (tower.IsActive() && tower.IsAlive())
        return false;
    if (_battle.IsGameOver() && _battle.Result() == Game::GameOverType::Win)
        return false;
    // Out of play but never beaten (taken off the board, not yet shown): nothing to topple.
    return _fallen.contains(&tower) || !tower.IsAlive();
}

void WorldView::DrawEnemyFigure(Renderer& r, const Engine::Camera& camera, const Game::Enemy& enemy,
                                bool bot) {
    if (!enemy.IsActive())
        return;
    float alpha = 1.0f;
    if (enemy.IsDead()) {
        const auto it = _enemyDeaths.find(&enemy);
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

void WorldView::Draw(Renderer& r, const Engine::Camera& camera) {
    if (!_battle.Board)
        return;
    GroundKey(camera);
    if (r.BeginStaticLayer(_groundKey)) {
        DrawGround(r, camera);
        DrawPath(r, camera, false);
        DrawPath(r, camera, true);
        DrawSlots(r, camera);
    }
    r.EndStaticLayer();

    struct Figure {
        float Depth;
        std::function<void()> Draw;
    };
    std::vector<Figure> figures;
    const auto depthOf = [&](Vec3 at) {
        const auto s = ProjectToLayout(camera, at);
        return s ? s->Z : -1.0f;
    };
    for (const bool bot : {false, true})
        for (const Game::LevelSlot* slot : _battle.Board->GetActualTowers(bot))
            if (const Game::Tower* tower = slot->GetTower())
                figures.push_back(
                    {depthOf(tower->Position()), [&, tower] { DrawTowerFigure(r, camera, *tower, false); }});
    if (const Game::Tower* royal = _battle.Board->RoyalTower())
        figures.push_back(
            {depthOf(royal->Position()), [&, royal] { DrawTowerFigure(r, camera, *royal, true); }});
    if (_battle.Fight)
        for (const bool bot : {false, true})
            for (const Game::Enemy* enemy : _battle.Fight->SpawnedEnemies(bot))
                figures.push_back({depthOf(enemy->Position()),
                                   [&, enemy, bot] { DrawEnemyFigure(r, camera, *enemy, bot); }});
    std::stable_sort(figures.begin(), figures.end(),
                     [](const Figure& a, const Figure& b) { return a.Depth > b.Depth; });
    _bars.clear();
    for (const Figure& f : figures)
        if (f.Depth > 0.0f)
            f.Draw();
    for (const Bar& b : _bars)
        DrawBar(r, b.At, b.Unit, b.Health, b.Attack, b.Side, b.Above);
    // Dead enemies of earlier waves are gone from the fight system; forget their records.
    if (_enemyDeaths.size() > 256)
        _enemyDeaths.clear();
}

} // namespace App
