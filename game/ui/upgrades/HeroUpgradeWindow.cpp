/*
 * Builds the upgrade window's tree once and then copies the model's state into it on every late
 * update. Clicks do not edit the cards; they go to the model through ExecuteAction, and the next
 * Refresh shows the result. The model's OnUpgrade event tells the window which card was taken,
 * whoever took it. Animations are worked out from stored start times (_shownAt, _flipStart,
 * _takenAt) and the current real time, not added up per frame, so an extra Refresh does not speed
 * them up. Build has to come before any Refresh, which uses the element pointers unchecked.
 */
#include "game/ui/upgrades/HeroUpgradeWindow.h"

#include "engine/Numbers.h"
#include "game/match/PlayerAction.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Game::UI {

namespace {

using Engine::Vec2;

constexpr float Pi = 3.14159265f;
constexpr Vec2 Centre{540.0f, 960.0f};
constexpr float PanelY = 950.0f;
constexpr float PanelHeight = 1500.0f;
constexpr float HeaderY = 1600.0f;
constexpr float TimerY = 1470.0f;
constexpr float RerollY = 650.0f;
constexpr float OwnedCaptionY = 500.0f;
constexpr float OwnedTopY = 405.0f;
constexpr float OwnedSize = 108.0f;
constexpr float OwnedSpacing = 122.0f;
// A full row spans 7 x 122 + 108 = 962 units, which fits the 1080 wide layout.
constexpr int OwnedPerRow = 8;

// Everything of the window is placed by its centre on the layout.
void Place(Engine::UIElement& e, Vec2 centre, Vec2 size) {
    // Anchoring to the parent's lower left corner makes `centre` a layout coordinate. That holds
    // for direct children of the stretched content; elements inside a card or bar use Child
    // instead.
    e.SetAnchors({0, 0}, {0, 0});
    e.Pivot = {0.5f, 0.5f};
    e.AnchoredPosition = centre;
    e.SizeDelta = size;
}

// A child placed by its offset from its parent's centre.
template <class T> T& Child(Engine::UIElement& parent, std::string name, Vec2 offset, Vec2 size) {
    T& e = parent.Add<T>(std::move(name));
    e.AnchoredPosition = offset;
    e.SizeDelta = size;
    // Pictures on a button must not take the pointer from it.
    if constexpr (std::is_base_of_v<Engine::UIImage, T>)
        e.RaycastTarget = false;
    return e;
}

Engine::UIText& Label(Engine::UIElement& parent, std::string name, Vec2 offset, Vec2 size, float font,
                      std::string text = {}) {
    auto& t = Child<Engine::UIText>(parent, std::move(name), offset, size);
    t.SetText(std::move(text));
    t.FontSize = font;
    return t;
}

// `t` is clamped, so an animation asked for after its end rests at `b`.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

const char* RarityLabel(UpgradeCardRarity rarity) {
    switch (rarity) {
    case UpgradeCardRarity::Rare:
        return "Rare";
    case UpgradeCardRarity::Unique:
        return "Unique";
    case UpgradeCardRarity::Default:
        break;
    }
    return "Common";
}

// Zero or less reads "Free"; otherwise the fraction is cut before formatting.
std::string PriceText(const Core::Cost& cost) {
    return cost.Value > 0.0f ? Engine::FormatShort(static_cast<std::int64_t>(cost.Value))
                             : std::string("Free");
}

} // namespace

UpgradeTimerLevel TimerLevelOf(float fill) {
    // The bounds are strict: exactly 0.5 is already Half and exactly 0.25 is Short.
    if (fill > 0.5f)
        return UpgradeTimerLevel::Plenty;
    if (fill > 0.25f)
        return UpgradeTimerLevel::Half;
    return UpgradeTimerLevel::Short;
}

