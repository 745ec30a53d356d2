/*
 * Turns button presses into a single popup result. AddButton lists the buttons, InitReferences
 * wires each to a click handler, and the default handlers end in OnResult, so a button has to be
 * added before InitReferences runs. Showing and hiding both go through EnableCanvas, which raises
 * the events after the base class has switched the canvas.
 */
#include "game/core/UIPopup.h"

#include "game/core/App.h"

namespace Game::Core {

Engine::UIButton& UIPopup::AddButton(PopupResults result, std::string name) {
    auto& button = Content().Add<Engine::UIButton>(std::move(name));
    _popupButtons.push_back({result, &button});
    return button;
}

// With several buttons for one result, the first one added is returned.
Engine::UIButton* UIPopup::GetButton(PopupResults withResult) const {
    for (const auto& b : _popupButtons)
        if (b.ClickResult == withResult)
            return b.ButtonReferece;
    return nullptr;
}

void UIPopup::InitReferences() {
    UICanvasController::InitReferences();
    // The old subscriptions go first, so that running the set-up again does not answer one press
    // twice.
    _buttonWires.Clear();
    for (const auto& b : _popupButtons) {
        if (!b.ButtonReferece)
            continue;
        switch (b.ClickResult) {
        case PopupResults::Accepted:
            _buttonWires.Add(b.ButtonReferece->OnClick.Subscribe([this] { OnPlayerAcceptClicked(); }));
            break;
        case PopupResults::Denied:
            _buttonWires.Add(b.ButtonReferece->OnClick.Subscribe([this] { OnPlayerDenyClicked(); }));
            break;
        case PopupResults::Closed:
            _buttonWires.Add(b.ButtonReferece->OnClick.Subscribe([this] { OnPlayerCloseClicked(); }));
            break;
        }
    }
}

void UIPopup::EnableCanvas(bool active, float fadeDuration) {
    if (active) {
        if (ShowOnTopOtherUIElements) {
            Object().SetAsLastSibling();
            CanvasElement().SetAsLastSibling();
        }
        UICanvasController::EnableCanvas(true, fadeDuration);
        Context().UIEvents.OnOpen.Raise(*this);
        OnPopupOpen.Raise();
    } else {
        UICanvasController::EnableCanvas(false, fadeDuration);
        Context().UIEvents.OnClose.Raise(*this);
        OnPopupClose.Raise();
    }
}

// The result is stored before the callback runs, so Result() already gives the new value there;
// hiding comes last.
void UIPopup::OnResult(PopupResults result) {
    _result = result;
    if (_onResultCallback)
        _onResultCallback(result);
    if (HidePopupOnResult)
        EnableCanvas(false, PopupDisappearFadeDuration);
}

} // namespace Game::Core
