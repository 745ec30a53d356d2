#pragma once
// CardUI: one tile of the collection screen. It shows a card as the collection model answers for it:
// the tower's picture, name and fraction, its level, the parts bar against the level's requirement,
// the arrow once the parts suffice and the ready sign once the price can be paid too. A tile with no
// card, or with a card the player does not own, is locked and cannot be tapped. The tile holds
// nothing but the card it shows; the screen that built it owns its elements.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/meta/CardCollection.h"

#include <string>

namespace Game {
struct CardRarityColor;
struct FractionIconsSO;
} // namespace Game

namespace Game::UI {

class CardUI {
public:
    static constexpr Engine::Vec2 Size{332.0f, 160.0f};

    // Built as the last child of `parent`, its top-left corner `topLeft` below the parent's top-left.
    CardUI(Engine::UIElement& parent, Engine::Vec2 topLeft, const CardRarityColor& rarityColors,
           const FractionIconsSO& fractionIcons);
    CardUI(const CardUI&) = delete;
    CardUI& operator=(const CardUI&) = delete;

    // A not-owned card still shows its tower, faded, and its name; off: the locked picture and name.
    bool CanBeLockForNow = true;
    float IconLockAlpha = 0.35f;
    std::string LockedTowerSprite = "card_locked";
    // An empty tile holds no card to find: it says so rather than promise an unlock.
    std::string LockedTowerName = "More to come";
    std::string NotFoundYetText = "Not found yet";

    // A tap on an owned card's tile.
    Engine::Event<const Card&> OnClick;

    void Initialize(const Card* card, const CardCollection& collection);

    const Card* Shown() const { return _card; }
    bool IsLocked() const { return _state.IsLocked; }
    bool IsReadyToUpgrade() const { return _state.IsReadyToUpgrade; }
    const CardTileState& State() const { return _state; }

    Engine::UIButton& Button() const { return *_button; }
    Engine::UIImage& Icon() const { return *_icon; }
    Engine::UIImage& FractionIcon() const { return *_fractionIcon; }
    Engine::UIText& Name() const { return *_name; }
    Engine::UIText& LevelText() const { return *_level; }
    Engine::UIImage& PartsBar() const { return *_barFill; }
    Engine::UIText& PartsText() const { return *_partsText; }
    Engine::UIImage& Arrow() const { return *_arrow; }
    Engine::UIImage& ReadySign() const { return *_ready; }
    Engine::UIImage& LockIcon() const { return *_lock; }

private:
    const CardRarityColor& _rarityColors;
    const FractionIconsSO& _fractionIcons;
    const Card* _card = nullptr;
    CardTileState _state;
    Engine::UIButton* _button;
    Engine::UIImage* _icon;
    Engine::UIImage* _fractionIcon;
    Engine::UIText* _name;
    Engine::UIText* _level;
    Engine::UIImage* _bar;
    Engine::UIImage* _barFill;
    Engine::UIText* _partsText;
    Engine::UIImage* _arrow;
    Engine::UIImage* _ready;
    Engine::UIImage* _lock;
    Engine::Subscription _click;
};

// The rarity colour as the interface tree's colour.
Engine::Color ToColor(const Color32& c);

// A child placed by its top-left corner, `topLeft` right of and below the parent's top-left corner.
template <class T>
T& AtTopLeft(Engine::UIElement& parent, const char* name, Engine::Vec2 topLeft, Engine::Vec2 size) {
    auto& e = parent.Add<T>(name);
    e.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    e.Pivot = {0.0f, 1.0f};
    e.AnchoredPosition = {topLeft.X, -topLeft.Y};
    e.SizeDelta = size;
    return e;
}

} // namespace Game::UI