HeroUpgradeWindow::HeroUpgradeWindow(HeroUpgradeCanvas& model, Engine::FrameDriver& driver,
                                     const HeroUpgradeCardAnimationsSO& animations, const Battle* battle)
    : _model(model), _battle(battle), _time(driver.GetTime()), _animations(animations) {
    // The callbacks below and the closing Refresh use the elements, so the tree has to exist
    // first. That last call brings it in line before the first late update.
    Build();
    _subscriptions.Add(driver.OnLateUpdate.Subscribe([this] { Refresh(); }));
    // The timer takes a card without a click, so the take is seen where every take passes.
    _subscriptions.Add(
        _model.OnUpgrade.Subscribe([this](const Upgrade*, const std::string& key) { OnCardTaken(key); }));
    Refresh();
}

// _subscriptions is the last member declared, so it is destroyed first, while the tree and card
// lists its callbacks use still exist.
HeroUpgradeWindow::~HeroUpgradeWindow() = default;

void HeroUpgradeWindow::Build() {
    auto& content = _root.Add<Engine::UIElement>("UpgradeWindow");
    content.Stretch();
    // Refresh writes Alpha and Interactable through Group without a check, so it has to be set
    // here. The card and new-offer buttons get theirs for the same reason.
    content.Group = Engine::AlphaGroup{};
    _content = &content;

    // Takes every pointer that misses the window's buttons, so nothing reaches the board.
    auto& backdrop = content.Add<Engine::UIImage>("UpgradeBackdrop");
    backdrop.Stretch();
    backdrop.Tint = {0.02f, 0.03f, 0.06f, 0.74f};
    _backdrop = &backdrop;

    // The level's picture behind everything of the window.
    auto& panel = content.Add<Engine::UIImage>("UpgradePanel");
    Place(panel, {Centre.X, PanelY}, {1040, PanelHeight});
    panel.RaycastTarget = false;
    _panel = &panel;

    auto& banner = content.Add<Engine::UIImage>("UpgradeBanner");
    Place(banner, {Centre.X, HeaderY}, {900, 140});
    banner.RaycastTarget = false;
    _header = &Label(banner, "UpgradeHeader", {0, 4}, {820, 90}, 62, "Choose a hero upgrade");
    _header->RichText = false;

    auto& timer = content.Add<Engine::UIImage>("UpgradeTimer");
    Place(timer, {Centre.X, TimerY}, {760, 34});
    timer.RaycastTarget = false;
    timer.Tint = {0.06f, 0.07f, 0.1f, 0.92f};
    _timerBack = &timer;
    auto& fill = timer.Add<Engine::UIImage>("UpgradeTimerFill");
    fill.Stretch();
    // On a stretched element this is relative to the parent: the fill is 752 by 26 inside the 760
    // by 34 bar, which leaves a rim.
    fill.SizeDelta = {-8, -8};
    fill.Fill = Engine::FillMethod::Horizontal;
    fill.RaycastTarget = false;
    _timerFill = &fill;

    // One view per model card, made only here. RefreshCards reads the model's list at these same
    // indexes, so the model must not end up with fewer cards later.
    for (std::size_t i = 0; i < _model.Cards().size(); ++i) {
        CardParts parts;
        auto& button = content.Add<Engine::UIButton>("UpgradeCard" + std::to_string(i));
        Place(button, {Centre.X, CardsY}, {CardWidth, CardHeight});
        button.Group = Engine::AlphaGroup{};
        parts.Button = &button;
        // Face and Back are siblings under the button and RefreshCards shows one of them at a
        // time. The flip scales the button, so it turns whichever is showing.
        auto& face = button.Add<Engine::UIElement>("Face");
        face.Stretch();
        parts.Face = &face;
        parts.Icon = &Child<Engine::UIImage>(face, "Icon", {0, 150}, {150, 150});
        parts.Name = &Label(face, "Name", {0, 30}, {276, 96}, 42);
        parts.Name->RichText = false;
        parts.Description = &Label(face, "Description", {0, -95}, {272, 136}, 32);
        parts.Rarity = &Label(face, "Rarity", {0, -240}, {268, 40}, 28);
        parts.Rarity->RichText = false;
        parts.Back = &Child<Engine::UIImage>(button, "Back", {0, 0}, {CardWidth, CardHeight});
        parts.Back->SetActive(false);
        // Captured by value, so each button keeps its own index after the loop moves on.
        const int index = static_cast<int>(i);
        _subscriptions.Add(button.OnClick.Subscribe([this, index] {
            ExecuteAction(PlayerAction::TakeUpgrade(index), {.Battle = _battle, .Upgrades = &_model});
        }));
        _cards.push_back(parts);
    }

    auto& reroll = content.Add<Engine::UIButton>("UpgradeReroll");
    Place(reroll, {Centre.X, RerollY}, {500, 130});
    reroll.Group = Engine::AlphaGroup{};
    _reroll = &reroll;
    auto& rerollLabel = Label(reroll, "Label", {-60, 0}, {300, 70}, 46, "New offer");
    rerollLabel.RichText = false;
    _rerollPrice = &Label(reroll, "Price", {175, 0}, {90, 70}, 50);
    _rerollPrice->RichText = false;
    _rerollPrice->Align = Engine::TextAlign::Left;
    _subscriptions.Add(reroll.OnClick.Subscribe([this] {
        // The flips start with the click: their timing is the model's from this moment.
        if (ExecuteAction(PlayerAction::NewOffer(), {.Battle = _battle, .Upgrades = &_model}) ==
                ActionRefusal::None &&
            _model.IsFlipping()) {
            // Set here so that the next Refresh finds the flip already known and keeps this start
            // time. A refused action leaves the flip state as it was.
            _flipping = true;
            _flipStart = _time.RealTime();
        }
    }));

    _ownedCaption = &Label(content, "UpgradeOwnedCaption", {}, {}, 40, "Your upgrades");
    // Label places from the parent's centre, so the caption is created without a position and then
    // put on layout coordinates like the rest.
    Place(*_ownedCaption, {Centre.X, OwnedCaptionY}, {600, 56});
    _ownedCaption->RichText = false;
    for (std::size_t i = 0; i < _model.OwnedUpgrades().size(); ++i) {
        OwnedParts parts;
        auto& view = content.Add<Engine::UIImage>("UpgradeOwned" + std::to_string(i));
        Place(view, {Centre.X, OwnedTopY}, {OwnedSize, OwnedSize});
        view.RaycastTarget = false;
        parts.View = &view;
        // Lower right corner of the picture, as y grows upwards.
        parts.Counter = &Label(view, "Counter", {44, -44}, {58, 40}, 30);
        parts.Counter->RichText = false;
        _owned.push_back(parts);
    }
}

