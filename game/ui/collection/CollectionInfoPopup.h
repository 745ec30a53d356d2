#pragma once
// CollectionInfoPopup: the card popup of the collection screen, for an owned card. It shows the
// tower's name, picture and fraction, the parts bar, the card-level health and attack, the tower's
// price in battle, its effect lines, and the upgrade button with the price of leaving the level. The
// upgrade is paid first; only a paid upgrade raises the card, after which the popup shows the new
// level. At the end of the level table the button reads "Max level" and offers nothing.
// It fades in and out on real time; the collection screen owns its elements.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/meta/CardCollection.h"

#include <functional>
#include <string>

namespace Game {
struct CardRarityColor;
struct EffectsConditionNamesSO;
struct FractionIconsSO;
namespace Core {
struct CurrenciesSettingsSO;
}
} // namespace Game

namespace Game::UI {

struct CollectionPopupContent {
    const CardRarityColor& RarityColors;
    const FractionIconsSO& FractionIcons;
    const EffectsConditionNamesSO& ConditionNames;
    const Core::CurrenciesSettingsSO& Currencies;
};

class CollectionInfoPopup {
public:
    // Pays and raises the card; answers what happened.
    using UpgradeAction = std::function<CardUpgradeResult(const Card&)>;

    CollectionInfoPopup(Engine::UIElement& parent, Engine::TweenRunner& tweens,
                        CollectionPopupContent content, UpgradeAction upgrade);
    CollectionInfoPopup(const CollectionInfoPopup&) = delete;
    CollectionInfoPopup& operator=(const CollectionInfoPopup&) = delete;

    float FadeDuration = 0.2f;
    Engine::Vec2 CostButtonUpgradeTextOpenPosition{0.0f, 28.0f};
    Engine::Vec2 CostButtonUpgradeTextClosePosition{0.0f, 0.0f};
    std::string UpgradeText = "Upgrade";
    std::string MaxLevelText = CardCollection::MaxLevelText;
    std::string NoEffectsText = "No special effects";

    Engine::Event<> OnPopupClosed;

    void Initialize(const Card& card, const CardCollection& collection);
    // Shows the card again from the saved state (after an upgrade, or money changed).
    void Refresh(const CardCollection& collection);
    void Close();
    // Hidden at once, without the close event (its screen was left).
    void Hide();
    // The upgrade button's action: pays, upgrades, refreshes. Nothing when the price is not paid.
    void Upgrade(const CardCollection& collection);

    bool IsShown() const { return _root->IsActiveSelf(); }
    bool IsInteractable() const { return _root->Group->Interactable; }
    float Alpha() const { return _root->Group->Alpha; }
    const Card* Shown() const { return _card; }

    Engine::UIElement& Root() const { return *_root; }
    Engine::UIText& Name() const { return *_name; }
    Engine::UIText& LevelText() const { return *_level; }
    Engine::UIImage& Icon() const { return *_icon; }
    Engine::UIImage& FractionIcon() const { return *_fractionIcon; }
    Engine::UIText& PartsText() const { return *_partsText; }
    Engine::UIText& PartsCaption() const { return *_partsCaption; }
    Engine::UIImage& PartsBar() const { return *_partsFill; }
    Engine::UIText& HpText() const { return *_hpText; }
    Engine::UIText& AttackText() const { return *_attackText; }
    Engine::UIText& PriceText() const { return *_priceText; }
    Engine::UIImage& PriceIcon() const { return *_priceIcon; }
    Engine::UIText& EffectsHeader() const { return *_effectsHeader; }
    Engine::UIText& EffectsText() const { return *_effectsText; }
    Engine::UIButton& UpgradeButton() const { return *_upgradeButton; }
    Engine::UIText& UpgradeLabel() const { return *_upgradeLabel; }
    Engine::UIText& CostText() const { return *_costText; }
    Engine::UIImage& CostIcon() const { return *_costIcon; }
    Engine::UIButton& CloseButton() const { return *_closeButton; }

private:
    std::string EffectLines(const TowerSettingsSO& tower) const;

    Engine::TweenRunner& _tweens;
    CollectionPopupContent _content;
    UpgradeAction _upgrade;
    const Card* _card = nullptr;
    const CardCollection* _collection = nullptr;
    Engine::Tween _fade;

    Engine::UIElement* _root;
    Engine::UIImage* _header;
    Engine::UIText* _name;
    Engine::UIText* _level;
    Engine::UIImage* _icon;
    Engine::UIImage* _fractionIcon;
    Engine::UIText* _partsText;
    Engine::UIText* _partsCaption;
    Engine::UIImage* _partsFill;
    Engine::UIText* _hpText;
    Engine::UIText* _attackText;
    Engine::UIText* _priceText;
    float _priceTop = 0.0f; // the price panel's place below health and attack
    Engine::UIImage* _priceIcon = nullptr;
    Engine::UIText* _effectsHeader;
    Engine::UIText* _effectsText;
    Engine::UIButton* _upgradeButton;
    Engine::UIText* _upgradeLabel;
    Engine::UIText* _costText;
    Engine::UIImage* _costIcon;
    Engine::UIButton* _closeButton;
    Engine::SubscriptionSet _wires;
};

} // namespace Game::UI
