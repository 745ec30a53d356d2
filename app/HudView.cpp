#include "app/HudView.h"

#include "app/UIView.h"
#include "game/config/SkillSettingsSO.h"
#include "game/ui/hud/BattleHud.h"

#include <algorithm>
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

} // namespace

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
        DrawItem(r, item);
    }
}

} // namespace App