Vec2 HeroUpgradeWindow::CardPosition(int index) const {
    // at() throws std::out_of_range for a bad index; -1 becomes a huge unsigned value and is
    // caught too.
    return _cards.at(static_cast<std::size_t>(index)).Button->WorldRect().Center();
}

void HeroUpgradeWindow::Refresh() {
    const double now = _time.RealTime();
    const bool shown = _model.IsPopupShown();
    // True only on the pass where the popup appears: the fade restarts and the previous opening's
    // taken card is forgotten.
    if (shown && !_shown) {
        _shownAt = now;
        _taken = -1;
    }
    _shown = shown;
    _content->SetActive(shown);
    if (!shown) {
        // Clears the animation state so the next opening starts fresh, and leaves before the rest
        // of the model is read.
        _taken = -1;
        _flipping = false;
        return;
    }
    _panel->Sprite = _model.Background();
    // Over 0.2 seconds: 0.05 seconds after showing, the alpha is 0.25.
    _content->Group->Alpha = std::clamp(static_cast<float>(now - _shownAt) / FadeInSeconds, 0.0f, 1.0f);
    // The model refuses blocked taps anyway; this shows the block and keeps the buttons quiet.
    _content->Group->Interactable = !_model.IsInputBlocked();
    _reroll->Group->Alpha = _model.IsInputBlocked() ? 0.55f : 1.0f;

    const float fill = _model.TimerFill();
    _timerFill->SetFillAmount(fill);
    switch (TimerLevelOf(fill)) {
    case UpgradeTimerLevel::Plenty:
        _timerFill->Tint = {0.35f, 0.85f, 0.4f, 1};
        break;
    case UpgradeTimerLevel::Half:
        _timerFill->Tint = {0.95f, 0.78f, 0.25f, 1};
        break;
    case UpgradeTimerLevel::Short:
        _timerFill->Tint = {0.92f, 0.3f, 0.25f, 1};
        break;
    }

    if (_model.IsFlipping() && !_flipping) {
        // Started elsewhere than through the button (the auto-player): seen one frame late at most.
        _flipping = true;
        _flipStart = now;
    } else if (!_model.IsFlipping()) {
        // Forgetting the finished flip lets the next new offer get a start time of its own.
        _flipping = false;
    }
    // Has to follow the flip update above, because FlipScale reads _flipping and _flipStart.
    RefreshCards(now);

    _rerollPrice->SetText(PriceText(_model.RerollCost()));
    _reroll->Interactable = _model.CanReroll();
    _rerollPrice->Colour =
        _reroll->Interactable ? Engine::Color::White() : Engine::Color{1.0f, 0.45f, 0.4f, 1.0f};
    RefreshOwned();
}

