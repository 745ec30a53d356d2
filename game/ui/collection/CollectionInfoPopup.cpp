/*
 * Builds the popup's element tree once, hidden, and fills it for each card it is opened with.
 * Initialize remembers the card and collection, writes what stays fixed for that card, lets
 * Refresh write what depends on level and money, and starts the fade in. A press on the upgrade
 * button goes through Upgrade to the injected action and back to Refresh on success. Close fades
 * out while Hide cuts off at once; both, like Initialize, first kill the one shared fade, so that
 * two never run against each other.
 */
#include "game/ui/collection/CollectionInfoPopup.h"

#include "engine/ui/UITweens.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/config/DisplaySettings.h"
#include "game/config/TowerSettingsSO.h"
#include "game/ui/collection/CardUI.h"

namespace Game::UI {

using Engine::Color;
using Engine::Vec2;

namespace {

const Color Panel{0.12f, 0.14f, 0.20f, 1.0f};
const Color Box{0.18f, 0.21f, 0.29f, 1.0f};
const Color Gold{1.0f, 0.85f, 0.35f, 1.0f};
const Color Grey{0.75f, 0.78f, 0.85f, 1.0f};

// Leaves the text's colour alone; callers that want another set it on the returned reference.
Engine::UIText& Label(Engine::UIElement& parent, const char* name, Vec2 at, Vec2 size, float font,
                      Engine::TextAlign align = Engine::TextAlign::Left) {
    auto& t = AtTopLeft<Engine::UIText>(parent, name, at, size);
    t.FontSize = font;
    t.Align = align;
    return t;
}

} // namespace

// The tween runner and the content's settings are held by reference and must outlive the popup.
// The element pointers are filled here once and point into the tree under parent, so the accessors
// work before any card is shown.
CollectionInfoPopup::CollectionInfoPopup(Engine::UIElement& parent, Engine::TweenRunner& tweens,
                                         CollectionPopupContent content, UpgradeAction upgrade)
    : _tweens(tweens), _content(content), _upgrade(std::move(upgrade)) {
    _root = &parent.Add<Engine::UIElement>("CollectionInfoPopup");
    _root->Stretch();
    // The group starts at alpha 0, so the first opening fades in from nothing.
    _root->Group = Engine::AlphaGroup{true, 0.0f, false, false};
    // The dimmed screen behind the panel takes the taps that miss it.
    auto& dim = _root->Add<Engine::UIImage>("Dim");
    dim.Stretch();
    dim.Tint = Color{0.0f, 0.0f, 0.0f, 0.65f};

    auto& panel = _root->Add<Engine::UIImage>("Panel");
    panel.AnchoredPosition = {0.0f, 10.0f};
    panel.SizeDelta = {920.0f, 1240.0f};
    panel.Tint = Panel;

    _header = &AtTopLeft<Engine::UIImage>(panel, "Header", {0.0f, 0.0f}, {920.0f, 150.0f});
    _name = &Label(*_header, "Name", {40.0f, 14.0f}, {720.0f, 80.0f}, 60.0f);
    _level = &Label(*_header, "Level", {40.0f, 92.0f}, {500.0f, 48.0f}, 40.0f);
    _closeButton = &AtTopLeft<Engine::UIButton>(panel, "CloseButton", {800.0f, 25.0f}, {100.0f, 100.0f});
    _closeButton->Tint = Color{0.70f, 0.22f, 0.22f, 1.0f};
    Label(*_closeButton, "Label", {0.0f, 0.0f}, {100.0f, 100.0f}, 60.0f, Engine::TextAlign::Center)
        .SetText("X");

    AtTopLeft<Engine::UIImage>(panel, "IconBack", {40.0f, 180.0f}, {380.0f, 380.0f}).Tint = Box;
    _icon = &AtTopLeft<Engine::UIImage>(panel, "Icon", {50.0f, 190.0f}, {360.0f, 360.0f});
    _fractionIcon = &AtTopLeft<Engine::UIImage>(panel, "FractionIcon", {52.0f, 192.0f}, {80.0f, 80.0f});

    // One row of the stat table; Value is the address of the member that will receive the label
    // made for it.
    struct Stat {
        const char* Name;
        const char* Caption;
        const char* Icon;
        Engine::UIText** Value;
    };
    const Stat stats[] = {{"HpPanel", "Health", "icon_health", &_hpText},
                          {"AttackPanel", "Attack", "icon_attack", &_attackText},
                          {"PricePanel", "Price in battle", "icon_token", &_priceText}};
    // The boxes are 116 high with a step of 132, so their tops are 180, 312 and 444. The last one
    // ends at 560, level with the bottom of the picture's box.
    float y = 180.0f;
    for (const Stat& s : stats) {
        auto& back = AtTopLeft<Engine::UIImage>(panel, s.Name, {450.0f, y}, {430.0f, 116.0f});
        back.Tint = Box;
        auto& icon = AtTopLeft<Engine::UIImage>(back, "Icon", {14.0f, 18.0f}, {80.0f, 80.0f});
        icon.Sprite = s.Icon;
        // Only the price icon is remembered, because its sprite follows the tower's currency; the
        // other two are fixed by the table.
        if (s.Value == &_priceText)
            _priceIcon = &icon;
        Label(back, "Caption", {110.0f, 8.0f}, {310.0f, 44.0f}, 32.0f).Colour = Grey;
        // The reference Label returned was spent on setting the colour, so the caption is looked
        // up again by name. The cast holds because Label creates a UIText.
        static_cast<Engine::UIText&>(*back.Find("Caption")).SetText(s.Caption);
        *s.Value = &Label(back, "Value", {110.0f, 52.0f}, {310.0f, 58.0f}, 50.0f);
        y += 132.0f;
    }
    // AtTopLeft negates Y, so this records -444. Refresh moves the price box up for a card that
    // does not fight and needs this value to put it back for one that does, so it must be taken
    // before any Refresh.
    _priceTop = _priceText->Parent()->AnchoredPosition.Y;

    _partsCaption = &Label(panel, "PartsCaption", {40.0f, 590.0f}, {840.0f, 44.0f}, 34.0f);
    auto& bar = AtTopLeft<Engine::UIImage>(panel, "PartsBar", {40.0f, 640.0f}, {840.0f, 70.0f});
    bar.Tint = Box;
    _partsFill = &bar.Add<Engine::UIImage>("Fill");
    _partsFill->Stretch();
    _partsFill->Fill = Engine::FillMethod::Horizontal;
    _partsFill->Tint = Color{0.25f, 0.50f, 0.85f, 1.0f};
    _partsText = &Label(bar, "PartsText", {0.0f, 0.0f}, {840.0f, 70.0f}, 44.0f, Engine::TextAlign::Center);

    _effectsHeader = &Label(panel, "EffectsHeader", {40.0f, 740.0f}, {840.0f, 52.0f}, 42.0f);
    _effectsHeader->SetText("Effects");
    _effectsHeader->Colour = Gold;
    _effectsText = &Label(panel, "EffectsText", {40.0f, 800.0f}, {840.0f, 220.0f}, 36.0f);

    _upgradeButton =
        &AtTopLeft<Engine::UIButton>(panel, "UpgradeButton", {180.0f, 1050.0f}, {560.0f, 160.0f});
    _upgradeLabel = &_upgradeButton->Add<Engine::UIText>("Label");
    _upgradeLabel->SizeDelta = {520.0f, 70.0f};
    _upgradeLabel->FontSize = 56.0f;
    _costIcon = &_upgradeButton->Add<Engine::UIImage>("CostIcon");
    _costIcon->AnchoredPosition = {-70.0f, -38.0f};
    _costIcon->SizeDelta = {56.0f, 56.0f};
    _costIcon->RaycastTarget = false;
    _costText = &_upgradeButton->Add<Engine::UIText>("CostText");
    // With the pivot on the left edge, X is where the amount begins, so short and long prices
    // start at the same distance from the icon.
    _costText->Pivot = {0.0f, 0.5f};
    _costText->AnchoredPosition = {-30.0f, -38.0f};
    _costText->SizeDelta = {240.0f, 56.0f};
    _costText->FontSize = 46.0f;
    _costText->Align = Engine::TextAlign::Left;

    _root->SetActive(false);
    _wires.Add(_closeButton->OnClick.Subscribe([this] { Close(); }));
    // The button works on the collection given to the last Initialize; before the first one there
    // is none and a press does nothing.
    _wires.Add(_upgradeButton->OnClick.Subscribe([this] {
        if (_collection)
            Upgrade(*_collection);
    }));
}

// Builds one line per effect as condition name, colon and description, with icon codes in the
// description replaced by sprite tags. Codes are applied in list order, each to the result of the
// one before. Line breaks go only between lines, so a tower without effects gives an empty string,
// which Initialize tests to show the no-effects text.
std::string CollectionInfoPopup::EffectLines(const TowerSettingsSO& tower) const {
    const EffectsConditionNamesSO& names = _content.ConditionNames;
    std::string lines;
    for (const TowerEffect& effect : tower.EffectsDescriptions) {
        std::string text = effect.Description;
        for (const auto& icon : names.Icons) {
            // An empty code matches at every position while each replacement lengthens the text,
            // so the search below would never end.
            if (icon.Code.empty())
                continue;
            const std::string tag = names.GetSpriteForCode(icon.Code);
            // The search resumes behind the inserted tag. A tag that contains its own code is
            // therefore not replaced again inside itself.
            for (std::size_t at = text.find(icon.Code); at != std::string::npos;
                 at = text.find(icon.Code, at + tag.size()))
                text.replace(at, icon.Code.size(), tag);
        }
        if (!lines.empty())
            lines += '\n';
        lines += names.GetName(effect.Condition) + ": " + text;
    }
    return lines;
}

// Card and collection are kept as pointers for later refreshes and button presses, so both must
// stay alive as long as the popup may use them. A card without a tower falls back to its key as
// the name and to empty pictures.
void CollectionInfoPopup::Initialize(const Card& card, const CardCollection& collection) {
    _card = &card;
    _collection = &collection;
    const TowerSettingsSO* tower = card.Tower;
    _name->SetText(tower ? tower->Name : card.CardKey());
    _icon->Sprite = tower ? tower->Icon : "";
    _fractionIcon->Sprite = tower ? _content.FractionIcons.GetIcon(tower->Fraction) : "";
    // Darkened a little so the white name reads on the lightest rarity too.
    const Color rarity =
        ToColor(_content.RarityColors.GetColorByRarity(tower ? tower->Rarity : TowerRarityTypes::Default));
    // A channel of 1.0 becomes 0.7. Alpha is not scaled but snapped: anything above zero gives an
    // opaque header, zero a transparent one.
    _header->Tint = {rarity.R * 0.7f, rarity.G * 0.7f, rarity.B * 0.7f, rarity.A > 0.0f ? 1.0f : 0.0f};
    const std::string effects = tower ? EffectLines(*tower) : "";
    _effectsHeader->SetActive(!effects.empty());
    _effectsText->SetText(effects.empty() ? NoEffectsText : effects);
    _effectsText->Colour = effects.empty() ? Grey : Color::White();
    if (tower)
        _priceIcon->Sprite = _content.Currencies.GetCurrencyIconByType(tower->Cost.Type);
    // The level-dependent parts are written before the root goes active, so the previous card's
    // values do not show.
    Refresh(collection);

    _root->SetActive(true);
    _root->SetAsLastSibling();
    // During the fade in the popup cannot be used yet but already blocks raycasts, so a second tap
    // does not reach the tiles beneath. The completion callback turns interaction on.
    _root->Group->Interactable = false;
    _root->Group->BlocksRaycasts = true;
    // Reopening may catch the closing fade halfway; left running, its completion would switch the
    // root off under the new card.
    _fade.Kill();
    _fade = Engine::UITweens::FadeGroup(_tweens, *_root, 1.0f, FadeDuration, Engine::Clock::Real);
    _fade.OnComplete([this] { _root->Group->Interactable = true; });
}

// Does nothing until a card has been given. Everything is read afresh from the collection, so
// calling it repeatedly is harmless to the shown state, and no fade is touched.
void CollectionInfoPopup::Refresh(const CardCollection& collection) {
    if (!_card)
        return;
    const Card& card = *_card;
    // Level counts from zero here, so level 0 reads "Level 1"; it is widened before the one is
    // added, so the largest int does not overflow.
    const CardTileState tile = collection.Tile(&card);
    // A card that never levels has no level number and no parts to collect, as on its tile.
    _level->SetText(card.NeverLevels() ? ""
                                       : "Level " + std::to_string(static_cast<long long>(tile.Level) + 1));
    _partsCaption->SetText(card.NeverLevels() ? "This card does not level up" : "Parts for the next level");
    _partsText->SetText(collection.PopupPartsText(card));
    _partsFill->SetFillAmount(tile.IsAtLastLevel || tile.Required <= 0
                                  ? 1.0f
                                  : static_cast<float>(tile.Parts) / static_cast<float>(tile.Required));
    _partsFill->Tint = tile.ShowArrow || tile.IsAtLastLevel ? Color{0.25f, 0.70f, 0.35f, 1.0f}
                                                            : Color{0.25f, 0.50f, 0.85f, 1.0f};
    // The sell card fights no one: no health or attack to show, as in the battle's info panel.
    const bool fights = !card.Tower || card.Tower->Type != TowerTypes::Selling;
    // The text's parent is the whole stat box, so the caption and icon disappear with the number.
    _hpText->Parent()->SetActive(fights);
    _attackText->Parent()->SetActive(fights);
    // Alone, the price takes the top place beside the icon.
    _priceText->Parent()->AnchoredPosition.Y = fights ? _priceTop : _hpText->Parent()->AnchoredPosition.Y;
    _hpText->SetText(std::to_string(collection.BaseHealth(card)));
    _attackText->SetText(std::to_string(collection.BaseAttack(card)));
    _priceText->SetText(card.Tower ? std::to_string(static_cast<long long>(card.Tower->Cost.Value)) : "0");

    const CardUpgradeButtonState button = collection.UpgradeButton(card);
    // A short card says what it lacks, so the grey button does not read as broken.
    const int missing = tile.Required - tile.Parts;
    // The order of the tests matters: a card that never levels or is at its last level must be
    // named as such before any parts are counted. The shortage text also needs an owned card and
    // no price on show; whatever remains reads as a plain upgrade.
    _upgradeLabel->SetText(card.NeverLevels()     ? CardCollection::NoLevelsText
                           : button.IsAtLastLevel ? MaxLevelText
                           : !tile.IsLocked && !button.PriceShown && missing > 0
                               ? "Need " + std::to_string(missing) +
                                     (missing == 1 ? " more part" : " more parts")
                               : UpgradeText);
    // The label moves up to make room for the price line and returns to the middle when there is
    // none.
    _upgradeLabel->AnchoredPosition =
        button.PriceShown ? CostButtonUpgradeTextOpenPosition : CostButtonUpgradeTextClosePosition;
    _costText->SetActive(button.PriceShown);
    _costIcon->SetActive(button.PriceShown);
    // The amount turns reddish when a price is shown but the button cannot be pressed. With no
    // price the old text and icon stay, hidden.
    if (button.PriceShown) {
        _costText->SetText(std::to_string(static_cast<long long>(button.Price.Value)));
        _costIcon->Sprite = _content.Currencies.GetCurrencyIconByType(button.Price.Type);
        _costText->Colour = button.Interactable ? Color::White() : Color{1.0f, 0.55f, 0.50f, 1.0f};
    }
    _upgradeButton->Interactable = button.Interactable;
    // Bright green can be pressed, dull green shows a price but is blocked, grey has no price to
    // offer.
    _upgradeButton->Tint = button.Interactable ? Color{0.25f, 0.65f, 0.30f, 1.0f}
                           : button.PriceShown ? Color{0.35f, 0.45f, 0.38f, 1.0f}
                                               : Color{0.32f, 0.34f, 0.40f, 1.0f};
}

// Any result other than Upgraded leaves the popup as it was. The new level is not passed back by
// the action; Refresh reads it from the collection.
void CollectionInfoPopup::Upgrade(const CardCollection& collection) {
    if (!_card || !_upgrade)
        return;
    if (_upgrade(*_card) != CardUpgradeResult::Upgraded)
        return;
    Refresh(collection);
}

// The fade is killed first, or it would go on writing alpha after the reset. The card is not
// cleared, so Shown still names the last one.
void CollectionInfoPopup::Hide() {
    _fade.Kill();
    _root->Group->Alpha = 0.0f;
    _root->Group->Interactable = false;
    _root->Group->BlocksRaycasts = false;
    _root->SetActive(false);
}

// A popup that is already inactive raises no event. Listeners are told when the fade begins, not
// when it ends, and IsShown still answers true until then.
void CollectionInfoPopup::Close() {
    if (!IsShown())
        return;
    OnPopupClosed.Raise();
    // Buttons stop at once, but raycasts stay blocked until the fade ends, so taps do not fall
    // through to the tiles while the popup is still visible.
    _root->Group->Interactable = false;
    _fade.Kill();
    _fade = Engine::UITweens::FadeGroup(_tweens, *_root, 0.0f, FadeDuration, Engine::Clock::Real);
    _fade.OnComplete([this] {
        _root->Group->BlocksRaycasts = false;
        _root->SetActive(false);
    });
}

} // namespace Game::UI
