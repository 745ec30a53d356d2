#include "app/TutorialView.h"

#include "app/UIView.h"
#include "game/tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace App {

namespace {

using Engine::Rect;
using Engine::Vec2;

const Rgba Gold{242, 194, 48, 255};
const Rgba Ink{24, 20, 12, 255};
const Rgba Skin{255, 226, 196, 255};

bool Within(const Engine::UIElement* e, const Engine::UIElement& ancestor) {
    for (; e; e = e->Parent())
        if (e == &ancestor)
            return true;
    return false;
}

// The dark screen around the windows: bands between the windows' edges, each band filled where no
// window covers it.
void DrawMask(Renderer& r, const Game::Tutorials::AttentionMask& mask) {
    const float alpha = mask.Element().GroupAlpha();
    if (alpha <= 0.0f)
        return;
    const Rgba dark = ToRgba(mask.Background, alpha);
    std::vector<Rect> holes;
    for (const auto& w : {std::optional(mask.Window()), mask.Window2()})
        if (w && w->Width() > 0.0f && w->Height() > 0.0f)
            holes.push_back(*w);
    const Vec2 size = Engine::LogicalLayoutSize;
    std::vector<float> ys{0.0f, size.Y};
    for (const Rect& h : holes) {
        ys.push_back(std::clamp(h.Min.Y, 0.0f, size.Y));
        ys.push_back(std::clamp(h.Max.Y, 0.0f, size.Y));
    }
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const float y0 = ys[i], y1 = ys[i + 1];
        if (y1 <= y0)
            continue;
        std::vector<std::pair<float, float>> covered;
        for (const Rect& h : holes)
            if (h.Min.Y < y1 && h.Max.Y > y0)
                covered.push_back({h.Min.X, h.Max.X});
        std::sort(covered.begin(), covered.end());
        float x = 0.0f;
        for (const auto& [a, b] : covered) {
            if (a > x)
                r.FillRect({{x, y0}, {a, y1}}, dark);
            x = std::max(x, b);
        }
        if (x < size.X)
            r.FillRect({{x, y0}, {size.X, y1}}, dark);
    }
    // A frame shows where to look.
    for (const Rect& h : holes) {
        const Rgba edge = Gold.WithAlpha(alpha);
        const float t = 5.0f;
        r.FillRect({{h.Min.X - t, h.Min.Y - t}, {h.Max.X + t, h.Min.Y}}, edge);
        r.FillRect({{h.Min.X - t, h.Max.Y}, {h.Max.X + t, h.Max.Y + t}}, edge);
        r.FillRect({{h.Min.X - t, h.Min.Y}, {h.Min.X, h.Max.Y}}, edge);
        r.FillRect({{h.Max.X, h.Min.Y}, {h.Max.X + t, h.Max.Y}}, edge);
    }
}

// A point of the tool's own frame (x across, y along its direction) on the layout.
Vec2 Along(Vec2 origin, Vec2 dir, float x, float y) {
    const Vec2 across{dir.Y, -dir.X};
    return {origin.X + across.X * x + dir.X * y, origin.Y + across.Y * x + dir.Y * y};
}

float Bob(const Game::Tutorials::PointerTool& tool) {
    if (tool.Animation.empty())
        return 0.0f;
    const double t = tool.AnimationTime();
    return static_cast<float>(0.5 + 0.5 * std::sin(t * 2.0 * 3.14159265 * 1.25));
}

// The arrow's tip is the point; its body trails behind along the direction it looks.
void DrawArrow(Renderer& r, const Game::Tutorials::ArrowUI& arrow) {
    const float alpha = arrow.Element().GroupAlpha();
    if (alpha <= 0.0f || !arrow.Element().IsActiveInHierarchy())
        return;
    const Vec2 dir = arrow.Direction;
    const Vec2 tip = Along(arrow.Tip(), dir, 0.0f, -24.0f * Bob(arrow));
    auto shape = [&](float grow, Rgba colour) {
        const Vec2 a = Along(tip, dir, 0.0f, grow);
        const Vec2 b = Along(tip, dir, -58.0f - grow, -62.0f - grow * 0.5f);
        const Vec2 c = Along(tip, dir, 58.0f + grow, -62.0f - grow * 0.5f);
        r.Triangle(a, b, c, colour);
        r.Quad(Along(tip, dir, -24.0f - grow, -60.0f), Along(tip, dir, 24.0f + grow, -60.0f),
               Along(tip, dir, 24.0f + grow, -140.0f - grow), Along(tip, dir, -24.0f - grow, -140.0f - grow),
               colour);
    };
    shape(7.0f, Ink.WithAlpha(alpha));
    shape(0.0f, Gold.WithAlpha(alpha));
}