// With FlipCardTime 0.3, delay 0.1 and three cards, t is 0.3 + 0.1 x 2 = 0.5, the moment the last
// card finishes turning face down. Card 1 then turns down from 0.1 to 0.4 and up from 0.6 to 0.9.
// At 0.25 its u is 0.5, so it is edge-on with scale 0; between its turns it is at full width.
float HeroUpgradeWindow::FlipScale(int index, double now) const {
    if (!_flipping)
        return 1.0f;
    const float d = _animations.AnimationCardsDelay;
    const float f = _animations.FlipCardTime;
    // A zero time means no animation and would divide by zero below.
    if (f <= 0.0f)
        return 1.0f;
    const int m = static_cast<int>(_cards.size());
    const float t = f + d * static_cast<float>(m > 0 ? m - 1 : 0);
    const float elapsed = static_cast<float>(now - _flipStart);
    // Face down from i x d, face up from T + i x d; each turn half a revolution.
    for (const float start : {static_cast<float>(index) * d, t + static_cast<float>(index) * d}) {
        const float u = (elapsed - start) / f;
        // The curve is 1 at both ends and 0 in the middle, so a turn starts and ends without a
        // jump. It only narrows the card; which side shows is decided by IsContentShown in
        // RefreshCards.
        if (u >= 0.0f && u <= 1.0f)
            return std::abs(std::cos(Pi * u));
    }
    return 1.0f;
}

