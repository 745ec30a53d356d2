/*
 * Sets a bar's fill amount and tints it by the first border not below the progress, scanning from
 * the front, so the borders need rising order.
 */
#include "game/ui/hud/SimpleColoredBarFill.h"

#include <algorithm>

namespace Game::UI {

SimpleColoredBarFill::SimpleColoredBarFill(Engine::UIImage& fill, std::vector<float> borders,
                                           std::vector<Engine::Color> colours)
    : _fill(&fill), _changeColorProgressBorders(std::move(borders)),
      _changeColorProgressColors(std::move(colours)) {
    // Equal lengths let one index serve both lists.
    const std::size_t n = std::min(_changeColorProgressBorders.size(), _changeColorProgressColors.size());
    _changeColorProgressBorders.resize(n);
    _changeColorProgressColors.resize(n);
}

void SimpleColoredBarFill::SetFill(float progress) {
    _fill->SetFillAmount(progress);
    if (_changeColorProgressColors.empty())
        return;
    // With borders 0.3, 0.6 and 1.0, a progress of 0.5 takes colour 1, and 1.2 stays at colour 0.
    std::size_t index = 0;
    for (std::size_t i = 0; i < _changeColorProgressBorders.size(); ++i)
        if (progress <= _changeColorProgressBorders[i]) {
            index = i;
            break;
        }
    // The tint's alpha stays the bar's own (a fading screen drives it).
    const float alpha = _fill->Tint.A;
    _fill->Tint = _changeColorProgressColors[index];
    _fill->Tint.A = alpha;
}

} // namespace Game::UI
