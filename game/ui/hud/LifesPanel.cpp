#include "game/ui/hud/LifesPanel.h"

namespace Game::UI {

LifesPanel::LifesPanel(Engine::UIElement& parent, Engine::Event<const std::vector<bool>&>& onInitLifes,
                       Engine::Event<const std::vector<bool>&>& onUpdateLifes, float iconSize, float spacing)
    : _group(&parent.Add<Engine::UIElement>("LifesGroup")), _iconSize(iconSize), _spacing(spacing) {
    _group->Stretch();
    _subscriptions.Add(onInitLifes.Subscribe([this](const std::vector<bool>& l) { OnInitLifes(l); }));
    _subscriptions.Add(onUpdateLifes.Subscribe([this](const std::vector<bool>& l) { OnUpdateLifes(l); }));
}

void LifesPanel::OnInitLifes(const std::vector<bool>& lifes) {
    for (Engine::UIImage* icon : _icons)
        icon->Destroy();
    _icons.clear();
    // A row from the left edge of the group, centred vertically.
    for (std::size_t i = 0; i < lifes.size(); ++i) {
        auto& icon = _group->Add<Engine::UIImage>("Life" + std::to_string(i));
        icon.SetAnchors({0, 0.5f}, {0, 0.5f});
        icon.Pivot = {0, 0.5f};
        icon.SizeDelta = {_iconSize, _iconSize};
        icon.AnchoredPosition = {static_cast<float>(i) * (_iconSize + _spacing), 0};
        icon.RaycastTarget = false;
        _icons.push_back(&icon);
    }
    OnUpdateLifes(lifes);
}

void LifesPanel::OnUpdateLifes(const std::vector<bool>& lifes) {
    for (std::size_t i = 0; i < _icons.size(); ++i)
        _icons[i]->Sprite = i < lifes.size() && lifes[i] ? _onSprite : _offSprite;
}

} // namespace Game::UI
