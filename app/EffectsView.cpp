#include "app/EffectsView.h"

#include "app/Art.h"
#include "app/WorldView.h"
#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/SkillSettingsSO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace App {

using Engine::Vec2;
using Engine::Vec3;

namespace {

constexpr float Tau = 6.2831853f;
// Beyond this many live effects the oldest goes first, so a storm of hits stays cheap.
constexpr std::size_t MaxEffects = 256;
// Puffs of one poison cloud along the player's path.
constexpr int CloudPuffs = 7;
// Effects are drawn larger than the figures' own scale so they read on a phone at the board's zoom.
constexpr float FxScale = 1.7f;

// A point of an effect on the layout and the layout size of one world unit there.
struct Spot {
    Vec2 P;
    float Unit = 0.0f;
};

std::optional<Spot> Project(const Engine::Camera& camera, Vec3 world) {
    const auto at = ProjectToLayout(camera, world);
    const auto up = ProjectToLayout(camera, world + Vec3{0, 1, 0});
    if (!at || !up)
        return std::nullopt;
    const Vec2 p{at->X, at->Y};
    return Spot{p, (Vec2{up->X, up->Y} - p).Length() * FxScale};
}

// A stable pseudo-random number in [0, 1) for the i-th part of an effect, so it looks the same on
// every frame without keeping per-part state.
float Hash(std::uint32_t seed, int i) {
    std::uint32_t x = seed * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u + 1u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

float EaseOut(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}

// A ring in the screen plane, as short line segments.
void Ring(Renderer& r, Vec2 c, float radiusX, float radiusY, float width, Rgba colour, int segments = 24) {
    Vec2 prev{c.X + radiusX, c.Y};
    for (int i = 1; i <= segments; ++i) {
        const float a = Tau * static_cast<float>(i) / static_cast<float>(segments);
        const Vec2 next{c.X + radiusX * std::cos(a), c.Y + radiusY * std::sin(a)};
        r.Line(prev, next, width, colour);
        prev = next;
    }
}

// A bright stroke over a darker, wider one, so it reads on grass, path and sky alike.
void OutlinedLine(Renderer& r, Vec2 a, Vec2 b, float width, Rgba colour, Rgba outline) {
    r.Line(a, b, width * 1.8f, outline);
    r.Line(a, b, width, colour);
}

// A ring lying on the ground around a world point, seen through the camera.
void GroundRing(Renderer& r, const Engine::Camera& camera, Vec3 c, float radius, float width, Rgba colour) {
    std::optional<Vec3> prev = ProjectToLayout(camera, c + Vec3{radius, 0.02f, 0});
    for (int i = 1; i <= 24; ++i) {
        const float a = Tau * static_cast<float>(i) / 24.0f;
        const auto next =
            ProjectToLayout(camera, c + Vec3{radius * std::cos(a), 0.02f, radius * std::sin(a)});
        if (prev && next)
            r.Line({prev->X, prev->Y}, {next->X, next->Y}, width, colour);
        prev = next;
    }
}

// A chevron pointing up, centred on c, `w` wide.
void Chevron(Renderer& r, Vec2 c, float w, float thickness, Rgba colour) {
    const Vec2 tip{c.X, c.Y + w * 0.35f};
    r.Line({c.X - w * 0.5f, c.Y - w * 0.15f}, tip, thickness, colour);
    r.Line(tip, {c.X + w * 0.5f, c.Y - w * 0.15f}, thickness, colour);
}

void Diamond(Renderer& r, Vec2 c, float size, Rgba colour) {
    r.Quad({c.X, c.Y + size}, {c.X + size * 0.7f, c.Y}, {c.X, c.Y - size}, {c.X - size * 0.7f, c.Y}, colour);
}

const Rgba Slash{255, 250, 235, 255};
const Rgba Spark{255, 235, 120, 255};
const Rgba Acid{190, 240, 60, 255};
const Rgba Blow{255, 120, 40, 255};
const Rgba Stone{150, 140, 130, 255};
const Rgba Dust{200, 195, 185, 255};
const Rgba Gold{255, 210, 60, 255};
const Rgba MergeBlue{120, 220, 255, 255};
const Rgba HydraGreen{150, 255, 140, 255};
const Rgba Light{255, 245, 180, 255};
const Rgba Poison{175, 230, 50, 255};
const Rgba Fire{255, 150, 30, 255};

// Where a piece thrown from `from` at (vx, vy) world units a second is after `time` seconds,
// pulled down at `gravity`.
Vec2 Thrown(Vec2 from, float vx, float vy, float gravity, float time, float unit) {
    return from + Vec2{vx * time, vy * time - gravity * time * time} * unit;
}

// The progress of the i-th of the waves that follow each other through an effect (0.15 apart, each
// 0.7 of it long), or nothing while that wave has not started or is over.
std::optional<float> Wave(float t, int i) {
    const float local = std::clamp((t - 0.15f * static_cast<float>(i)) / 0.7f, 0.0f, 1.0f);
    if (local <= 0.0f || local >= 1.0f)
        return std::nullopt;
    return local;
}

// One effect on one frame, as its drawer sees it.
struct FxFrame {
    Renderer& R;
    const Engine::Camera& Camera;
    const Effect& E;
    // From 0 at the start to 1 at the end, on game time.
    float T;
    // Full strength for most of the effect, gone at its end.
    float Fade;
    // Game seconds the effect plays.
    float Duration;
};

// The effect's point `height` world units above its spot.
std::optional<Spot> Above(const FxFrame& f, float height) {
    return Project(f.Camera, f.E.At + Vec3{0, height, 0});
}

void DrawEnemyHit(const FxFrame& f) {
    // Three parallel slash marks that cut in fast, then fade.
    const auto s = Above(f, 0.9f);
    if (!s)
        return;
    const float u = s->Unit, len = u * 0.9f * std::min(1.0f, f.T * 3.0f);
    const float a = 0.6f + Hash(f.E.Seed, 0) * 0.5f;
    const Vec2 d{std::cos(a), std::sin(a)}, n{-d.Y, d.X};
    for (int i = -1; i <= 1; ++i) {
        const Vec2 c = s->P + n * (static_cast<float>(i) * u * 0.22f);
        OutlinedLine(f.R, c - d * (len * 0.5f), c + d * (len * 0.5f), u * 0.07f, Slash.WithAlpha(f.Fade),
                     Rgba{150, 20, 20, 255}.WithAlpha(f.Fade));
    }
}

void DrawAcidHit(const FxFrame& f) {
    // Green bubbles rising and swelling.
    const auto s = Above(f, 0.6f);
    if (!s)
        return;
    const float t = f.T;
    const std::uint32_t seed = f.E.Seed;
    for (int i = 0; i < 6; ++i) {
        const float x = (Hash(seed, i) - 0.5f) * 0.9f;
        const float y = t * (0.7f + Hash(seed, i + 10) * 0.8f) + Hash(seed, i + 20) * 0.3f;
        const float radius = (0.06f + 0.08f * Hash(seed, i + 30)) * (0.6f + t);
        const Vec2 c = s->P + Vec2{x + 0.08f * std::sin(t * 12.0f + static_cast<float>(i)), y} * s->Unit;
        f.R.Circle(c, radius * 1.3f * s->Unit, Rgba{40, 90, 10, 255}.WithAlpha(f.Fade), 12);
        f.R.Circle(c, radius * s->Unit, Acid.WithAlpha(f.Fade), 12);
        f.R.Circle(c + Vec2{-radius * 0.35f, radius * 0.35f} * s->Unit, radius * 0.3f * s->Unit,
                   Rgba{230, 255, 210, 255}.WithAlpha(f.Fade), 8);
    }
}

void DrawTowerHit(const FxFrame& f) {
    // A burst of rays with stone chips thrown out.
    const auto s = Above(f, 1.1f);
    if (!s)
        return;
    const float u = s->Unit, t = f.T;
    const std::uint32_t seed = f.E.Seed;
    for (int i = 0; i < 8; ++i) {
        const float a = Tau * (static_cast<float>(i) + Hash(seed, i) * 0.4f) / 8.0f;
        const Vec2 d{std::cos(a), std::sin(a)};
        const float r0 = u * (0.15f + 0.45f * t), r1 = u * (0.4f + 0.5f * EaseOut(t));
        OutlinedLine(f.R, s->P + d * r0, s->P + d * r1, u * 0.08f, Blow.WithAlpha(f.Fade),
                     Rgba{90, 30, 0, 255}.WithAlpha(f.Fade));
    }
    const float time = t * f.Duration;
    for (int i = 0; i < 3; ++i) {
        const float vx = (Hash(seed, i + 8) - 0.5f) * 2.4f, vy = 1.0f + Hash(seed, i + 12);
        const Vec2 c = Thrown(s->P, vx, vy, 4.0f, time, u);
        const float h = u * 0.06f;
        f.R.Quad(c + Vec2{-h, -h}, c + Vec2{h, -h}, c + Vec2{h, h}, c + Vec2{-h, h}, Stone.WithAlpha(f.Fade));
    }
}

void DrawClash(const FxFrame& f) {
    // Crossed sparks where the blows meet, turning as they grow.
    const auto s = Above(f, 0.6f);
    if (!s)
        return;
    const float size = s->Unit * (0.25f + 0.35f * f.T);
    for (int i = 0; i < 4; ++i) {
        const float a = 0.785398f * static_cast<float>(i * 2) + f.T * 0.8f;
        const Vec2 d{std::cos(a) * size, std::sin(a) * size};
        OutlinedLine(f.R, s->P - d, s->P + d, s->Unit * 0.06f, Spark.WithAlpha(f.Fade),
                     Rgba{120, 70, 0, 255}.WithAlpha(f.Fade));
    }
}

// A puff of dust and pieces thrown up that fall back: an enemy's small grey shards, or a tower's
// bigger burst and bricks.
void DrawDeath(const FxFrame& f, bool tower) {
    const auto s = Above(f, tower ? 0.8f : 0.6f);
    if (!s)
        return;
    const float u = s->Unit, scale = tower ? 1.4f : 1.0f, t = f.T;
    const std::uint32_t seed = f.E.Seed;
    for (int i = 0; i < 5; ++i) {
        const float a = Tau * (static_cast<float>(i) + Hash(seed, i)) / 5.0f;
        const float dist = u * scale * 0.45f * EaseOut(t);
        const Vec2 c = s->P + Vec2{std::cos(a), std::sin(a) * 0.6f} * dist;
        f.R.Circle(c, u * scale * (0.18f + 0.2f * t), Dust.WithAlpha(0.7f * f.Fade), 14);
    }
    const float time = t * f.Duration;
    for (int i = 0; i < 6; ++i) {
        const float vx = (Hash(seed, i + 10) - 0.5f) * 3.0f * scale;
        const float vy = (1.5f + 1.5f * Hash(seed, i + 20)) * scale;
        const Vec2 c = Thrown(s->P, vx, vy, 9.0f, time, u);
        const float spin = time * (6.0f + 6.0f * Hash(seed, i + 30));
        const float h = u * (tower ? 0.1f : 0.07f);
        const Vec2 d{std::cos(spin) * h, std::sin(spin) * h}, n{-d.Y, d.X};
        const Rgba colour = tower ? Rgba{170, 120, 90, 255} : Rgba{110, 100, 95, 255};
        if (tower)
            f.R.Quad(c - d - n * 0.6f, c + d - n * 0.6f, c + d + n * 0.6f, c - d + n * 0.6f,
                     colour.WithAlpha(f.Fade));
        else
            f.R.Triangle(c + d, c + n, c - d - n, colour.WithAlpha(f.Fade));
    }
}

void DrawEnemyDeath(const FxFrame& f) {
    DrawDeath(f, false);
}

void DrawTowerDeath(const FxFrame& f) {
    DrawDeath(f, true);
}

void DrawLevelUp(const FxFrame& f) {
    // Golden chevrons rising one after another over a widening ring on the ground.
    GroundRing(f.R, f.Camera, f.E.At, FxScale * (0.3f + 0.8f * EaseOut(f.T)), 8.0f, Gold.WithAlpha(f.Fade));
    for (int i = 0; i < 3; ++i) {
        const auto local = Wave(f.T, i);
        if (!local)
            continue;
        const auto s = Above(f, 0.8f + 1.6f * *local);
        if (!s)
            continue;
        const float alpha = std::min(1.0f, *local * 5.0f) * (1.0f - *local * *local);
        Chevron(f.R, s->P, s->Unit * 0.8f, s->Unit * 0.2f, Rgba{120, 80, 0, 255}.WithAlpha(alpha));
        Chevron(f.R, s->P, s->Unit * 0.8f, s->Unit * 0.12f, Gold.WithAlpha(alpha));
    }
}

void DrawMerge(const FxFrame& f) {
    // Two diamonds fly together, then the tower flashes.
    const auto s = Above(f, 1.0f);
    if (!s)
        return;
    const float u = s->Unit, t = f.T;
    constexpr float Join = 0.55f;
    if (t < Join) {
        const float k = 1.0f - EaseOut(t / Join);
        for (const float side : {-1.0f, 1.0f})
            Diamond(f.R, s->P + Vec2{side * k * u * 1.3f, k * u * 0.4f}, u * 0.25f, MergeBlue);
        return;
    }
    const float k = (t - Join) / (1.0f - Join);
    f.R.Circle(s->P, u * (0.3f + 0.8f * k), Rgba{255, 255, 255, 255}.WithAlpha(0.8f * (1.0f - k)), 24);
    for (int i = 0; i < 4; ++i) {
        const float a = 0.785398f * static_cast<float>(i * 2);
        const Vec2 d{std::cos(a), std::sin(a)};
        f.R.Line(s->P, s->P + d * (u * (0.5f + 0.9f * k)), u * 0.08f, MergeBlue.WithAlpha(1.0f - k));
    }
}

void DrawGrowingHead(const FxFrame& f) {
    // A serpent head's outline swelling over the Hydra: skull ring, jaw, eyes and horns, drawn
    // twice (dark and wide, then bright) so it reads over the figure.
    const auto s = Project(f.Camera, f.E.At);
    if (!s)
        return;
    const float k = (0.7f + 1.0f * EaseOut(f.T)) * s->Unit;
    const float alpha = std::min(1.0f, f.T * 5.0f) * f.Fade;
    const Vec2 p = s->P;
    Renderer& r = f.R;
    const auto head = [&](float w, Rgba c) {
        Ring(r, p, 0.42f * k, 0.34f * k, w, c, 20);
        r.Line(p + Vec2{-0.3f, -0.25f} * k, p + Vec2{-0.18f, -0.62f} * k, w, c);
        r.Line(p + Vec2{0.3f, -0.25f} * k, p + Vec2{0.18f, -0.62f} * k, w, c);
        r.Line(p + Vec2{-0.18f, -0.62f} * k, p + Vec2{0.18f, -0.62f} * k, w, c);
        r.Line(p + Vec2{-0.25f, 0.28f} * k, p + Vec2{-0.42f, 0.62f} * k, w, c);
        r.Line(p + Vec2{0.25f, 0.28f} * k, p + Vec2{0.42f, 0.62f} * k, w, c);
        r.Circle(p + Vec2{-0.16f, 0.02f} * k, 0.05f * k + w * 0.5f, c, 8);
        r.Circle(p + Vec2{0.16f, 0.02f} * k, 0.05f * k + w * 0.5f, c, 8);
    };
    head(0.16f * s->Unit, Rgba{20, 70, 20, 255}.WithAlpha(alpha));
    head(0.08f * s->Unit, HydraGreen.WithAlpha(alpha));
}

void DrawPrayer(const FxFrame& f) {
    // A beam of light from the Monk to a tower on his right, and a pillar of light on it.
    const Effect& e = f.E;
    const auto from = Project(f.Camera, e.At + Vec3{0, 1.6f, 0});
    const auto to = Project(f.Camera, e.To + Vec3{0, 1.2f, 0});
    const auto sky = Project(f.Camera, e.To + Vec3{0, 4.0f, 0});
    const auto foot = Project(f.Camera, e.To);
    if (!from || !to || !sky || !foot)
        return;
    const float glow = std::sin(3.1415926f * f.T);
    f.R.Circle(from->P, from->Unit * 0.35f, Light.WithAlpha(0.7f * glow), 16);
    if (e.To == e.At)
        return;
    const float reach = std::min(1.0f, f.T * 3.0f);
    const Vec2 end = from->P + (to->P - from->P) * reach;
    f.R.Line(from->P, end, from->Unit * 0.3f, Light.WithAlpha(0.5f * glow));
    f.R.Line(from->P, end, from->Unit * 0.1f, Rgba{255, 255, 255, 255}.WithAlpha(glow));
    const float half = foot->Unit * 0.32f;
    f.R.Quad(foot->P + Vec2{-half, 0}, foot->P + Vec2{half, 0}, sky->P + Vec2{half * 0.6f, 0},
             sky->P + Vec2{-half * 0.6f, 0}, Light.WithAlpha(0.45f * glow));
}

void DrawBlessing(const FxFrame& f) {
    // A halo rising off the Stargazer, gliding over to its left neighbour and settling there.
    const float t = f.T;
    const Vec3 path =
        Engine::Lerp(f.E.At, f.E.To, EaseOut(t)) + Vec3{0, 2.0f + 0.8f * std::sin(3.1415926f * t), 0};
    const auto s = Project(f.Camera, path);
    if (!s)
        return;
    const float alpha = std::min(1.0f, t * 5.0f) * std::min(1.0f, (1.0f - t) * 4.0f);
    Ring(f.R, s->P, 0.5f * s->Unit, 0.16f * s->Unit, 0.16f * s->Unit,
         Rgba{150, 110, 20, 255}.WithAlpha(alpha), 20);
    Ring(f.R, s->P, 0.5f * s->Unit, 0.16f * s->Unit, 0.09f * s->Unit, Light.WithAlpha(alpha), 20);
}

void DrawPoisonCloud(const FxFrame& f) {
    // A swelling cluster of green puffs over the path.
    const auto s = Above(f, 0.7f);
    if (!s)
        return;
    const float t = f.T;
    const std::uint32_t seed = f.E.Seed;
    const float alpha = std::min(1.0f, t * 4.0f) * f.Fade;
    for (int i = 0; i < 4; ++i) {
        const float a = Tau * (static_cast<float>(i) + Hash(seed, i)) / 4.0f;
        const Vec2 c = s->P + Vec2{std::cos(a) * 0.55f, std::sin(a) * 0.3f} * s->Unit;
        f.R.Circle(c, s->Unit * (0.35f + 0.45f * EaseOut(t)), Poison.WithAlpha(0.6f * alpha), 16);
    }
    for (int i = 0; i < 3; ++i) {
        const Vec2 c =
            s->P + Vec2{(Hash(seed, i + 8) - 0.5f) * 1.2f, 0.2f + t * (0.4f + Hash(seed, i + 12))} * s->Unit;
        f.R.Circle(c, s->Unit * 0.09f, Rgba{70, 40, 90, 255}.WithAlpha(alpha), 8);
    }
}

void DrawExplosion(const FxFrame& f) {
    // An orange core and three blast rings following each other out, one on the ground.
    const auto s = Above(f, 1.0f);
    if (!s)
        return;
    const float u = s->Unit, t = f.T;
    f.R.Circle(s->P, u * 0.6f * (1.0f - t), Fire.WithAlpha(f.Fade), 20);
    f.R.Circle(s->P, u * 0.3f * (1.0f - t), Rgba{255, 240, 150, 255}.WithAlpha(f.Fade), 16);
    for (int i = 0; i < 3; ++i) {
        const auto local = Wave(t, i);
        if (!local)
            continue;
        const float radius = u * (0.3f + 1.6f * EaseOut(*local));
        Ring(f.R, s->P, radius, radius, u * 0.14f * (1.0f - *local), Blow.WithAlpha(1.0f - *local), 28);
    }
    GroundRing(f.R, f.Camera, f.E.At, FxScale * (0.4f + 1.2f * EaseOut(t)), 10.0f, Fire.WithAlpha(f.Fade));
}

struct EffectRow {
    EffectKind Kind;
    // Game seconds an effect of the kind plays.
    float Duration;
    void (*Draw)(const FxFrame&);
};

// One row per kind, in the enumeration's order: a kind is looked up by its place.
constexpr std::array<EffectRow, EffectKindTable.Size()> EffectRows{{
    {EffectKind::EnemyHit, 0.3f, DrawEnemyHit},
    {EffectKind::AcidHit, 0.5f, DrawAcidHit},
    {EffectKind::TowerHit, 0.35f, DrawTowerHit},
    {EffectKind::Clash, 0.35f, DrawClash},
    {EffectKind::EnemyDeath, 0.6f, DrawEnemyDeath},
    {EffectKind::TowerDeath, 0.7f, DrawTowerDeath},
    {EffectKind::LevelUp, 0.8f, DrawLevelUp},
    {EffectKind::Merge, 0.6f, DrawMerge},
    {EffectKind::GrowingHead, 0.8f, DrawGrowingHead},
    {EffectKind::Prayer, 0.7f, DrawPrayer},
    {EffectKind::Blessing, 0.8f, DrawBlessing},
    {EffectKind::PoisonCloud, 0.9f, DrawPoisonCloud},
    {EffectKind::Explosion, 0.6f, DrawExplosion},
}};

// A kind without its row leaves a zeroed row (no drawer) or shifts the later ones out of place.
constexpr bool RowsCoverEveryKind() {
    for (std::size_t i = 0; i < EffectRows.size(); ++i) {
        const EffectRow& row = EffectRows[i];
        if (static_cast<std::size_t>(row.Kind) != i || row.Draw == nullptr || !(row.Duration > 0.0f))
            return false;
    }
    return true;
}
static_assert(RowsCoverEveryKind(), "every EffectKind needs its row, in order, with a drawer and a duration");

// The kind's row, or null for a number outside the enumeration.
const EffectRow* RowOf(EffectKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < EffectRows.size() ? &EffectRows[i] : nullptr;
}

} // namespace

float EffectsView::DurationOf(EffectKind kind) {
    const EffectRow* row = RowOf(kind);
    return row ? row->Duration : 0.5f;
}

EffectsView::EffectsView(Game::Battle& battle) : _battle(battle) {
    _effects.reserve(MaxEffects);
    auto& events = battle.Events;
    _subscriptions.Add(events.EnemyOnHit.Subscribe([this](Game::DamageTypes type, Vec3 at, int) {
        Add(type == Game::DamageTypes::Acid ? EffectKind::AcidHit : EffectKind::EnemyHit, at);
    }));
    _subscriptions.Add(events.TowerOnHit.Subscribe([this](Vec3 at, int) { Add(EffectKind::TowerHit, at); }));
    _subscriptions.Add(events.TowerOnSpawnHitFx.Subscribe([this](Vec3 at) { Add(EffectKind::Clash, at); }));
    _subscriptions.Add(events.EnemyOnDeath.Subscribe(
        [this](Game::Enemy& enemy, Game::Tower*) { Add(EffectKind::EnemyDeath, enemy.Position()); }));
    _subscriptions.Add(events.TowerOnDeath.Subscribe([this](Game::Tower& tower, Game::CombatCharacter*) {
        Add(EffectKind::TowerDeath, tower.Position());
    }));
    _subscriptions.Add(events.TowerOnTowerIncreaseLevel.Subscribe(
        [this](Game::Tower& tower, int) { Add(EffectKind::LevelUp, tower.Position()); }));
    _subscriptions.Add(
        events.SkillsSystemOnUseSkill.Subscribe([this](Game::SkillTypes t) { OnUseSkill(t); }));
    if (battle.Skills)
        _subscriptions.Add(battle.Skills->OnPlayExplosionFx.Subscribe(
            [this](Game::Tower& dynamite) { Add(EffectKind::Explosion, dynamite.Position()); }));
    if (battle.Board) {
        _subscriptions.Add(battle.Board->Events().LevelSlotOnSetupComplete.Subscribe(
            [this](const Game::Item&) { OnSetupComplete(); }));
        SnapshotUpgrades();
    }
}

void EffectsView::Add(EffectKind kind, Vec3 at, Vec3 to) {
    if (_effects.size() >= MaxEffects)
        _effects.erase(_effects.begin());
    _effects.push_back({kind, at, to, _battle.Time.GameTime(), _nextSeed++});
}

void EffectsView::OnUseSkill(Game::SkillTypes type) {
    if (!_battle.Skills || !_battle.Board)
        return;
    const Game::SkillSettingsSO* config = _battle.Skills->GetSkillConfig(type);
    if (config == nullptr)
        return;
    const Game::LevelTowersHolder& board = *_battle.Board;
    switch (type) {
    case Game::SkillTypes::GrowingHead:
        for (const Game::Tower* hydra : board.GetTowersOfType(config->TargetTowerType, false))
            Add(EffectKind::GrowingHead, hydra->Position() + Vec3{0, 0.6f * TowerHeight(hydra->Type()), 0});
        break;
    case Game::SkillTypes::Prayer:
        for (const Game::Tower* monk : board.GetTowersOfType(config->TargetTowerType, false)) {
            const auto right = board.GetAllTowersOnSide(*monk, true, false);
            if (right.empty())
                Add(EffectKind::Prayer, monk->Position());
            for (const Game::Tower* tower : right)
                Add(EffectKind::Prayer, monk->Position(), tower->Position());
        }
        break;
    case Game::SkillTypes::Blessing:
        for (const Game::Tower* stargazer : board.GetTowersOfType(config->TargetTowerType, false))
            if (const Game::Tower* left = board.GetNeighbourOnSide(*stargazer, true, false))
                Add(EffectKind::Blessing, stargazer->Position(), left->Position());
        break;
    case Game::SkillTypes::PoisonCloud: {
        // Over the whole walk of the player's path, from the entry to the Royal tower.
        const Engine::Path& path = board.GetPath(false);
        for (int i = 0; i < CloudPuffs; ++i)
            Add(EffectKind::PoisonCloud, path.PointAt(path.Length() * (static_cast<float>(i) + 0.5f) /
                                                      static_cast<float>(CloudPuffs)));
        break;
    }
    case Game::SkillTypes::Explosion:
        // Shown per Dynamite tower from the skill system's blast event.
        break;
    }
}

void EffectsView::OnSetupComplete() {
    // A merge feeds the standing tower, a placement puts a fresh one there: only a tower already
    // seen on its slot whose upgrade count grew was merged into.
    const auto& slots = _battle.Board->GetActualTowers(false);
    const std::size_t n = std::min(slots.size(), _slots.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Game::Tower* tower = slots[i]->GetTower();
        if (tower == nullptr || tower != _slots[i].Tower)
            continue;
        if (tower->UpgradeFxCount() + tower->LevelUpFxCount() > _slots[i].Upgrades)
            Add(EffectKind::Merge, tower->Position());
    }
    SnapshotUpgrades();
}

void EffectsView::SnapshotUpgrades() {
    if (!_battle.Board)
        return;
    const auto& slots = _battle.Board->GetActualTowers(false);
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const Game::Tower* tower = i < slots.size() ? slots[i]->GetTower() : nullptr;
        _slots[i] = {tower, tower ? tower->UpgradeFxCount() + tower->LevelUpFxCount() : 0};
    }
}

float EffectsView::Progress(const Effect& e) const {
    const float age = static_cast<float>(_battle.Time.GameTime() - e.Start);
    return std::clamp(age / DurationOf(e.Kind), 0.0f, 1.0f);
}

void EffectsView::Update() {
    const double now = _battle.Time.GameTime();
    std::erase_if(_effects, [&](const Effect& e) { return now - e.Start >= DurationOf(e.Kind); });
    // Other upgrades (a Professor's experience) happen between drops; a drop compares with these.
    SnapshotUpgrades();
}

void EffectsView::Draw(Renderer& r, const Engine::Camera& camera) {
    Update();
    for (const Effect& e : _effects)
        DrawEffect(r, camera, e, Progress(e));
}

void EffectsView::DrawEffect(Renderer& r, const Engine::Camera& camera, const Effect& e, float t) {
    if (const EffectRow* row = RowOf(e.Kind))
        row->Draw({r, camera, e, t, 1.0f - t * t, row->Duration});
}

} // namespace App
