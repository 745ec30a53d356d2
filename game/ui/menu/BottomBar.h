#pragma once
// BottomBar: the main menu's row of screen buttons. A button with a screen switches the menu canvas
// to that sub-screen at once; one without a screen shows the tip "It will be opened later" and keeps
// the screen there is. The collection's button has a closed variant shown in its place until the
// collection is unlocked; a tap on it tells what opens it. BottomBarButton is one button with its select
// animation: it widens, takes its selected colour and background, raises and grows its icon and fades its
// label in; unselecting plays it back. The main menu canvas owns the bar and its buttons on its top layer.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Game::UI {

class SimpleTipPopup;

class BottomBarButton {
public:
    BottomBarButton(Engine::UIElement& parent, std::string name, std::string label, std::string icon,
                    Engine::TweenRunner& tweens);

    float SelectTime = 0.2f;
    Engine::Color SelectColor{1.0f, 0.85f, 0.35f, 1.0f};
    // The share of the bar's width a selected button takes, against 1 for the others.
    float SelectSize = 1.6f;
    float SelectScale = 1.25f;
    float SelectHeight = 14.0f;
    Engine::Color BackgroundSelect{0.32f, 0.40f, 0.70f, 1.0f};
    Engine::Color BackgroundDeselect{0.16f, 0.19f, 0.30f, 1.0f};

    // Plays the select look (at once when not animated) or back to the start look.
    void Select(bool animated);
    void Deselect(bool animated);
    bool IsSelected() const { return _selected; }
    // The share of the bar's width this button takes now (moves with the animation).
    float Size() const { return _size; }

    Engine::UIButton& Element() const { return *_button; }
    Engine::UIImage& Icon() const { return *_icon; }
    Engine::UIText& Label() const { return *_label; }
    const std::string& Name() const { return _button->Name; }

private:
    void Play(bool selected, bool animated);

    Engine::TweenRunner& _tweens;
    Engine::UIButton* _button;
    Engine::UIImage* _icon;
    Engine::UIText* _label;
    float _size = 1.0f;
    bool _selected = false;
    Engine::Lifetime _animation;
};

struct ButtonState {
    // The sub-screen the button shows; none: not configured yet.
    Core::UICanvasController* State = nullptr;
    // Shown in place of the button while it is locked; none: never locked.
    Engine::UIButton* ClosedButton = nullptr;
};

class BottomBar {
public:
    static constexpr float Height = 190.0f;
    static constexpr const char* NotOpenedTip = "It will be opened later";
    // The closed collection button says what opens it: the first match played.
    static constexpr const char* CollectionClosedTip = "Finish a match to open your cards";

    BottomBar(Engine::UIElement& parent, Engine::TweenRunner& tweens, SimpleTipPopup& tip);
    ~BottomBar();

    // Raised when any of the bar's buttons (or a closed variant) is pressed.
    Engine::Event<BottomBarButton&> OnClick;

    BottomBarButton& AddButton(std::string name, std::string label, std::string icon);
    void SetMainCanvas(Core::UICanvasController* canvas) { _mainCanvas = canvas; }
    void SetButtonState(BottomBarButton& button, ButtonState state);
    void SetMainState(BottomBarButton& button) { _selectedButton = _mainState = &button; }
    // The collection's button with its closed variant (made here, in the button's place).
    void SetItemsCollectionButton(BottomBarButton& button);

    // Selects the configured button at once.
    void Start();
    void SetState(BottomBarButton& button);
    void SetItemsCollectionButtonLockState(bool unlocked);
    // Places the buttons side by side by their current shares of the width.
    void Layout();

    BottomBarButton* Selected() const { return _selectedButton; }
    BottomBarButton* MainState() const { return _mainState; }
    BottomBarButton* ItemsCollectionButton() const { return _itemsCollectionButton; }
    BottomBarButton* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<BottomBarButton>>& Buttons() const { return _buttons; }
    const std::map<const BottomBarButton*, ButtonState>& ButtonStates() const { return _buttonStates; }
    Engine::UIImage& Element() const { return *_root; }

private:
    Engine::TweenRunner& _tweens;
    SimpleTipPopup& _tipPopup;
    Engine::UIImage* _root;
    Core::UICanvasController* _mainCanvas = nullptr;
    std::vector<std::unique_ptr<BottomBarButton>> _buttons;
    std::map<const BottomBarButton*, ButtonState> _buttonStates;
    BottomBarButton* _selectedButton = nullptr;
    BottomBarButton* _mainState = nullptr;
    BottomBarButton* _itemsCollectionButton = nullptr;
    Engine::SubscriptionSet _clicks;
    Engine::Subscription _onClick;
    Engine::Lifetime _layout;
};

} // namespace Game::UI
