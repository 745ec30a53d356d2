/*
 * Reads the battle's current hint from the HUD and paints it back to front: gold rim, dark pill,
 * arrow, text. The text's measured size sets the pill's, so a longer hint widens it evenly about x
 * 540. Y grows upwards here.
 */
#include "app/HintView.h"

#include "game/ui/hud/BattleHud.h"

namespace App {

namespace {

using Engine::Vec2;

// Between the shop's timer bar (y 500) and the nearest slots (y 600); in the upgrade window, in the
// empty band under the reroll button.
constexpr float ShopHintY = 556.0f;
constexpr float UpgradeHintY = 430.0f;
constexpr float TextSize = 40.0f;

const Rgba Back{16, 18, 26, 215};
const Rgba Edge{242, 194, 48, 255};
const Rgba White{255, 255, 255, 255};

// The tip lies 0.45 of size from the centre, the shaft's end 0.5 the other way. The shaft's
// corners are picked per direction to keep Min.Y below Max.Y.
void Arrow(Renderer& r, Vec2 at, float size, bool up) {
    const float s = up ? 1.0f : -1.0f;
    r.Triangle({at.X - size * 0.5f, at.Y - s * size * 0.2f}, {at.X + size * 0.5f, at.Y - s * size * 0.2f},
               {at.X, at.Y + s * size * 0.45f}, Edge);
    r.FillRect({{at.X - size * 0.16f, up ? at.Y - size * 0.5f : at.Y + size * 0.2f},
                {at.X + size * 0.16f, up ? at.Y - size * 0.2f : at.Y + size * 0.5f}},
               Edge);
}

} // namespace

void DrawHint(Renderer& r, const Game::UI::BattleHud& hud) {
    const Game::UI::BattleHint& hint = hud.Hint();
    const Game::UI::HintKind kind = hint.Kind();
    if (kind == Game::UI::HintKind::None)
        return;
    const std::string_view text = hint.Text();
    const float y = kind == Game::UI::HintKind::TakeUpgrade ? UpgradeHintY : ShopHintY;
    const Vec2 box = r.MeasureText(text, TextSize, FontWeight::Bold);
    const float arrow = TextSize * 1.1f;
    // 72 is three gaps of 24: before the arrow, after it and after the text. A text 300 wide with
    // the 44 arrow gives 416: the pill spans 332 to 748, the text 424 to 724.
    const float width = box.X + arrow + 72.0f, height = box.Y + 22.0f;
    const Engine::Rect pill{{540.0f - width * 0.5f, y - height * 0.5f},
                            {540.0f + width * 0.5f, y + height * 0.5f}};
    r.FillRect({{pill.Min.X - 3, pill.Min.Y - 3}, {pill.Max.X + 3, pill.Max.Y + 3}}, Edge);
    r.FillRect(pill, Back);
    Arrow(r, {pill.Min.X + 24.0f + arrow * 0.5f, y}, arrow, kind != Game::UI::HintKind::PressFight);
    r.Text(text, {pill.Min.X + 48.0f + arrow + box.X * 0.5f, y}, TextSize, White, {0.5f, 0.5f},
           FontWeight::Bold);
}

} // namespace App
