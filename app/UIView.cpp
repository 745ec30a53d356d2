/*
 * Turns draw-list items into renderer calls: DrawInterface walks the list in order, and DrawItem
 * picks the image or text routine from the item's kind. Text goes through two stages: Words cuts
 * the coloured runs into words that remember the space or break before them, then DrawText
 * measures, wraps, shrinks and paints them. No layout is kept between calls, so each draw works it
 * out anew. Item alpha arrives with the element's own colour alpha multiplied in, and both paths
 * take care not to apply that alpha twice.
 */
#include "app/UIView.h"

#include "app/Art.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace App {

using Engine::Vec2;

// Channels are clamped before the cast, so an overbright colour stays at 255 instead of wrapping
// round in the byte. Alpha is multiplied in first: 0.5 * 0.5 gives 0.25, which rounds to 64.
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
    // A partial radial fill is flat tinted triangles inside the rectangle's inscribed ellipse,
    // without the sprite. A full one takes the ordinary path below.
    if (image.Fill == Engine::FillMethod::Radial360 && image.FillAmount() < 1.0f) {
        const Vec2 c = rect.Center();
        const float rx = rect.Width() * 0.5f, ry = rect.Height() * 0.5f;
        // A whole turn has 48 slices: an amount of 0.25 gets 12, and a tiny one still gets 2.
        const int steps = std::max(2, static_cast<int>(std::ceil(48 * image.FillAmount())));
        // Clockwise from the top (origin 0) or from the bottom, as a pie.
        const float start = image.FillOrigin == 0 ? 1.5707963f : -1.5707963f;
        for (int i = 0; i < steps; ++i) {
            // Y grows upwards here, so a falling angle runs clockwise: a quarter fill from the top
            // ends at angle 0, on the right.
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
    // A tower's icon name is drawn as its figure: towers have no picture files.
    if (!image.Sprite.empty() &&
        (DrawIconFigure(r, image.Sprite, filled, tint) || r.Image(image.Sprite, filled, tint)))
        return;
    // Reached without a sprite name, or when neither the figure nor the picture could be drawn.
    r.FillRect(filled, tint);
}

// A word of a text: its parts in their run's colours (a word may change colour midway), or an
// inline sprite; whether a space comes before it.
struct Segment {
    std::string Text;
    Engine::Color Colour;
};
struct Word {
    std::vector<Segment> Parts;
    bool Sprite = false;
    std::string SpriteName;
    bool SpaceBefore = false;
    bool BreakBefore = false; // a line break in the text starts a new line here
};

// The flags outlive each run, so a word split between two runs stays one word with two parts.
// Repeated spaces or line breaks collapse into one, and those at the end of the text are dropped.
std::vector<Word> Words(const std::vector<Engine::TextRun>& runs) {
    std::vector<Word> words;
    bool pendingSpace = false, pendingBreak = false, inWord = false;
    for (const auto& run : runs) {
        if (run.Kind == Engine::TextRunKind::Sprite) {
            // A sprite is a word of its own, and text right after it starts another. A break
            // before the first word is ignored, so no empty line opens the text.
            words.push_back({{},
                             true,
                             !run.SpriteName.empty() ? run.SpriteName : run.SpriteAsset,
                             pendingSpace,
                             pendingBreak && !words.empty()});
            pendingSpace = pendingBreak = inWord = false;
            continue;
        }
        for (const char c : run.Text) {
            if (c == ' ' || c == '\n') {
                pendingSpace = true;
                pendingBreak = pendingBreak || c == '\n';
                inWord = false;
                continue;
            }
            if (!inWord) {
                words.push_back({{}, false, {}, pendingSpace, pendingBreak && !words.empty()});
                pendingSpace = pendingBreak = false;
                inWord = true;
            }
            auto& parts = words.back().Parts;
            // Neighbouring runs of the same colour share a segment and are measured and drawn as
            // one string.
            if (parts.empty() || parts.back().Colour != run.Colour)
                parts.push_back({{}, run.Colour});
            parts.back().Text += c;
        }
    }
    return words;
}

void DrawText(Renderer& r, const Engine::UIText& text, const Engine::Rect& rect, float alpha, float scale) {
    const std::vector<Word> words = Words(text.Runs());
    if (words.empty())
        return;
    struct Line {
        std::vector<std::size_t> Words;
        float Width = 0;
    };
    // Words wrap onto lines; the size shrinks until the lines fit the rectangle.
    // A pressed button's label shrinks with it.
    float size = text.FontSize * scale;
    std::vector<Line> lines;
    std::vector<float> widths(words.size());
    // Each failed try cuts the size by 15% down to a floor of 10: from 20 it goes 17, 14.45,
    // 12.28, 10.44, 10. The floor is accepted whether the text fits or not.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // The difference gives a space's width as it falls between letters.
        const float space = r.MeasureText("a a", size).X - r.MeasureText("aa", size).X;
        for (std::size_t i = 0; i < words.size(); ++i) {
            widths[i] = words[i].Sprite ? size : 0.0f;
            for (const Segment& part : words[i].Parts)
                widths[i] += r.MeasureText(part.Text, size).X;
        }
        lines.assign(1, Line{});
        for (std::size_t i = 0; i < words.size(); ++i) {
            const float gap = lines.back().Words.empty() || !words[i].SpaceBefore ? 0.0f : space;
            // The first word of a line is placed even when too wide, so no line is empty; the
            // width check below then asks for a smaller size.
            if (!lines.back().Words.empty() &&
                (words[i].BreakBefore || lines.back().Width + gap + widths[i] > rect.Width())) {
                lines.push_back({});
                lines.back().Words.push_back(i);
                lines.back().Width = widths[i];
                continue;
            }
            lines.back().Words.push_back(i);
            lines.back().Width += gap + widths[i];
        }
        float widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, l.Width);
        // The height may be overrun by 0.3 of the size: one line at size 20 needs 24 but passes in
        // a rectangle 18 high.
        if ((static_cast<float>(lines.size()) * size * 1.2f <= rect.Height() + size * 0.3f &&
             widest <= rect.Width()) ||
            size <= 10.0f)
            break;
        size = std::max(size * 0.85f, 10.0f);
    }
    const float space = r.MeasureText("a a", size).X - r.MeasureText("aa", size).X;
    const float lineHeight = size * 1.2f;
    float y = rect.Center().Y + (static_cast<float>(lines.size()) - 1.0f) * lineHeight * 0.5f;
    for (const Line& line : lines) {
        float x = text.Align == Engine::TextAlign::Left    ? rect.Min.X
                  : text.Align == Engine::TextAlign::Right ? rect.Max.X - line.Width
                                                           : rect.Center().X - line.Width * 0.5f;
        for (std::size_t k = 0; k < line.Words.size(); ++k) {
            const Word& w = words[line.Words[k]];
            if (k > 0 && w.SpaceBefore)
                x += space;
            if (w.Sprite) {
                const Engine::Rect icon{{x + size * 0.05f, y - size * 0.45f},
                                        {x + size * 0.95f, y + size * 0.45f}};
                if (!r.Image(w.SpriteName, icon, Rgba{255, 255, 255, 255}.WithAlpha(alpha)))
                    r.FillRect(icon, Rgba{235, 190, 50, 255}.WithAlpha(alpha));
                x += size;
                continue;
            }
            for (const Segment& part : w.Parts) {
                r.Text(part.Text, {x, y}, size, ToRgba(part.Colour, alpha), {0.0f, 0.5f});
                x += r.MeasureText(part.Text, size).X;
            }
        }
        y -= lineHeight;
    }
}

} // namespace

void DrawInterface(Renderer& r, const Engine::UIRoot& root) {
    for (const Engine::UIDrawItem& item : root.CollectDrawList())
        DrawItem(r, item);
}

// The casts are unchecked, so Kind must match the element's real class.
void DrawItem(Renderer& r, const Engine::UIDrawItem& item) {
    {
        switch (item.Kind) {
        case Engine::UIKind::Image:
        case Engine::UIKind::Button:
            DrawImage(r, static_cast<const Engine::UIImage&>(*item.Element), item.WorldRect, item.Alpha);
            break;
        case Engine::UIKind::Text: {
            // Each run carries its own colour's alpha; the group's share is what the item adds to it.
            const auto& text = static_cast<const Engine::UIText&>(*item.Element);
            // Dividing takes the text colour's alpha back out: 0.4 with a colour alpha of 0.5
            // leaves 0.8 for the runs. A colour alpha of zero hides the whole text and avoids
            // dividing by zero.
            DrawText(r, text, item.WorldRect, text.Colour.A > 0.0f ? item.Alpha / text.Colour.A : 0.0f,
                     item.PressScale);
        } break;
        case Engine::UIKind::Rect:
            break;
        }
    }
}

} // namespace App
