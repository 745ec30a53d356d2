#pragma once
// HeroUpgradeCanvas: the model of the hero upgrade window. It opens when the board's start-wave
// effects are done, offers up to one card per view (the fixed tutorial cards before the battle
// tutorial is completed), lets the player pay for a new offer (the cards flip face down and up
// again), takes one card per opening by click or, when the phase timer runs out, at random, and
// closes, which starts the wave. While it is open game time is frozen; an input block covers it
// while it opens, while the cards flip and from the take until it has closed. It shows the owned
// upgrades as a strip.
//
// One per battle, owned by the battle; the referenced scheduler, clocks, random, config, upgrades
// manager, currency owner, saved state and event sources must outlive it. Every delay is on real
// time. It listens to its sources and its cards only while active. Headless: views draw its state.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Signal.h"
#include "engine/Time.h"
#include "game/config/BattleEnums.h"
#include "game/shop/upgrades/HeroUpgradeCard.h"
#include "game/shop/upgrades/TimeFreeze.h"
#include "game/shop/upgrades/UpgradesConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace Game {

class UpgradesManager;
struct SaveData;
namespace Core {
class CashManager;
}

// What the window listens to; every one is wired.
struct HeroUpgradeCanvasEventSources {
    // LevelTowersHolder.OnCompleteApplyStartWaveEfffects.
    Engine::Listenable<> LevelTowersHolderOnCompleteApplyStartWaveEfffects;
    // The phase timer's OnUpdateTimer and OnPassTimer.
    Engine::Listenable<GameModeTypes, float> TimerOnUpdateTimer;
    Engine::Listenable<GameModeTypes> TimerOnPassTimer;
};

// One view of the owned-upgrades strip.
struct OwnedUpgradeView {
    bool IsShown = false;
    const UpgradeCardSO* Card = nullptr;
    std::string Icon;
    UpgradeCardRarity Background = UpgradeCardRarity::Default;
    std::string Counter; // "x" + picks when above 1, else empty
};

class HeroUpgradeCanvas {
public:
    HeroUpgradeCanvas(Engine::Scheduler& scheduler, Engine::Time& time, Engine::Random& random,
                      const Engine::Logger& log, const UpgradesConfig& config, UpgradesManager& upgrades,
                      Core::CashManager& cash, const SaveData& save, HeroUpgradeCanvasEventSources sources);
    ~HeroUpgradeCanvas();
    HeroUpgradeCanvas(const HeroUpgradeCanvas&) = delete;
    HeroUpgradeCanvas& operator=(const HeroUpgradeCanvas&) = delete;

    // A card was taken: (its level entry, its card key). The upgrades manager applies it.
    Engine::Signal<HeroUpgradeCanvas, const Upgrade*, const std::string&> OnUpgrade;
    // The window has opened.
    Engine::Signal<HeroUpgradeCanvas> OnShow;
    // The window starts closing.
    Engine::Event<> OnHide;
    // HeroUpgradeCard.OnGet, shared by the card views.
    Engine::Event<HeroUpgradeCard&> HeroUpgradeCardOnGet;

    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    // --- Operations.
    void Show();
    void Hide();
    void SetupCards();
    void GetCardUpgrade(HeroUpgradeCard& card);
    void TryToReroll();
    void Reroll();
    void RefreshOwnedUpgrades();
    // Applied with the kind's name as key once the window has finished closing; nothing in the
    // rules adds any.
    void AddAfterHideUpgrade(const AfterHideUpgrade& upgrade) { _afterHideUpgrades.push_back(upgrade); }

    // --- Input, as taps arrive through the views; false when the tap does nothing.
    bool ClickCard(int index);
    bool ClickReroll();
    // The new-offer price button is interactable while the price can be paid.
    bool CanReroll() const;

    // --- State.
    bool IsOpened() const { return _isOpened; }
    bool IsPopupShown() const { return _isPopupShown; }
    bool IsInputBlocked() const { return _isInputBlocked; }
    bool IsCardTaken() const { return _isCardTaken; }
    bool IsFlipping() const { return _isFlipping; }
    bool IsTimeFrozen() const { return _timeFreeze.IsFrozen(); }
    float TimerFill() const { return _timerFill; }
    const Core::Cost& RerollCost() const { return _config.Canvas.RerollCost; }
    const std::vector<std::unique_ptr<HeroUpgradeCard>>& Cards() const { return _cards; }
    HeroUpgradeCard& Card(int index) { return *_cards[static_cast<std::size_t>(index)]; }
    int ShownCardsCount() const;
    const std::vector<OwnedUpgradeView>& OwnedUpgrades() const { return _choosenAbilities; }
    bool IsMySkillsTextShown() const { return _isMySkillsTextShown; }
    // The window's pictures for the level; empty when none are configured.
    const std::string& Background() const { return _background; }
    const std::string& Header() const { return _header; }
    std::size_t AfterHideUpgradesCount() const { return _afterHideUpgrades.size(); }

private:
    void OnUpdateTimer(GameModeTypes type, float fraction);
    void OnPassTimer(GameModeTypes type);
    Engine::Task OpenSequence();
    Engine::Task AfterHideSequence();
    Engine::Task TakeSequence(HeroUpgradeCard& taken);
    Engine::Task FlipSequence();
    // Resumes on the first frame whose real time has reached `due`, as a delayed call would.
    Engine::Task WaitUntil(double due);

    Engine::Scheduler& _scheduler;
    Engine::Random& _random;
    const Engine::Logger& _log;
    const UpgradesConfig& _config;
    UpgradesManager& _upgrades;
    Core::CashManager& _cash;
    const SaveData& _save;
    HeroUpgradeCanvasEventSources _sources;
    TimeFreeze _timeFreeze;

    std::vector<std::unique_ptr<HeroUpgradeCard>> _cards;
    std::vector<OwnedUpgradeView> _choosenAbilities;
    std::vector<AfterHideUpgrade> _afterHideUpgrades;
    std::string _background;
    std::string _header;
    bool _isMySkillsTextShown = false;
    bool _isOpened = false;
    bool _isPopupShown = false;
    bool _isInputBlocked = false;
    bool _isCardTaken = false;
    bool _isFlipping = false;
    float _timerFill = 1.0f;
    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
    // The opening delay, the flips and the take animation end with the opening; the after-hide step
    // belongs to the window.
    Engine::Lifetime _openingLifetime;
    Engine::Lifetime _flipLifetime;
    Engine::Lifetime _lifetime;
};

} // namespace Game
