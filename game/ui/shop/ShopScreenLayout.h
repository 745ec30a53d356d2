#pragma once
// ShopScreenLayout: where the shop screen's parts lie on the logical portrait layout (1080 x 1920,
// origin bottom-left, y up). The board's slots reach the layout through the battle's camera instead.
// The headless models and the renderer read the same numbers, so a finger and a drawn card agree.
// A plain record; the shop screen copies what it needs when it is built.
#include "engine/Geometry.h"
#include "engine/Math.h"

namespace Game::UI {

struct ShopScreenLayout {
    // The row of shop slots along the bottom of the screen.
    float ShopRowY = 330.0f;
    float ShopSlotSpacing = 206.0f;
    Engine::Vec2 ShopSlotSize{190.0f, 260.0f};
    Engine::Vec2 CardSize{176.0f, 244.0f};
    // Buttons under the row.
    Engine::Vec2 RerollButtonCenter{200.0f, 95.0f};
    Engine::Vec2 RerollButtonSize{300.0f, 120.0f};
    Engine::Vec2 FightButtonCenter{880.0f, 95.0f};
    Engine::Vec2 FightButtonSize{300.0f, 120.0f};
    // The shop timer's bar above the row.
    Engine::Vec2 TimerCenter{540.0f, 500.0f};
    Engine::Vec2 TimerSize{900.0f, 24.0f};
    // The item info panel.
    Engine::Vec2 InfoPanelSize{620.0f, 520.0f};

    // Centre of shop slot `index` of a row of `count`.
    Engine::Vec2 ShopSlotCenter(int index, int count) const {
        const float mid = (static_cast<float>(count) - 1.0f) * 0.5f;
        return {540.0f + (static_cast<float>(index) - mid) * ShopSlotSpacing, ShopRowY};
    }
};

} // namespace Game::UI