// The way a carried finger goes: a dotted line from the card to a disc on the slot. Drawn beneath
// the text boxes, and shown while the finger fades between its rounds, so the end stays in view.
void DrawFingerTrail(Renderer& r, const Game::Tutorials::FingerUI& finger) {
    if (finger.Trail.size() < 2 || !finger.Element().IsActiveInHierarchy())
        return;
    const float alpha = finger.Alpha();
    if (alpha <= 0.0f)
        return;
    const Vec2 end = finger.Trail.back();
    r.Circle(end, 52.0f, Gold.WithAlpha(alpha * 0.28f), 32);
    r.Circle(end, 30.0f, Gold.WithAlpha(alpha * 0.4f), 24);
    // Dots at even steps along the way, none on the card it starts from.
    const float step = 34.0f;
    float carried = 0.0f;
    for (std::size_t i = 1; i < finger.Trail.size(); ++i) {
        const Vec2 a = finger.Trail[i - 1], b = finger.Trail[i];
        const float length = std::hypot(b.X - a.X, b.Y - a.Y);
        for (float at = step - carried; at <= length; at += step) {
            const Vec2 p = a + (b - a) * (at / length);
            if (std::hypot(p.X - finger.Trail.front().X, p.Y - finger.Trail.front().Y) > 90.0f &&
                std::hypot(p.X - end.X, p.Y - end.Y) > 56.0f)
                r.Circle(p, 7.0f, Gold.WithAlpha(alpha * 0.7f), 12);
        }
        carried = std::fmod(carried + length, step);
    }
}

// A fingertip on the point, the hand behind it, pressing in and out: by the clip's pulse, or as the
// script carrying it presses (a touch mark under the tip while it is down).
void DrawFinger(Renderer& r, const Game::Tutorials::FingerUI& finger) {
    const float alpha = finger.Element().GroupAlpha();
    if (alpha <= 0.0f || !finger.Element().IsActiveInHierarchy())
        return;
    const Vec2 dir = finger.Direction;
    const Vec2 tip = finger.Tip();
    const float press = finger.Press ? *finger.Press : Bob(finger);
    if (finger.Press)
        r.Circle(tip, 26.0f + 16.0f * press, Gold.WithAlpha(alpha * 0.6f * press), 28);
    else
        r.Circle(tip, 34.0f + 10.0f * press, Gold.WithAlpha(alpha * 0.45f * (1.0f - press)), 28);
    // The finger points along its direction: the hand lies behind the tip.
    const Vec2 base = Along(tip, dir, 0.0f, -8.0f * press);
    auto hand = [&](float grow, Rgba colour) {
        r.Circle(Along(base, dir, 0.0f, -20.0f), 22.0f + grow, colour, 20);
        r.Quad(Along(base, dir, -22.0f - grow, -20.0f), Along(base, dir, 22.0f + grow, -20.0f),
               Along(base, dir, 22.0f + grow, -110.0f), Along(base, dir, -22.0f - grow, -110.0f), colour);
        r.Quad(Along(base, dir, -50.0f - grow, -100.0f), Along(base, dir, 40.0f + grow, -100.0f),
               Along(base, dir, 48.0f + grow, -190.0f - grow),
               Along(base, dir, -58.0f - grow, -190.0f - grow), colour);
    };
    hand(5.0f, Ink.WithAlpha(alpha));
    hand(0.0f, Skin.WithAlpha(alpha));
}

} // namespace

void DrawTutorial(Renderer& r, const Game::Tutorials::TutorialManager& m) {
    const Engine::UIElement& tools = m.ToolsRoot();
    const std::vector<Engine::UIDrawItem> items = m.Canvas().CollectDrawList();
    if (const auto* finger = m.FingerIfMade())
        DrawFingerTrail(r, *finger);
    for (std::size_t i = 0; i < tools.ChildCount(); ++i) {
        const Engine::UIElement& child = tools.Child(i);
        if (!child.IsActiveSelf())
            continue;
        if (const auto* mask = m.MaskIfMade(); mask && &child == &mask->Element()) {
            DrawMask(r, *mask);
            continue;
        }
        if (const auto* arrow = m.ArrowIfMade(); arrow && &child == &arrow->Element()) {
            DrawArrow(r, *arrow);
            continue;
        }
        const auto* finger = m.FingerIfMade();
        if (finger && Within(&finger->Element(), child)) {
            // The finger alone, or carried by the battle script's carrier.
            DrawFinger(r, *finger);
            continue;
        }
        for (const Engine::UIDrawItem& item : items)
            if (Within(item.Element, child))
                DrawItem(r, item);
    }
}

} // namespace App
