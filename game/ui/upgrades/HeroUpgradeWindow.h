#pragma once
// HeroUpgradeWindow: the hero upgrade window as a person sees and taps it. It keeps an interface tree
// of its own (a dim backdrop that takes every pointer, the header, one button per card view, the
// choice timer's bar, the paid new-offer button and the owned-upgrades strip) in line with its
// HeroUpgradeCanvas model once per frame, on the battle's late pass. Taps on the tree are player
// actions on the model (take card i, new offer), whose checks and the model keep the rules: the
// input block, one take per opening, the payment. What the model changes in steps the window animates on real
// time: the cards turn edge-on and back (scale X) with the model's flip timing, the taken card grows and
// shrinks and stays highlighted until the window closes while the others fade to the model's opacity, the
// window fades in when its popup shows.
//
// Owned by the window's session next to its battle; the model, the frame driver and the animation
// settings must outlive it. The drawing lives in the front end, which reads the tree and the model.
#include "engine/Event.h"
#include "engine/FrameDriver.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"

#include <string>
#include <vector>

namespace Game {
class Battle;
}

namespace Game::UI {

// How full the choice timer's bar is decides its colour.
enum class UpgradeTimerLevel { Plenty, Half, Short };
UpgradeTimerLevel TimerLevelOf(float fill);

class HeroUpgradeWindow {
public:
    // Layout of the window, in logical units (1080 x 1920, y up).
    static constexpr float CardWidth = 300.0f;
    static constexpr float CardHeight = 540.0f;
    static constexpr float CardSpacing = 328.0f;
    static constexpr float CardsY = 1080.0f;
    static constexpr float FadeInSeconds = 0.2f;

    // One card view's elements; Button's children hold its face (Icon, Name, Description, Rarity) and
    // its back.
    struct CardParts {
        Engine::UIButton* Button = nullptr;
        Engine::UIElement* Face = nullptr;
        Engine::UIImage* Icon = nullptr;
        Engine::UIText* Name = nullptr;
        Engine::UIText* Description = nullptr;
        Engine::UIText* Rarity = nullptr;
        Engine::UIImage* Back = nullptr;
        bool Highlighted = false;
    };
    struct OwnedParts {
        Engine::UIImage* View = nullptr;
        Engine::UIText* Counter = nullptr;
    };

    // `battle`: the window's battle, told of the acts its buttons do (null: none).
    HeroUpgradeWindow(HeroUpgradeCanvas& model, Engine::FrameDriver& driver,
                      const HeroUpgradeCardAnimationsSO& animations, const Battle* battle = nullptr);
    ~HeroUpgradeWindow();
    HeroUpgradeWindow(const HeroUpgradeWindow&) = delete;
    HeroUpgradeWindow& operator=(const HeroUpgradeWindow&) = delete;

    // Brings the tree in line with the model; runs on every late pass, callable at any time.
    void Refresh();

    // The window is on screen (its popup shows): it then takes every pointer.
    bool IsShown() const { return _shown; }
    Engine::UIRoot& Root() { return _root; }
    const Engine::UIRoot& Root() const { return _root; }
    const HeroUpgradeCanvas& Model() const { return _model; }

    const std::vector<CardParts>& Cards() const { return _cards; }
    // Where card view `index` lies on the layout; meaningful while it is shown.
    Engine::Vec2 CardPosition(int index) const;
    // The card view taken in this opening, or -1.
    int TakenCard() const { return _taken; }
    Engine::UIButton& RerollButton() const { return *_reroll; }
    const std::string& RerollPriceText() const { return _rerollPrice->Text(); }
    bool IsRerollAffordable() const { return _reroll->Interactable; }
    Engine::UIImage& TimerBar() const { return *_timerFill; }
    UpgradeTimerLevel TimerLevel() const { return TimerLevelOf(_timerFill->FillAmount()); }
    Engine::UIImage& Panel() const { return *_panel; }
    Engine::UIText& Header() const { return *_header; }
    Engine::UIText& OwnedCaption() const { return *_ownedCaption; }
    const std::vector<OwnedParts>& Owned() const { return _owned; }

private:
    void Build();
    void RefreshCards(double now);
    void RefreshOwned();
    // X scale of card view i during the flips: edge-on at the middle of each turn.
    float FlipScale(int index, double now) const;
    void OnCardTaken(const std::string& key);

    HeroUpgradeCanvas& _model;
    const Battle* _battle = nullptr;
    Engine::Time& _time;
    const HeroUpgradeCardAnimationsSO& _animations;
    Engine::UIRoot _root;
    Engine::UIImage* _backdrop = nullptr;
    Engine::UIImage* _panel = nullptr;
    Engine::UIElement* _content = nullptr;
    Engine::UIText* _header = nullptr;
    Engine::UIImage* _timerBack = nullptr;
    Engine::UIImage* _timerFill = nullptr;
    Engine::UIButton* _reroll = nullptr;
    Engine::UIText* _rerollPrice = nullptr;
    Engine::UIText* _ownedCaption = nullptr;
    std::vector<CardParts> _cards;
    std::vector<OwnedParts> _owned;

    bool _shown = false;
    double _shownAt = 0.0;
    bool _flipping = false;
    double _flipStart = 0.0;
    int _taken = -1;
    double _takenAt = 0.0;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
