/*
 * Builds the bar and keeps its selected button, the canvas's sub-screen and the shares of the
 * width in step. A tap raises OnClick, which the bar itself listens to, and SetState then either
 * shows a tip or animates the old and new buttons and switches the canvas. The animations only
 * move each button's size value, and Layout turns those values into positions and widths every
 * frame. Start selects the button given to SetMainState but leaves the canvas alone.
 */
#include "game/ui/menu/BottomBar.h"

#include "engine/ui/UITweens.h"
#include "game/ui/menu/SimpleTipPopup.h"

namespace Game::UI {

namespace {
constexpr float IconY = 18.0f;
constexpr float IconSize = 96.0f;
constexpr float DeselectedLabelAlpha = 0.55f;
} // namespace

BottomBarButton::BottomBarButton(Engine::UIElement& parent, std::string name, std::string label,
                                 std::string icon, Engine::TweenRunner& tweens)
    : _tweens(tweens) {
    _button = &parent.Add<Engine::UIButton>(std::move(name));
    // Pinned to the bar's left edge at full height, so AnchoredPosition.x counts from that edge
    // and SizeDelta.x is the width itself. Layout relies on both.
    _button->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    _button->Pivot = {0.5f, 0.5f};
    _button->Tint = BackgroundDeselect;
    _icon = &_button->Add<Engine::UIImage>("Icon");
    _icon->AnchoredPosition = {0.0f, IconY};
    _icon->SizeDelta = {IconSize, IconSize};
    _icon->Sprite = std::move(icon);
    _icon->RaycastTarget = false;
    _label = &_button->Add<Engine::UIText>("Label", std::move(label));
    _label->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    _label->AnchoredPosition = {0.0f, 34.0f};
    // The label stretches with the button, so -8 means 8 narrower than the button at whatever
    // width it has.
    _label->SizeDelta = {-8.0f, 48.0f};
    _label->FontSize = 36.0f;
    _label->Colour.A = DeselectedLabelAlpha;
}

void BottomBarButton::Select(bool animated) {
    Play(true, animated);
}

void BottomBarButton::Deselect(bool animated) {
    Play(false, animated);
}

void BottomBarButton::Play(bool selected, bool animated) {
    _selected = selected;
    // Ends the tweens of an earlier call, which would otherwise write to the same size, icon and
    // label as the new ones.
    _animation.End();
    const float size = selected ? SelectSize : 1.0f;
    const Engine::Color colour = selected ? SelectColor : Engine::Color::White();
    const float scale = selected ? SelectScale : 1.0f;
    const Engine::Vec2 iconAt{0.0f, selected ? IconY + SelectHeight : IconY};
    const float labelAlpha = selected ? 1.0f : DeselectedLabelAlpha;
    _button->Tint = selected ? BackgroundSelect : BackgroundDeselect;
    // Writes the end values directly. Whatever the tweens below drive must be set here too, or the
    // two paths end in different looks.
    if (!animated) {
        _size = size;
        _icon->Tint = colour;
        _icon->LocalScale = {scale, scale};
        _icon->AnchoredPosition = iconAt;
        _label->Colour.A = labelAlpha;
        return;
    }
    const float time = SelectTime;
    _tweens.To(
        _animation, [this] { return _size; }, [this](float v) { _size = v; }, size, time,
        Engine::Clock::Real);
    // The start colour is captured by value, as reading the tint inside the tween would blend from
    // an already blended colour. From white to a blue of 0.35, t = 0.5 gives 1 + (0.35 - 1) * 0.5
    // = 0.675.
    const Engine::Color from = _icon->Tint;
    _tweens
        .FromTo(
            _animation, 0.0f, 1.0f,
            [this, from, colour](float t) {
                _icon->Tint = {from.R + (colour.R - from.R) * t, from.G + (colour.G - from.G) * t,
                               from.B + (colour.B - from.B) * t, 1.0f};
            },
            time, Engine::Clock::Real)
        .SetEase(Engine::Ease::OutQuad);
    Engine::UITweens::Scale(_tweens, *_icon, scale, time, Engine::Clock::Real, &_animation)
        .SetEase(Engine::Ease::OutBack);
    Engine::UITweens::MoveAnchored(_tweens, *_icon, iconAt, time, Engine::Clock::Real, &_animation);
    Engine::UITweens::Fade(_tweens, *_label, labelAlpha, time, Engine::Clock::Real, &_animation);
}

BottomBar::BottomBar(Engine::UIElement& parent, Engine::TweenRunner& tweens, SimpleTipPopup& tip)
    : _tweens(tweens), _tipPopup(tip) {
    _root = &parent.Add<Engine::UIImage>("BottomBar");
    _root->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    _root->Pivot = {0.5f, 0.0f};
    _root->SizeDelta = {0.0f, Height};
    _root->Tint = Engine::Color{0.10f, 0.11f, 0.18f, 1.0f};
    _onClick = OnClick.Subscribe([this](BottomBarButton& b) { SetState(b); });
    // The widths follow the select animations.
    tweens.GetScheduler().EveryFrame(_layout, [this] { Layout(); });
}

// Members are destroyed in reverse order of declaration, so the layout lifetime and the
// subscriptions go before the buttons their callbacks use.
BottomBar::~BottomBar() = default;

BottomBarButton& BottomBar::AddButton(std::string name, std::string label, std::string icon) {
    _buttons.push_back(std::make_unique<BottomBarButton>(*_root, std::move(name), std::move(label),
                                                         std::move(icon), _tweens));
    BottomBarButton& b = *_buttons.back();
    // The captured reference is to the heap object, not to the vector's slot, so it stays valid
    // when later buttons make the vector grow.
    _clicks.Add(b.Element().OnClick.Subscribe([this, &b] { OnClick.Raise(b); }));
    Layout();
    return b;
}

void BottomBar::SetButtonState(BottomBarButton& button, ButtonState state) {
    ButtonState& entry = _buttonStates[&button];
    entry.State = state.State;
    // A null closed button keeps the one already stored, so giving the collection button its
    // screen doesn't drop its closed variant. The screen is always overwritten, even with null.
    if (state.ClosedButton)
        entry.ClosedButton = state.ClosedButton;
}

void BottomBar::SetItemsCollectionButton(BottomBarButton& button) {
    _itemsCollectionButton = &button;
    auto& closed = _root->Add<Engine::UIButton>(button.Name() + "Closed");
    closed.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    closed.Tint = Engine::Color{0.12f, 0.13f, 0.19f, 1.0f};
    auto& icon = closed.Add<Engine::UIImage>("Icon");
    icon.AnchoredPosition = {0.0f, IconY};
    icon.SizeDelta = {IconSize, IconSize};
    icon.Sprite = button.Icon().Sprite;
    icon.Tint = Engine::Color{0.35f, 0.35f, 0.4f, 1.0f};
    icon.RaycastTarget = false;
    auto& label = closed.Add<Engine::UIText>("Label", "Locked");
    label.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    label.AnchoredPosition = {0.0f, 34.0f};
    label.SizeDelta = {-8.0f, 48.0f};
    label.FontSize = 36.0f;
    label.Colour = Engine::Color{0.6f, 0.6f, 0.65f, 1.0f};
    // Goes straight to the tip without raising OnClick, so this tap never reaches SetState and the
    // selection stays.
    _clicks.Add(closed.OnClick.Subscribe([this] { _tipPopup.Show(CollectionClosedTip, 1.0f); }));
    _buttonStates[&button].ClosedButton = &closed;
    Layout();
}

BottomBarButton* BottomBar::Find(const std::string& name) const {
    for (const auto& b : _buttons)
        if (b->Name() == name)
            return b.get();
    return nullptr;
}

void BottomBar::Start() {
    if (_selectedButton)
        _selectedButton->Select(false);
    Layout();
}

void BottomBar::SetState(BottomBarButton& button) {
    const auto it = _buttonStates.find(&button);
    // Checked before anything changes, so a button without a screen leaves both the selection and
    // the canvas as they were.
    if (it == _buttonStates.end() || !it->second.State) {
        _tipPopup.Show(NotOpenedTip, 1.0f);
        return;
    }
    if (&button == _selectedButton)
        return;
    if (_selectedButton)
        _selectedButton->Deselect(true);
    button.Select(true);
    _selectedButton = &button;
    if (_mainCanvas)
        _mainCanvas->SetState(it->second.State, 0.0f);
}

void BottomBar::SetItemsCollectionButtonLockState(bool unlocked) {
    if (!_itemsCollectionButton)
        return;
    // Exactly one of the pair is switched on. The hidden button still counts in Layout, which
    // keeps the place where its closed variant stands.
    _itemsCollectionButton->Element().SetActive(unlocked);
    const auto it = _buttonStates.find(_itemsCollectionButton);
    if (it != _buttonStates.end() && it->second.ClosedButton)
        it->second.ClosedButton->SetActive(!unlocked);
}

// Each button gets width * size / total. On a bar 1080 wide with sizes 1.6, 1, 1 and 1 the total
// is 4.6, so the selected one gets about 376 and the others about 235 each.
void BottomBar::Layout() {
    float total = 0.0f;
    for (const auto& b : _buttons)
        total += b->Size();
    // With no buttons the total is 0 and the division below would fail.
    if (total <= 0.0f)
        return;
    const float width = _root->WorldRect().Width();
    float x = 0.0f;
    for (const auto& b : _buttons) {
        const float w = width * b->Size() / total;
        Engine::UIButton& e = b->Element();
        // The pivot is in the button's middle, hence the half width. The element is 6 narrower
        // than its slot, while x moves on by the whole slot, which leaves the gaps.
        e.AnchoredPosition = {x + w * 0.5f, 0.0f};
        e.SizeDelta = {w - 6.0f, 0.0f};
        const auto it = _buttonStates.find(b.get());
        if (it != _buttonStates.end() && it->second.ClosedButton) {
            it->second.ClosedButton->AnchoredPosition = e.AnchoredPosition;
            it->second.ClosedButton->SizeDelta = e.SizeDelta;
        }
        x += w;
    }
}

} // namespace Game::UI