void HeroUpgradeWindow::RefreshCards(double now) {
    const auto& models = _model.Cards();
    const int shownCount = _model.ShownCardsCount();
    const float takeTime = _animations.GetCardTime;
    // Means something only while _taken is set; the uses below check that first.
    const float sinceTake = static_cast<float>(now - _takenAt);
    int slot = 0;
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        CardParts& parts = _cards[i];
        const HeroUpgradeCard& card = *models[i];
        const UpgradeCardSO* settings = card.UpgradeCard();
        // A card without settings is hidden, which also protects the uses of `settings` further
        // down.
        const bool visible = card.IsShown && settings;
        parts.Button->SetActive(visible);
        parts.Highlighted = visible && static_cast<int>(i) == _taken;
        if (!visible)
            continue;
        // Centres the visible cards as a group: three stand at 212, 540 and 868, two at 376 and
        // 704. `slot` counts visible cards only, so a hidden one leaves no gap, and
        // ShownCardsCount has to agree with that count.
        const float x =
            Centre.X + (static_cast<float>(slot) - static_cast<float>(shownCount - 1) * 0.5f) * CardSpacing;
        ++slot;
        parts.Button->AnchoredPosition = {x, CardsY};

        float scale = 1.0f;
        float alpha = card.Opacity;
        // With no take time the jump is immediate: the taken card keeps scale 1 and the others
        // have the model's opacity at once.
        if (_taken >= 0 && takeTime > 0.0f) {
            if (parts.Highlighted) {
                // Growing takes 60% of the time and shrinking the other 40%. With GetCardTime 0.5
                // the card peaks at 0.3 seconds, is back to size at 0.5 and stays there.
                const float up = 0.6f * takeTime;
                scale = sinceTake < up
                            ? Lerp(1.0f, _animations.GetCardScale, sinceTake / up)
                            : Lerp(_animations.GetCardScale, 1.0f, (sinceTake - up) / (0.4f * takeTime));
            } else {
                // The cards not taken finish fading in half the time, 0.25 seconds in the same
                // example.
                alpha = Lerp(1.0f, card.Opacity, sinceTake / (0.5f * takeTime));
            }
        }
        // The flip narrows X alone, while the take's growth applies to both axes.
        parts.Button->LocalScale = {scale * FlipScale(static_cast<int>(i), now), scale};
        parts.Button->Group->Alpha = alpha;

        // A take cuts the flips short: the taken card shows what was taken, face up.
        const bool face = card.IsContentShown || parts.Highlighted;
        parts.Face->SetActive(face);
        parts.Back->SetActive(!face);
        // Rewritten on every pass, so a new offer needs no event of its own to appear.
        parts.Icon->Sprite = settings->Icon;
        parts.Name->SetText(settings->Name);
        parts.Description->SetText(card.Description());
        parts.Rarity->SetText(RarityLabel(settings->Rarity));
    }
}

void HeroUpgradeWindow::RefreshOwned() {
    const auto& views = _model.OwnedUpgrades();
    int count = 0;
    // Counted before placing, because centring a row needs to know how many pictures it will hold.
    for (const OwnedUpgradeView& v : views)
        count += v.IsShown ? 1 : 0;
    _ownedCaption->SetActive(_model.IsMySkillsTextShown());
    int k = 0;
    // The views were fixed in number by Build, so the loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < _owned.size() && i < views.size(); ++i) {
        const OwnedUpgradeView& v = views[i];
        _owned[i].View->SetActive(v.IsShown);
        if (!v.IsShown)
            continue;
        // With 10 shown, row 0 holds 8 and row 1 holds min(8, 10 - 8) = 2, centred at x 479 and
        // 601 and y 405 - 122 = 283. `k` skips hidden entries, so the strip has no gaps.
        const int row = k / OwnedPerRow, col = k % OwnedPerRow;
        const int inRow = std::min(OwnedPerRow, count - row * OwnedPerRow);
        ++k;
        _owned[i].View->AnchoredPosition = {
            Centre.X + (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f) * OwnedSpacing,
            OwnedTopY - static_cast<float>(row) * OwnedSpacing};
        _owned[i].View->Sprite = v.Icon;
        _owned[i].Counter->SetText(v.Counter);
    }
}

void HeroUpgradeWindow::OnCardTaken(const std::string& key) {
    // The after-hide upgrades come once the window is closed: they take no card.
    if (!_model.IsOpened() || _taken >= 0)
        return;
    const auto& models = _model.Cards();
    // The event carries a key, not an index, so the card is found by comparing keys. If two shown
    // cards share the key, the lower index is marked; if none has it, _taken stays -1 and nothing
    // animates.
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i]->IsShown && models[i]->UpgradeCard() && models[i]->UpgradeCard()->UpgradeKey() == key) {
            _taken = static_cast<int>(i);
            _takenAt = _time.RealTime();
            return;
        }
}

} // namespace Game::UI
