/*
 * Keeps a row of icons in step with a list of life flags and times the break of each life that
 * goes out. The init event rebuilds the row and then goes through the update path, which picks the
 * sprites and stamps when a life was lost. BreakProgress works out the fraction from that stamp
 * when asked, so nothing here ticks by itself.
 */
#include "game/ui/hud/LifesPanel.h"

#include <algorithm>

namespace Game::UI {

LifesPanel::LifesPanel(Engine::UIElement& parent, Engine::Event<const std::vector<bool>&>& onInitLifes,
                       Engine::Event<const std::vector<bool>&>& onUpdateLifes, float iconSize, float spacing,
                       std::function<double()> clock)
    : _group(&parent.Add<Engine::UIElement>("LifesGroup")), _iconSize(iconSize), _spacing(spacing),
      _clock(std::move(clock)) {
    _group->Stretch();
    _subscriptions.Add(onInitLifes.Subscribe([this](const std::vector<bool>& l) { OnInitLifes(l); }));
    _subscriptions.Add(onUpdateLifes.Subscribe([this](const std::vector<bool>& l) { OnUpdateLifes(l); }));
}

void LifesPanel::OnInitLifes(const std::vector<bool>& lifes) {
    // The icons live in the group's tree, so clearing the list alone would leave the old row
    // there.
    for (Engine::UIImage* icon : _icons)
        icon->Destroy();
    _icons.clear();
    _shown.assign(lifes.size(), true);
    _lostAt.assign(lifes.size(), -1.0);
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
    const double now = _clock ? _clock() : 0.0;
    for (std::size_t i = 0; i < _icons.size(); ++i) {
        // A list shorter than the row counts the missing lives as lost; entries past the row are
        // ignored.
        const bool on = i < lifes.size() && lifes[i];
        _icons[i]->Sprite = on ? _onSprite : _offSprite;
        // Only the change from lit to spent is stamped, so a repeated update does not restart the
        // break.
        if (_shown[i] && !on)
            _lostAt[i] = now;
        else if (on)
            _lostAt[i] = -1.0;
        _shown[i] = on;
    }
}

std::optional<Engine::Rect> LifesPanel::Bounds() const {
    std::optional<Engine::Rect> box;
    for (const Engine::UIImage* icon : _icons) {
        const Engine::Rect r = icon->WorldRect();
        // Starting from the first icon keeps the origin out of the union.
        if (!box) {
            box = r;
            continue;
        }
        box->Min = {std::min(box->Min.X, r.Min.X), std::min(box->Min.Y, r.Min.Y)};
        box->Max = {std::max(box->Max.X, r.Max.X), std::max(box->Max.Y, r.Max.Y)};
    }
    return box;
}

float LifesPanel::BreakProgress(std::size_t i) const {
    if (i >= _lostAt.size() || _lostAt[i] < 0.0)
        return -1.0f;
    // A life lost at 10.0 gives 0.5 at 10.6 and -1 at 11.3; a clock reading before the stamp gives
    // 0.
    const double t = ((_clock ? _clock() : 0.0) - _lostAt[i]) / BreakDuration;
    return t >= 1.0 ? -1.0f : static_cast<float>(std::max(t, 0.0));
}

} // namespace Game::UI
