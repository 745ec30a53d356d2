#pragma once
// SimpleColoredBarFill: a bar over a fill image whose colour follows the progress: the colour of the
// first border at or above the progress, or the first colour when the progress is past every
// border. Used for the phase timers. The image belongs to the caller's tree and must outlive it.
#include "engine/ui/Color.h"
#include "engine/ui/UIImage.h"

#include <vector>

namespace Game::UI {

class SimpleColoredBarFill {
public:
    // Borders and colours pair up by index; extra entries of the longer list are ignored.
    SimpleColoredBarFill(Engine::UIImage& fill, std::vector<float> borders,
                         std::vector<Engine::Color> colours);

    void SetFill(float progress);
    Engine::UIImage& Fill() const { return *_fill; }

private:
    Engine::UIImage* _fill;
    std::vector<float> _changeColorProgressBorders;
    std::vector<Engine::Color> _changeColorProgressColors;
};

} // namespace Game::UI
