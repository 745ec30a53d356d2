#pragma once
// FightButton: ends the shop phase. A click raises the fight event; when the shop time runs out the
// button clicks itself whatever its ready state. It is interactable only while the player's board
// holds a tower (the ready state the shop reports). Owned by the ShopUI; it listens to the shop
// timer from creation to destruction.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "game/config/BattleEnums.h"

namespace Game::UI {

class FightButton {
public:
    // onFightClick: the battle's fight event; timerOnPassTimer may be null.
    FightButton(Engine::TweenRunner& tweens, Engine::UIElement& parent, Engine::Vec2 center,
                Engine::Vec2 size, Engine::Event<>& onFightClick,
                Engine::Event<GameModeTypes>* timerOnPassTimer);
    ~FightButton();
    FightButton(const FightButton&) = delete;
    FightButton& operator=(const FightButton&) = delete;

    float NotReadyAlpha = 0.7f;
    float ReadyAlpha = 1.0f;

    void Click();
    void OnUpdateReadyToFightState(bool status);
    void OnPassTimer(GameModeTypes type);
    // Tutorial control.
    void SetBtnState(bool state);
    // A card is being dragged: no input meanwhile (only while the button is on); afterwards the
    // last ready state returns.
    void SetDragLock(bool locked);
    void Show();
    void Hide();

    bool IsOn() const { return _isOn; }
    bool LastStatus() const { return _lastStatus; }
    bool IsShown() const { return _isShown; }
    bool TakesInput() const { return Button().IsInteractable(); }
    float Alpha() const { return Button().Group->Alpha; }
    Engine::Vec2 Position() const { return Button().WorldPosition(); }
    Engine::UIButton& Button() const { return *static_cast<Engine::UIButton*>(_element.Get()); }

private:
    Engine::TweenRunner& _tweens;
    Engine::Event<>& _onFightClick;
    Engine::UIElement::Handle _element;
    bool _isOn = true;
    bool _lastStatus = false;
    bool _isShown = true;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _fade;
};

} // namespace Game::UI
