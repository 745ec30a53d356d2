#pragma once
// ItemInfoPanel: the panel a tap on a shop card or on a placed tower opens: name, icon, faction,
// header by rarity, one line per effect, health, attack and price, placed above what was tapped and
// kept inside the screen. It fades in and only then accepts input; closing blocks input at once.
// One per battle screen, owned by the ShopUI, which shows it on a card's tap; the battle shows it
// for a tower with ShowForTower. ClosePopupOnTutorialId closes it when the battle tutorial completes
// that step (ItemInfoPopupHandler).
#include "engine/Geometry.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "game/config/BattleEnums.h"

#include <optional>
#include <string>
#include <vector>

namespace Game {
class Item;
class Tower;
struct TowerSettingsSO;
struct EffectsConditionNamesSO;
} // namespace Game

namespace Game::UI {

class ItemUI;

class ItemInfoPanel {
public:
    ItemInfoPanel(Engine::Scheduler& scheduler, const EffectsConditionNamesSO& effectConditionNames,
                  Engine::Vec2 screenSize, Engine::Vec2 panelSize);

    float HeightOffset = 420.0f;
    float OffsetFromEdges = 24.0f;
    float ShowDuration = 0.2f;
    // The effect lines the panel has; surplus effects are not shown.
    int EffectLinesCount = 4;
    // The height one effect line takes. The panel is as tall as its lines need (one at least, for
    // the line that says there is no effect): the size given is that of a panel with every line.
    float LineHeight = 74.0f;
    std::string ClosePopupOnTutorialId;
    // The device's safe-area insets in layout units; the panel keeps OffsetFromEdges inside them.
    Engine::SafeAreaInsets Insets;

    // Content of the item, placed with its centre at `anchor` raised by HeightOffset.
    void Show(const Item& item, Engine::Vec2 anchor);
    // The same for a record with the stats and the level (from 0) to show.
    void Show(const TowerSettingsSO& config, int health, int attack, Engine::Vec2 anchor, int level = 0);
    // Where the panel, at its present size, stands for `anchor`: raised by HeightOffset (its foot where
    // the full panel's is), then pulled inside the screen and its safe area on every side.
    Engine::Vec2 PlaceFor(Engine::Vec2 anchor) const;
    void ShowForCard(const ItemUI& card);
    // A placed tower, at its world position projected onto the layout (none: not shown).
    void ShowForTower(const Tower& tower, std::optional<Engine::Vec3> projected);
    // The close button.
    void Hide();
    // The battle tutorial completed a step.
    void OnTutorialComplete(const std::string& stepId);

    bool IsShown() const { return _isShown; }
    bool AcceptsInput() const { return _acceptsInput; }
    // The panel's centre on the layout.
    Engine::Vec2 Position() const { return _position; }
    Engine::Vec2 Size() const { return _panelSize; }
    // The size of a panel with every effect line.
    Engine::Vec2 FullSize() const { return _fullSize; }
    Engine::Rect Bounds() const { return {_position - _panelSize * 0.5f, _position + _panelSize * 0.5f}; }
    TowerTypes Type() const { return _type; }
    const std::string& LevelText() const { return _levelText; }
    const std::string& Name() const { return _name; }
    const std::string& Icon() const { return _icon; }
    TowerFractionTypes Faction() const { return _faction; }
    TowerRarityTypes HeaderRarity() const { return _rarity; }
    // Shown effect lines, in order.
    const std::vector<std::string>& EffectLines() const { return _effects; }
    bool StatsShown() const { return _statsShown; }
    const std::string& HealthText() const { return _healthText; }
    const std::string& AttackText() const { return _attackText; }
    const std::string& PriceText() const { return _priceText; }

private:
    std::string EffectLine(EffectConditionTypes condition, const std::string& description) const;

    Engine::Scheduler& _scheduler;
    const EffectsConditionNamesSO& _names;
    Engine::Vec2 _screenSize;
    Engine::Vec2 _fullSize;
    Engine::Vec2 _panelSize;
    bool _isShown = false;
    bool _acceptsInput = false;
    Engine::Vec2 _position;
    std::string _name;
    std::string _icon;
    TowerFractionTypes _faction = TowerFractionTypes::RoyalAlliance;
    TowerRarityTypes _rarity = TowerRarityTypes::Default;
    std::vector<std::string> _effects;
    bool _statsShown = true;
    std::string _healthText;
    std::string _attackText;
    std::string _priceText;
    std::string _levelText;
    TowerTypes _type = TowerTypes::Selling;
    Engine::Lifetime _fade;
};

} // namespace Game::UI
