#pragma once
// LifesPanel: the row of life icons in the top strip, one per life of the level, lit or spent. The
// battle HUD owns it; the level's life events must outlive it.
#include "engine/Event.h"
#include "engine/ui/UIImage.h"

#include <string>
#include <vector>

namespace Game::UI {

class LifesPanel {
public:
    inline static const std::string OnSprite = "life_on";
    inline static const std::string OffSprite = "life_off";

    LifesPanel(Engine::UIElement& parent, Engine::Event<const std::vector<bool>&>& onInitLifes,
               Engine::Event<const std::vector<bool>&>& onUpdateLifes, float iconSize = 56.0f,
               float spacing = 8.0f);

    void OnInitLifes(const std::vector<bool>& lifes);
    void OnUpdateLifes(const std::vector<bool>& lifes);
    const std::vector<Engine::UIImage*>& Icons() const { return _icons; }

private:
    Engine::UIElement* _group;
    std::string _onSprite = OnSprite;
    std::string _offSprite = OffSprite;
    float _iconSize;
    float _spacing;
    std::vector<Engine::UIImage*> _icons;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
