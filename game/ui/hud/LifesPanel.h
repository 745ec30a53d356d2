#pragma once
// LifesPanel: the row of life icons in the top strip, one per life of the level, lit or spent. A
// life just lost breaks for BreakDuration seconds of the clock it is given (the battle's real time)
// before it shows as spent, so the player sees which one went. The battle HUD owns it; the level's
// life events must outlive it.
#include "engine/Event.h"
#include "engine/ui/UIImage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game::UI {

class LifesPanel {
public:
    inline static const std::string OnSprite = "life_on";
    inline static const std::string OffSprite = "life_off";

    static constexpr float BreakDuration = 1.2f;

    LifesPanel(Engine::UIElement& parent, Engine::Event<const std::vector<bool>&>& onInitLifes,
               Engine::Event<const std::vector<bool>&>& onUpdateLifes, float iconSize = 56.0f,
               float spacing = 8.0f, std::function<double()> clock = {});

    void OnInitLifes(const std::vector<bool>& lifes);
    void OnUpdateLifes(const std::vector<bool>& lifes);
    const std::vector<Engine::UIImage*>& Icons() const { return _icons; }
    // The rectangle round the icons on the layout, for a hint to point at; none before the lives exist.
    std::optional<Engine::Rect> Bounds() const;
    // How far icon i's break has come, from 0 to 1; below 0 when it is not breaking (lit, or broken
    // long enough ago).
    float BreakProgress(std::size_t i) const;

private:
    Engine::UIElement* _group;
    std::string _onSprite = OnSprite;
    std::string _offSprite = OffSprite;
    float _iconSize;
    float _spacing;
    std::function<double()> _clock;
    std::vector<Engine::UIImage*> _icons;
    std::vector<bool> _shown;
    // When each icon's life was lost, or below 0 while it is there.
    std::vector<double> _lostAt;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
