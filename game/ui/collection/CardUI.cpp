/*
 * Builds the elements of one collection tile once and then repaints them for whichever card it is
 * handed. The constructor lays out the tree and wires the tap; Initialize asks the collection for
 * the card's tile state, keeps it, and derives every colour, text and visibility from it. The tap
 * handler and the accessors read that same kept state, so Initialize must run again whenever
 * levels, parts or money change. Since one tile shows different cards over time, each repaint has
 * to undo what the previous one left visible.
 */
#include "game/ui/collection/CardUI.h"

#include "game/config/DisplaySettings.h"
#include "game/config/TowerSettingsSO.h"

namespace Game::UI {

using Engine::Color;
using Engine::Vec2;

// Divides each 0 to 255 channel by 255, so 51 becomes 0.2. Alpha is carried over too, and
// Initialize relies on that to notice a colour with no alpha.
Engine::Color ToColor(const Color32& c) {
    return {static_cast<float>(c.R) / 255.0f, static_cast<float>(c.G) / 255.0f,
            static_cast<float>(c.B) / 255.0f, static_cast<float>(c.A) / 255.0f};
}

// Both settings objects are kept by reference and read on each Initialize, so they must outlive
// the tile.
CardUI::CardUI(Engine::UIElement& parent, Vec2 topLeft, const CardRarityColor& rarityColors,
               const FractionIconsSO& fractionIcons)
    : _rarityColors(rarityColors), _fractionIcons(fractionIcons) {
    _button = &AtTopLeft<Engine::UIButton>(parent, "CardTile", topLeft, Size);
    // The picture stands on the rarity colour; the texts on a dark panel beside it.
    const float inset = 6.0f;
    // With Size 332 by 160 and an inset of 6 the picture is 148 square. The panel then starts at
    // 160 and is 166 wide, which leaves 6 free on its right.
    const float iconSide = Size.Y - 2.0f * inset;
    auto& panel = AtTopLeft<Engine::UIImage>(*_button, "InfoBack", {iconSide + 2.0f * inset, inset},
                                             {Size.X - iconSide - 3.0f * inset, Size.Y - 2.0f * inset});
    panel.Tint = Color{0.10f, 0.12f, 0.18f, 1.0f};
    // The images laid over the button leave raycasts alone, so a tap on the panel or picture still
    // lands on the button.
    panel.RaycastTarget = false;
    _icon = &AtTopLeft<Engine::UIImage>(*_button, "Icon", {inset, inset}, {iconSide, iconSide});
    _icon->RaycastTarget = false;
    _fractionIcon =
        &AtTopLeft<Engine::UIImage>(*_button, "FractionIcon", {inset + 2.0f, inset + 2.0f}, {44.0f, 44.0f});
    _fractionIcon->RaycastTarget = false;
    _lock = &AtTopLeft<Engine::UIImage>(*_button, "LockIcon",
                                        {inset + iconSide * 0.5f - 36.0f, inset + 40.0f}, {72.0f, 72.0f});
    _lock->Sprite = "card_lock";
    _lock->RaycastTarget = false;

    const float textX = iconSide + 3.0f * inset;
    // 332 - 166 - 12 gives 154; placed 6 into the 166 wide panel, the texts and the bar keep 6
    // free on both sides.
    const float textW = Size.X - textX - 2.0f * inset;
    _name = &AtTopLeft<Engine::UIText>(panel, "Name", {inset, 4.0f}, {textW, 62.0f});
    _name->FontSize = 34.0f;
    _level = &AtTopLeft<Engine::UIText>(panel, "Level", {inset, 66.0f}, {textW, 36.0f});
    _level->FontSize = 30.0f;
    _level->Colour = Color{1.0f, 0.85f, 0.35f, 1.0f};

    _bar = &AtTopLeft<Engine::UIImage>(panel, "PartsBar", {inset, 104.0f}, {textW, 40.0f});
    _bar->Tint = Color{0.22f, 0.25f, 0.32f, 1.0f};
    _bar->RaycastTarget = false;
    _barFill = &_bar->Add<Engine::UIImage>("Fill");
    _barFill->Stretch();
    _barFill->Fill = Engine::FillMethod::Horizontal;
    _barFill->Tint = Color{0.25f, 0.70f, 0.35f, 1.0f};
    _barFill->RaycastTarget = false;
    _partsText = &_bar->Add<Engine::UIText>("PartsText");
    _partsText->Stretch();
    _partsText->FontSize = 28.0f;
    _arrow = &_bar->Add<Engine::UIImage>("Arrow");
    // Anchor and pivot both sit at the middle of the right edge, so the arrow stays 2 inside the
    // bar's end whatever the bar's width.
    _arrow->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    _arrow->Pivot = {1.0f, 0.5f};
    _arrow->AnchoredPosition = {-2.0f, 0.0f};
    _arrow->SizeDelta = {36.0f, 36.0f};
    _arrow->Sprite = "card_arrow";
    _arrow->RaycastTarget = false;

    // In the picture's top-right corner, clear of the name and of the tile's edges.
    _ready = &AtTopLeft<Engine::UIImage>(*_button, "ReadySign", {inset + iconSide - 54.0f, inset + 2.0f},
                                         {52.0f, 52.0f});
    _ready->Sprite = "card_ready";
    _ready->RaycastTarget = false;

    // Card and lock state are read at the moment of the tap, so this one subscription serves every
    // card shown later. It captures this, so the tile must stay at its address.
    _click = _button->OnClick.Subscribe([this] {
        if (_card && !_state.IsLocked)
            OnClick.Raise(*_card);
    });
}

void CardUI::Initialize(const Card* card, const CardCollection& collection) {
    _card = card;
    _state = collection.Tile(card);
    const TowerSettingsSO* tower = card ? card->Tower : nullptr;
    _button->Tint = ToColor(_rarityColors.GetColorByRarity(_state.Rarity));
    // A rarity colour without alpha would leave the tile invisible; plain grey stands in.
    if (_button->Tint.A <= 0.0f)
        _button->Tint = Color{0.4f, 0.42f, 0.46f, 1.0f};
    const bool locked = _state.IsLocked;
    _button->Interactable = !locked;
    _lock->SetActive(locked);
    _fractionIcon->SetActive(!locked);
    _bar->SetActive(!locked);
    _level->SetActive(true);
    if (locked) {
        // Three looks come out of this branch: a faded tower with its name and the not-found text,
        // or, with no tower or the switch off, the locked picture at full alpha with the locked
        // name and no level text.
        const bool showTower = CanBeLockForNow && tower;
        _icon->Sprite = showTower ? tower->Icon : LockedTowerSprite;
        _icon->Tint = Color{1.0f, 1.0f, 1.0f, showTower ? IconLockAlpha : 1.0f};
        _name->SetText(showTower ? tower->Name : LockedTowerName);
        _level->SetText(showTower ? NotFoundYetText : "");
        _level->Colour = Color{0.75f, 0.78f, 0.85f, 1.0f};
        _arrow->SetActive(false);
        _ready->SetActive(false);
        // Fraction sprite, parts text and bar fill keep the previous card's values here, unseen
        // because the fraction icon and the whole bar are off.
        return;
    }
    _icon->Sprite = tower ? tower->Icon : LockedTowerSprite;
    _icon->Tint = Color::White();
    _fractionIcon->Sprite = tower ? _fractionIcons.GetIcon(tower->Fraction) : "";
    // The card is dereferenced without a check, so this line depends on the collection answering
    // locked for a null card.
    _name->SetText(tower ? tower->Name : card->CardKey());
    _level->SetText(_state.LevelText);
    // The locked branch paints this text grey, so gold has to be set again when the tile gets an
    // owned card.
    _level->Colour = Color{1.0f, 0.85f, 0.35f, 1.0f};
    _partsText->SetText(_state.PartsText);
    // 3 parts of 12 give 0.25. The last level and a requirement of zero or less count as full,
    // which also keeps the division away from zero.
    const float fill = _state.IsAtLastLevel || _state.Required <= 0
                           ? 1.0f
                           : static_cast<float>(_state.Parts) / static_cast<float>(_state.Required);
    _barFill->SetFillAmount(fill);
    _barFill->Tint = _state.IsAtLastLevel ? Color{0.85f, 0.65f, 0.20f, 1.0f}
                     : _state.ShowArrow   ? Color{0.25f, 0.70f, 0.35f, 1.0f}
                                          : Color{0.25f, 0.50f, 0.85f, 1.0f};
    _arrow->SetActive(_state.ShowArrow);
    _ready->SetActive(_state.IsReadyToUpgrade);
}

} // namespace Game::UI
