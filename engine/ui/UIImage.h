#pragma once
// UIImage: a picture (or a plain coloured rectangle) filling its element's rectangle. The fill amount
// cuts it along the fill method for bars, masks and radial timers; the renderer reads all of it.
#include "engine/ui/Color.h"
#include "engine/ui/UIElement.h"

#include <algorithm>
#include <string>

namespace Engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class UIImage : public UIElement {
public:
    explicit UIImage(std::string name = {}) : UIElement(std::move(name)) { RaycastTarget = true; }
    UIKind Kind() const override { return UIKind::Image; }

    std::string Sprite; // empty: a plain rectangle of the colour
    Color Tint = Color::White();
    FillMethod Fill = FillMethod::None;
    // 0: from the left / bottom / top of the circle; 1: from the right / top.
    int FillOrigin = 0;

    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

    // The part of the rectangle that shows for a horizontal or vertical fill (the whole one otherwise).
    Rect FilledRect() const;

private:
    float _fillAmount = 1.0f;
};

} // namespace Engine
