#include "app/HudView.h"

#include "app/UIView.h"
#include "game/config/SkillSettingsSO.h"
#include "game/ui/hud/BattleHud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

namespace App {

namespace {

using Engine::Rect;
using Engine::Vec2;

const Rgba White{255, 255, 255, 255};

// The letter on each skill's icon, so the five are told apart without their colours.
const char* SkillLetter(Game::SkillTypes type) {
    switch (type) {
    case Game::SkillTypes::GrowingHead:
        return "G";
    case Game::SkillTypes::Prayer:
        return "P";
    case Game::SkillTypes::Blessing:
        return "B";
    case Game::SkillTypes::PoisonCloud:
        return "C";
    case Game::SkillTypes::Explosion:
        return "E";
    }
    return "?";
}

Rgba SkillColour(Game::SkillTypes type) {
    switch (type) {
    case Game::SkillTypes::GrowingHead:
        return {90, 180, 80, 255};
    case Game::SkillTypes::Prayer:
        return {150, 190, 240, 255};
    case Game::SkillTypes::Blessing:
        return {240, 200, 70, 255};
    case Game::SkillTypes::PoisonCloud:
        return {120, 200, 60, 255};
    case Game::SkillTypes::Explosion:
        return {235, 110, 50, 255};
    }
    return White;
}

Rect Inset(const Rect& r, float d) {
    return {{r.Min.X + d, r.Min.Y + d}, {r.Max.X - d, r.Max.Y - d}};
}

void Heart(Renderer& r, Vec2 c, float s, Rgba colour) {
    r.Circle({c.X - s * 0.25f, c.Y + s * 0.12f}, s * 0.28f, colour, 12);
    r.Circle({c.X + s * 0.25f, c.Y + s * 0.12f}, s * 0.28f, colour, 12);
    r.Triangle({c.X - s * 0.52f, c.Y + s * 0.05f}, {c.X + s * 0.52f, c.Y + s * 0.05f}, {c.X, c.Y - s * 0.5f},
               colour);
}

void Sword(Renderer& r, Vec2 c, float s, Rgba colour) {
    r.Line({c.X - s * 0.35f, c.Y - s * 0.35f}, {c.X + s * 0.4f, c.Y + s * 0.4f}, s * 0.16f, colour);
    r.Line({c.X - s * 0.35f, c.Y - s * 0.05f}, {c.X - s * 0.05f, c.Y - s * 0.35f}, s * 0.14f, colour);
    r.Circle({c.X - s * 0.42f, c.Y - s * 0.42f}, s * 0.1f, colour, 8);
}

void EnemyPanel(Renderer& r, const Game::UI::EnemyUI& panel, const Rect& rect, float alpha) {
    r.FillRect(rect, Rgba{15, 15, 22, 210}.WithAlpha(alpha));
    r.FillRect({rect.Min, {rect.Max.X, rect.Min.Y + 3}}, Rgba{230, 230, 240, 255}.WithAlpha(alpha));
    const float h = rect.Height();
    const float half = rect.Width() * 0.5f;
    const float size = h * 0.62f;
    Heart(r, {rect.Min.X + h * 0.42f, rect.Center().Y}, h * 0.55f, Rgba{225, 60, 70, 255}.WithAlpha(alpha));
    r.OutlinedText(panel.HealthText().Text(),
                   {rect.Min.X + h * 0.75f + (half - h * 0.75f) * 0.5f, rect.Center().Y}, size,
                   White.WithAlpha(alpha));
    Sword(r, {rect.Min.X + half + h * 0.45f, rect.Center().Y}, h * 0.6f,
          Rgba{245, 205, 90, 255}.WithAlpha(alpha));
    r.OutlinedText(panel.AttackText().Text(),
                   {rect.Min.X + half + h * 0.85f + (half - h * 0.85f) * 0.5f, rect.Center().Y}, size,
                   White.WithAlpha(alpha));
}

void Counter(Renderer& r, const Engine::UIText& text, const Rect& rect, float alpha) {
    const float scale = text.WorldScale().X;
    if (scale <= 0.01f)
        return;
    // A tower's health and attack gains land side by side: the health ends at its point, the attack
    // starts at its own, so the two never run into each other.
    const Vec2 anchor = text.Name == "AddHealthCounter"   ? Vec2{1.0f, 0.5f}
                        : text.Name == "AddAttackCounter" ? Vec2{0.0f, 0.5f}
                                                          : Vec2{0.5f, 0.5f};
    r.OutlinedText(text.Text(), rect.Center(), text.FontSize * scale,
                   ToRgba(text.Colour, 1.0f).WithAlpha(alpha), anchor);
}

void SkillButton(Renderer& r, const Game::UI::SkillSlot& slot, const Rect& rect, float alpha) {
    const Game::SkillSettingsSO* skill = slot.Skill();
    if (!skill)
        return;
    const bool open = slot.IsOpen();
    const bool ready = slot.IsClickable();
    const Rgba accent = SkillColour(skill->Type);
    // Ready: a bright frame in the skill's colour; reloading: a dim one; closed: grey and faded.
    const Rgba frame = ready ? accent : open ? accent.Scaled(0.5f) : Rgba{70, 70, 78, 255};
    r.FillRect(rect, frame.WithAlpha(alpha));
    r.FillRect(Inset(rect, rect.Width() * 0.06f), Rgba{22, 24, 34, 235}.WithAlpha(alpha));
    if (open) {
        // The charge rises from the bottom; its top edge is drawn bright while it still climbs.
        const Rect mask = slot.Mask().WorldRect();
        if (mask.Height() > 0.5f)
            r.FillRect(mask, accent.Scaled(0.6f).WithAlpha(alpha * 0.8f));
        if (!ready && mask.Height() > 0.5f)
            r.FillRect({{mask.Min.X, mask.Max.Y - 4.0f}, mask.Max}, accent.WithAlpha(alpha));
    }
    // Closed skills fade most; a reloading one stays half lit.
    const float iconAlpha = alpha * (ready ? 1.0f : open ? 0.55f : 0.35f);
    const Rect icon = slot.Icon().WorldRect();
    if (!r.Image(slot.Icon().Sprite, icon, White.WithAlpha(iconAlpha)))
        r.Circle(icon.Center(), icon.Width() * 0.4f, accent.WithAlpha(iconAlpha));
    r.OutlinedText(SkillLetter(skill->Type),
                   {icon.Max.X - icon.Width() * 0.12f, icon.Min.Y + icon.Height() * 0.12f},
                   rect.Height() * 0.3f, White.WithAlpha(iconAlpha));
    if (!open) {
        // A padlock over the icon of a skill no tower has opened yet.
        const Vec2 c{icon.Center().X, icon.Center().Y - icon.Height() * 0.08f};
        const float s = icon.Width() * 0.22f;
        const Rgba lock{200, 200, 210, 255};
        r.Circle({c.X, c.Y + s * 0.55f}, s * 0.6f, lock.WithAlpha(alpha), 16);
        r.Circle({c.X, c.Y + s * 0.55f}, s * 0.36f, Rgba{22, 24, 34, 255}.WithAlpha(alpha), 16);
        r.FillRect({{c.X - s * 0.85f, c.Y - s * 0.7f}, {c.X + s * 0.85f, c.Y + s * 0.45f}},
                   lock.WithAlpha(alpha));
    }
    // The name under the button, shrunk to fit the column and the screen's edge.
    const Rect name = slot.TextEffect().WorldRect();
    const float room = std::min(name.Width(), 2.0f * std::max(name.Center().X - 4.0f, 0.0f));
    float size = std::min(slot.TextEffect().FontSize, name.Height() * 0.8f);
    while (size > 10.0f && r.MeasureText(skill->Name, size).X > room)
        size *= 0.9f;
    r.OutlinedText(skill->Name, name.Center(), size,
                   (open ? White : Rgba{170, 170, 180, 255}).WithAlpha(alpha), {0.5f, 0.5f},
                   FontWeight::Regular);
}

bool IsUnder(const Engine::UIElement* e, const Engine::UIElement* ancestor) {
    for (; e; e = e->Parent())
        if (e == ancestor)
            return true;
    return false;
}

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A crown of the lives row breaking in two along a crack: it shakes as the crack runs down it, then
// the halves tip apart and fall while the spent crown shows through. Points are on the crown's own
// 64 x 64 grid (y down), as its picture is drawn.
using Tri = std::array<Vec2, 3>;
const std::array<Tri, 5> LeftHalf{{{{{6, 50}, {10, 18}, {22, 32}}},
                                   {{{6, 50}, {22, 32}, {22, 50}}},
                                   {{{22, 32}, {32, 10}, {34, 34}}},
                                   {{{22, 32}, {34, 34}, {22, 50}}},
                                   {{{22, 50}, {34, 34}, {32, 50}}}}};
const std::array<Tri, 5> RightHalf{{{{{58, 50}, {54, 18}, {42, 32}}},
                                    {{{58, 50}, {42, 32}, {42, 50}}},
                                    {{{32, 10}, {42, 32}, {34, 34}}},
                                    {{{34, 34}, {42, 32}, {42, 50}}},
                                    {{{34, 34}, {42, 50}, {32, 50}}}}};
const std::array<Vec2, 4> Crack{{{32, 10}, {34, 34}, {32, 50}, {31, 58}}};

void BreakingCrown(Renderer& r, const Rect& rect, float p, float alpha) {
    const float split = 0.2f;
    const float q = std::clamp((p - split) / (1.0f - split), 0.0f, 1.0f);
    // The spent crown comes through as the pieces go.
    if (q > 0.0f && !r.Image(Game::UI::LifesPanel::OffSprite, rect, White.WithAlpha(alpha * Smooth(q))))
        r.FillRect(Inset(rect, rect.Width() * 0.2f), Rgba{90, 90, 96, 255}.WithAlpha(alpha * q));
    // A red flash behind the crown as it cracks, fading while the halves fall.
    const float flash = p < split ? p / split : 1.0f - Smooth(q / 0.5f);
    if (flash > 0.0f)
        r.Circle(rect.Center(), rect.Width() * (0.5f + 0.35f * std::min(p / split, 1.0f)),
                 Rgba{235, 70, 60, 255}.WithAlpha(alpha * 0.55f * flash), 24);
    // It swells as the crack runs, then the halves drop from that size.
    const float pop = 1.0f + 0.3f * Smooth(std::min(p / split, 1.0f));
    const float s = rect.Width() * pop / 64.0f;
    const Vec2 c = rect.Center();
    const float shake = p < split ? std::sin(p * 120.0f) * rect.Width() * 0.05f : 0.0f;
    const auto at = [&](Vec2 g) { return Vec2{c.X + (g.X - 32.0f) * s + shake, c.Y - (g.Y - 34.0f) * s}; };
    const float pieceAlpha = alpha * (1.0f - Smooth((q - 0.5f) / 0.5f));
    const Rgba edge = Rgba{122, 90, 0, 255}.WithAlpha(pieceAlpha);
    const Rgba gold = Rgba{242, 194, 48, 255}.WithAlpha(pieceAlpha);
    const Rgba band = Rgba{217, 165, 32, 255}.WithAlpha(pieceAlpha);
    for (const int side : {-1, 1}) {
        const auto& half = side < 0 ? LeftHalf : RightHalf;
        // Each half turns about its foot and falls away from the other.
        const Vec2 pivot = at({side < 0 ? 18.0f : 46.0f, 56.0f});
        const float angle = -static_cast<float>(side) * 1.1f * q;
        const Vec2 move{static_cast<float>(side) * rect.Width() * 0.6f * q, -rect.Height() * 1.1f * q * q};
        const float cs = std::cos(angle), sn = std::sin(angle);
        const auto place = [&](Vec2 g) {
            const Vec2 v = at(g);
            const Vec2 d{v.X - pivot.X, v.Y - pivot.Y};
            return Vec2{pivot.X + d.X * cs - d.Y * sn + move.X, pivot.Y + d.X * sn + d.Y * cs + move.Y};
        };
        // The dark rim first, a little wider, as the picture has it.
        const auto grown = [&](Vec2 g) {
            return Vec2{32.0f + (g.X - 32.0f) * 1.08f, 34.0f + (g.Y - 34.0f) * 1.08f};
        };
        for (const Tri& t : half)
            r.Triangle(place(grown(t[0])), place(grown(t[1])), place(grown(t[2])), edge);
        const float x0 = side < 0 ? 6.0f : 32.0f, x1 = side < 0 ? 32.0f : 58.0f;
        r.Quad(place(grown({x0, 49})), place(grown({x1, 49})), place(grown({x1, 59})), place(grown({x0, 59})),
               edge);
        for (const Tri& t : half)
            r.Triangle(place(t[0]), place(t[1]), place(t[2]), gold);
        r.Quad(place({x0, 50}), place({x1, 50}), place({x1, 58}), place({x0, 58}), band);
    }
    // The crack runs from the top point down before the halves part.
    if (q <= 0.0f) {
        const float run = std::clamp(p / split, 0.0f, 1.0f) * 3.0f;
        for (int i = 0; i < 3 && run > static_cast<float>(i); ++i) {
            const float f = std::min(run - static_cast<float>(i), 1.0f);
            const Vec2 a = at(Crack[i]);
            const Vec2 b = at(Crack[i + 1]);
            r.Line(a, {a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f}, std::max(2.0f, s * 3.0f),
                   Rgba{60, 36, 10, 255}.WithAlpha(alpha));
        }
    }
}

void Purse(Renderer& r, Game::UI::TokenBalance& purse, Rgba edge, float alpha) {
    const Rect rect = purse.Root().WorldRect();
    const float h = rect.Height();
    r.FillRect(rect, edge.WithAlpha(alpha));
    r.FillRect(Inset(rect, std::max(2.0f, h * 0.06f)), Rgba{18, 20, 28, 235}.WithAlpha(alpha));
    const Rect coin = purse.Coin().WorldRect();
    if (!r.Image(purse.Coin().Sprite, coin, White.WithAlpha(alpha)))
        r.Circle(coin.Center(), coin.Width() * 0.45f, Rgba{235, 190, 50, 255}.WithAlpha(alpha));
    // The amount swells as a gain lands in it.
    float swell = 0.0f;
    for (const auto& f : purse.FlyIns()) {
        const float p = purse.Progress(f);
        if (p > 0.75f)
            swell = std::max(swell, std::sin((p - 0.75f) / 0.25f * 3.1415927f));
    }
    const Engine::UIText& amount = purse.AmountText();
    r.OutlinedText(amount.Text(), amount.WorldRect().Center(), amount.FontSize * (1.0f + 0.25f * swell),
                   ToRgba(amount.Colour, 1.0f).WithAlpha(alpha));
    // Each gain starts beside the purse and slides up to its edge, fading as the amount swells: over
    // the digits it would read as one number ("1+2").
    const Vec2 to{rect.Max.X + h * 0.75f, rect.Center().Y};
    const Vec2 from{rect.Max.X + h * 1.8f, rect.Center().Y};
    for (const auto& f : purse.FlyIns()) {
        const float p = purse.Progress(f);
        if (p < 0.0f)
            continue;
        const float e = Smooth(p);
        const float a = alpha * std::min(p / 0.12f, 1.0f) * (1.0f - Smooth((p - 0.7f) / 0.3f));
        r.OutlinedText(Game::UI::TokenBalance::TextOf(f), {from.X + (to.X - from.X) * e, from.Y}, h * 0.7f,
                       Rgba{130, 235, 110, 255}.WithAlpha(a));
    }
}

} // namespace

void DrawHudOverlay(Renderer& r, const Game::UI::BattleHud& hud) {
    if (!hud.Balances().IsActiveInHierarchy())
        return;
    Purse(r, hud.PlayerBalance(), Rgba{70, 120, 215, 255}, 1.0f);
    Purse(r, hud.BotBalance(), Rgba{190, 60, 60, 255}, 1.0f);
}

void DrawHud(Renderer& r, const Engine::UIRoot& canvas, const Game::UI::BattleHud& hud) {
    const Engine::UIElement* counters = &hud.Counters().Root();
    const Engine::UIElement* enemies = hud.Root().Find("EnemyPanels");
    std::unordered_map<const Engine::UIElement*, const Game::UI::SkillSlot*> slots;
    const Game::UI::SkillsUI& skills = hud.Skills();
    for (int i = 0; i < skills.SlotCount(); ++i)
        slots[&skills.Slot(i).Button()] = &skills.Slot(i);
    std::unordered_map<const Engine::UIElement*, const Game::UI::EnemyUI*> panels;
    for (const auto* panel : hud.EnemyPanels())
        panels[&panel->Root()] = panel;
    std::unordered_map<const Engine::UIElement*, std::size_t> lives;
    const auto& icons = hud.Lifes().Icons();
    for (std::size_t i = 0; i < icons.size(); ++i)
        lives[icons[i]] = i;
    const Engine::UIElement* balances = &hud.Balances();

    for (const Engine::UIDrawItem& item : canvas.CollectDrawList()) {
        const Engine::UIElement* e = item.Element;
        const Engine::UIElement* parent = e->Parent();
        if (auto it = panels.find(e); it != panels.end()) {
            EnemyPanel(r, *it->second, item.WorldRect, it->second->Alpha());
            continue;
        }
        if (parent && (parent->Parent() == enemies && enemies))
            continue; // drawn with its panel
        if (parent == counters && e->Kind() == Engine::UIKind::Text) {
            Counter(r, static_cast<const Engine::UIText&>(*e), item.WorldRect, item.Alpha);
            continue;
        }
        if (auto it = slots.find(e); it != slots.end()) {
            SkillButton(r, *it->second, item.WorldRect, skills.Alpha());
            continue;
        }
        if (parent && slots.contains(parent))
            continue; // drawn with its button
        if (IsUnder(e, balances))
            continue; // over the upgrade window, by DrawHudOverlay
        if (auto it = lives.find(e); it != lives.end()) {
            const float p = hud.Lifes().BreakProgress(it->second);
            if (p >= 0.0f) {
                BreakingCrown(r, item.WorldRect, p, item.Alpha);
                continue;
            }
        }
        DrawItem(r, item);
    }
}

} // namespace App
