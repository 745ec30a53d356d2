#include "app/UIView.h"

#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace App {

using Engine::Vec2;

Rgba ToRgba(const Engine::Color& c, float alpha) {
    const auto ch = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {ch(c.R), ch(c.G), ch(c.B), ch(c.A * alpha)};
}

namespace {

void DrawImage(Renderer& r, const Engine::UIImage& image, const Engine::Rect& rect, float alpha) {
    // The draw list's alpha already holds the tint's own alpha.
    const Rgba tint = ToRgba({image.Tint.R, image.Tint.G, image.Tint.B, 1.0f}, alpha);
    if (image.Fill == Engine::FillMethod::Radial360 && image.FillAmount() < 1.0f) {
        const Vec2 c = rect.Center();
        const float rx = rect.Width() * 0.5f, ry = rect.Height() * 0.5f;
        const int steps = std::max(2, static_cast<int>(std::ceil(48 * image.FillAmount())));
        // Clockwise from the top (origin 0) or from the bottom, as a pie.
        const float start = image.FillOrigin == 0 ? 1.5707963f : -1.5707963f;
        for (int i = 0; i < steps; ++i) {
            const float a0 = start - 6.2831853f * image.FillAmount() * static_cast<float>(i) / steps;
            const float a1 = start - 6.2831853f * image.FillAmount() * static_cast<float>(i + 1) / steps;
            r.Triangle(c, {c.X + rx * std::cos(a0), c.Y + ry * std::sin(a0)},
                       {c.X + rx * std::cos(a1), c.Y + ry * std::sin(a1)}, tint);
        }
        return;
    }
    const Engine::Rect filled = image.Fill == Engine::FillMethod::None ? rect : image.FilledRect();
    if (filled.Width() <= 0 || filled.Height() <= 0)
        return;
    if (!image.Sprite.empty() && r.Image(image.Sprite, filled, tint))
        return;
    r.FillRect(filled, tint);
}

void DrawText(Renderer& r, const Engine::UIText& text, const Engine::Rect& rect, float alpha) {
    const auto& runs = text.Runs();
    float size = text.FontSize;
    const auto widthAt = [&](float s) {
        float w = 0;
        for (const auto& run : runs)
            w += run.Kind == Engine::TextRunKind::Sprite ? s : r.MeasureText(run.Text, s).X;
        return w;
    };
    float width = widthAt(size);
    if (width > rect.Width() && width > 0) {
        size = std::max(size * rect.Width() / width, 8.0f);
        width = widthAt(size);
    }
    float x = text.Align == Engine::TextAlign::Left    ? rect.Min.X
              : text.Align == Engine::TextAlign::Right ? rect.Max.X - width
                                                       : rect.Center().X - width * 0.5f;
    const float y = rect.Center().Y;
    for (const auto& run : runs) {
        if (run.Kind == Engine::TextRunKind::Sprite) {
            const std::string name = !run.SpriteName.empty() ? run.SpriteName : run.SpriteAsset;
            const Engine::Rect icon{{x + size * 0.05f, y - size * 0.45f},
                                    {x + size * 0.95f, y + size * 0.45f}};
            if (!r.Image(name, icon, Rgba{255, 255, 255, 255}.WithAlpha(alpha)))
                r.FillRect(icon, Rgba{235, 190, 50, 255}.WithAlpha(alpha));
            x += size;
            continue;
        }
        r.Text(run.Text, {x, y}, size, ToRgba(run.Colour, alpha), {0.0f, 0.5f});
        x += r.MeasureText(run.Text, size).X;
    }
}

} // namespace

void DrawInterface(Renderer& r, const Engine::UIRoot& root) {
    for (const Engine::UIDrawItem& item : root.CollectDrawList()) {
        switch (item.Kind) {
        case Engine::UIKind::Image:
        case Engine::UIKind::Button:
            DrawImage(r, static_cast<const Engine::UIImage&>(*item.Element), item.WorldRect, item.Alpha);
            break;
        case Engine::UIKind::Text: {
            // Each run carries its own colour's alpha; the group's share is what the item adds to it.
            const auto& text = static_cast<const Engine::UIText&>(*item.Element);
            DrawText(r, text, item.WorldRect, text.Colour.A > 0.0f ? item.Alpha / text.Colour.A : 0.0f);
        } break;
        case Engine::UIKind::Rect:
            break;
        }
    }
}

} // namespace App
