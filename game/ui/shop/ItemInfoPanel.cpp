/*
 * Fills the panel from a shop card, a placed tower or a bare config record, then sizes and places
 * it. Every way of showing it ends in the Show that takes a TowerSettingsSO, which copies the
 * contents, shrinks the height to the effects in use and then asks PlaceFor for the position.
 * Input stays off until a delay tied to _fade has run.
 */
#include "game/ui/shop/ItemInfoPanel.h"

#include "game/battle/Item.h"
#include "game/battle/Tower.h"
#include "game/config/DisplaySettings.h"
#include "game/config/TowerSettingsSO.h"
#include "game/ui/shop/ItemUI.h"

#include <algorithm>

namespace Game::UI {

ItemInfoPanel::ItemInfoPanel(Engine::Scheduler& scheduler,
                             const EffectsConditionNamesSO& effectConditionNames, Engine::Vec2 screenSize,
                             Engine::Vec2 panelSize)
    : _scheduler(scheduler), _names(effectConditionNames), _screenSize(screenSize), _fullSize(panelSize),
      _panelSize(panelSize) {}

std::string ItemInfoPanel::EffectLine(EffectConditionTypes condition, const std::string& description) const {
    std::string text = description;
    for (const auto& icon : _names.Icons) {
        // An empty code would match at every position, and the replace loop would not end.
        if (icon.Code.empty())
            continue;
        const std::string tag = _names.GetSpriteForCode(icon.Code);
        // Continuing past the inserted tag keeps a tag that itself contains the code from being
        // replaced again.
        for (std::size_t at = text.find(icon.Code); at != std::string::npos;
             at = text.find(icon.Code, at + tag.size()))
            text.replace(at, icon.Code.size(), tag);
    }
    return _names.GetName(condition) + ": " + text;
}

// The item must have a Config, as it is dereferenced unchecked.
void ItemInfoPanel::Show(const Item& item, Engine::Vec2 anchor) {
    Show(*item.Config, item.Health(), item.Attack(), anchor, item.Level);
}

Engine::Vec2 ItemInfoPanel::PlaceFor(Engine::Vec2 anchor) const {
    const Engine::Vec2 half = _panelSize * 0.5f;
    const float e = OffsetFromEdges;
    // A side at or past its limit is pulled back to it; a panel wider than the room is centred in it.
    const auto keep = [](float v, float lo, float hi) {
        if (lo > hi)
            return (lo + hi) * 0.5f;
        return v <= lo ? lo : v >= hi ? hi : v;
    };
    // With a full height of 600 and a present one of 378, the centre is raised by 420 - 111 = 309,
    // so the foot is 309 - 189 = 120 above the anchor, the same as 420 - 300 for the full panel.
    return {keep(anchor.X, Insets.Left + half.X + e, _screenSize.X - Insets.Right - half.X - e),
            // A panel shorter than the full one keeps its foot where the full one has it, just above what
            // was tapped.
            keep(anchor.Y + HeightOffset - (_fullSize.Y - _panelSize.Y) * 0.5f, Insets.Bottom + half.Y + e,
                 _screenSize.Y - Insets.Top - half.Y - e)};
}

void ItemInfoPanel::Show(const TowerSettingsSO& config, int health, int attack, Engine::Vec2 anchor,
                         int level) {
    _name = config.Name;
    _icon = config.Icon;
    _type = config.Type;
    _faction = config.Fraction;
    _rarity = config.Rarity;
    _effects.clear();
    for (const auto& effect : config.EffectsDescriptions) {
        if (static_cast<int>(_effects.size()) >= EffectLinesCount)
            break;
        _effects.push_back(EffectLine(effect.Condition, effect.Description));
    }
    _statsShown = config.Type != TowerTypes::Selling;
    _healthText = std::to_string(health);
    _attackText = std::to_string(attack);
    // The cast drops any fraction, so a cost of 12.9 reads "12".
    _priceText = std::to_string(static_cast<long long>(config.Cost.Value));
    _levelText = "lvl." + std::to_string(level + 1);
    // Lines not needed come off the panel's height, so a card with one effect or none shows no blank.
    const int unused = std::max(0, EffectLinesCount - std::max(1, static_cast<int>(_effects.size())));
    // With 4 lines of 74 and one effect, 3 are unused and a full height of 600 becomes 378. No
    // effects count as one line. PlaceFor reads this size, so it must be set before the call.
    _panelSize = {_fullSize.X, std::max(0.0f, _fullSize.Y - LineHeight * static_cast<float>(unused))};
    _position = PlaceFor(anchor);

    _isShown = true;
    _acceptsInput = false;
    _fade.End();
    _scheduler.Delay(_fade, ShowDuration, Engine::Clock::Real, [this] { _acceptsInput = true; });
}

void ItemInfoPanel::ShowForCard(const ItemUI& card) {
    Show(card.GetItem(), card.Position());
}

void ItemInfoPanel::ShowForTower(const Tower& tower, std::optional<Engine::Vec3> projected) {
    // A tower without an item, or without a projected position, leaves the panel as it was.
    const Item* item = tower.GetItem();
    if (!item || !projected)
        return;
    Show(*item, {projected->X, projected->Y});
}

void ItemInfoPanel::Hide() {
    _fade.End();
    _acceptsInput = false;
    _isShown = false;
}

void ItemInfoPanel::OnTutorialComplete(const std::string& stepId) {
    // The empty check keeps an unset id from matching an empty step id.
    if (_isShown && !ClosePopupOnTutorialId.empty() && stepId == ClosePopupOnTutorialId)
        Hide();
}

} // namespace Game::UI
