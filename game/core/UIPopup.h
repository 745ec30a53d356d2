#pragma once
// UIPopup: a canvas with result buttons. A press sets the result, hands it to the result callback
// and (unless told otherwise) hides the popup. Any popup's opening and closing is announced through
// the application's canvas events, this popup's own through its members.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "game/core/UICanvasController.h"

#include <functional>
#include <vector>

namespace Game::Core {

enum class PopupResults { Closed = 0, Accepted = 1, Denied = 2 };

struct PopupButton {
    PopupResults ClickResult = PopupResults::Closed;
    Engine::UIButton* ButtonReferece = nullptr;
};

class UIPopup : public UICanvasController {
public:
    explicit UIPopup(std::string name = "Popup") : UICanvasController(std::move(name)) {}

    Engine::Event<> OnPopupOpen;
    Engine::Event<> OnPopupClose;

    bool ShowOnTopOtherUIElements = false;
    float PopupDisappearFadeDuration = 0.2f;
    float PopupAppearFadeDuration = 0.2f;
    bool HidePopupOnResult = true;

    // A button on the popup's content that gives this result when pressed (wired at set-up).
    Engine::UIButton& AddButton(PopupResults result, std::string name);

    void Show() { EnableCanvas(true, PopupAppearFadeDuration); }
    void Hide() { EnableCanvas(false, PopupDisappearFadeDuration); }
    void SetResultCallback(std::function<void(PopupResults)> callback) {
        _onResultCallback = std::move(callback);
    }
    PopupResults Result() const { return _result; }
    bool SelfHideOnResult() const { return HidePopupOnResult; }
    Engine::UIButton* GetButton(PopupResults withResult) const;

    void EnableCanvas(bool active, float fadeDuration) override;
    void InitReferences() override;

protected:
    virtual void OnPlayerAcceptClicked() { OnResult(PopupResults::Accepted); }
    virtual void OnPlayerDenyClicked() { OnResult(PopupResults::Denied); }
    virtual void OnPlayerCloseClicked() { OnResult(PopupResults::Closed); }
    void OnResult(PopupResults result);

private:
    std::vector<PopupButton> _popupButtons;
    PopupResults _result = PopupResults::Closed;
    std::function<void(PopupResults)> _onResultCallback;
    Engine::SubscriptionSet _buttonWires;
};

} // namespace Game::Core
