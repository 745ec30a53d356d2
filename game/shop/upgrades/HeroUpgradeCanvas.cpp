/*
 * Runs one offer of hero upgrades from opening to close as coroutines on real time. Show fills the
 * card views through SetupCards and starts OpenSequence; a click or the passed timer leads to
 * GetCardUpgrade, which raises OnUpgrade and starts TakeSequence, and that ends in Hide. A reroll
 * runs FlipSequence, which calls SetupCards again halfway through the turn. Hide ends the opening
 * and flip lifetimes, so the step that must outlast the window, AfterHideSequence, runs on a
 * separate one.
 */
#include "game/shop/upgrades/HeroUpgradeCanvas.h"

#include "game/match/PlayerAction.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesManager.h"

#include <algorithm>
#include <cmath>

namespace Game {

namespace {
// After the popup's hide time, a little more before the after-hide upgrades.
constexpr float AfterHideExtraDelay = 0.2f;
constexpr float TakenOthersOpacity = 0.5f;
} // namespace

HeroUpgradeCanvas::HeroUpgradeCanvas(Engine::Scheduler& scheduler, Engine::Time& time, Engine::Random& random,
                                     const Engine::Logger& log, const UpgradesConfig& config,
                                     UpgradesManager& upgrades, Core::CashManager& cash, const SaveData& save,
                                     HeroUpgradeCanvasEventSources sources)
    : _scheduler(scheduler), _random(random), _log(log), _config(config), _upgrades(upgrades), _cash(cash),
      _save(save), _sources(sources), _timeFreeze(time) {
    const int views = config.Canvas.CardViewsCount > 0 ? config.Canvas.CardViewsCount : 0;
    for (int i = 0; i < views; ++i)
        _cards.push_back(std::make_unique<HeroUpgradeCard>(_upgrades, HeroUpgradeCardOnGet));
    // Both view counts are floored at 0 first: a negative one cast to size_t would ask resize for
    // an enormous strip.
    const int owned = config.Canvas.OwnedViewsCount > 0 ? config.Canvas.OwnedViewsCount : 0;
    _choosenAbilities.resize(static_cast<std::size_t>(owned));
}

HeroUpgradeCanvas::~HeroUpgradeCanvas() = default;

// Switching off only drops the subscriptions: an open window and its running sequences go on, but
// card events and the timer no longer reach it.
void HeroUpgradeCanvas::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    if (!active) {
        _subscriptions.Clear();
        return;
    }
    _subscriptions.Add(
        HeroUpgradeCardOnGet.Subscribe([this](HeroUpgradeCard& card) { GetCardUpgrade(card); }));
    _subscriptions.Add(_sources.TimerOnUpdateTimer.Subscribe(
        [this](GameModeTypes type, float fraction) { OnUpdateTimer(type, fraction); }));
    _subscriptions.Add(
        _sources.TimerOnPassTimer.Subscribe([this](GameModeTypes type) { OnPassTimer(type); }));
    _subscriptions.Add(
        _sources.LevelTowersHolderOnCompleteApplyStartWaveEfffects.Subscribe([this] { Show(); }));
}

int HeroUpgradeCanvas::ShownCardsCount() const {
    int count = 0;
    for (const auto& card : _cards)
        count += card->IsShown ? 1 : 0;
    return count;
}

void HeroUpgradeCanvas::Show() {
    if (_isOpened)
        return;
    _isOpened = true;
    _isCardTaken = false;
    // With nothing to offer the window closes without having opened: OnShow is not raised but
    // OnHide is, so listeners waiting for the choice to end still go on.
    if (_upgrades.GetAvailableUpgradeCards().empty()) {
        Hide();
        return;
    }
    // A negative saved index counts as level 0. The pictures repeat in a cycle, so with 3
    // backgrounds level 7 shows index 7 % 3 = 1.
    const int level = _save.LastPlayedLevelIndex < 0 ? 0 : _save.LastPlayedLevelIndex;
    const auto& backgrounds = _config.Canvas.Backgrounds;
    const auto& headers = _config.Canvas.Headers;
    _background = backgrounds.empty() ? std::string()
                                      : backgrounds[static_cast<std::size_t>(level) % backgrounds.size()];
    _header = headers.empty() ? std::string() : headers[static_cast<std::size_t>(level) % headers.size()];
    SetupCards();
    RefreshOwnedUpgrades();
    // No taps while the window opens.
    _isInputBlocked = true;
    _scheduler.Start(_openingLifetime, OpenSequence());
}

Engine::Task HeroUpgradeCanvas::OpenSequence() {
    co_await Engine::Wait(_config.Canvas.ShowDelay, Engine::Clock::Real);
    _isInputBlocked = false;
    OnShow.Raise();
    _isPopupShown = true;
    _timeFreeze.FreezeTime();
}

void HeroUpgradeCanvas::Hide() {
    // These flags are reset before OnHide so that its handlers find the window closed and
    // unblocked; the popup flag and the time freeze are lifted only after they have run.
    _isOpened = false;
    _isInputBlocked = false;
    _isFlipping = false;
    _openingLifetime.End();
    _flipLifetime.End();
    OnHide.Raise();
    _isPopupShown = false;
    _timeFreeze.UnfreezeTime();
    _scheduler.Start(_lifetime, AfterHideSequence());
}

Engine::Task HeroUpgradeCanvas::AfterHideSequence() {
    co_await Engine::Wait(_config.Canvas.PopupHideTime + AfterHideExtraDelay, Engine::Clock::Real);
    // The list is taken out first, so an upgrade queued by a handler waits for the next close
    // instead of changing the vector being walked. The pointer passed on leads into this local
    // copy and must not be kept once the sequence has ended.
    const auto upgrades = std::move(_afterHideUpgrades);
    _afterHideUpgrades.clear();
    for (const AfterHideUpgrade& entry : upgrades)
        OnUpgrade.Raise(&entry.Upgrade, std::string(UpgradeKindTable.Name(entry.Upgrade.Kind)));
}

// Deals a new offer into the views, from Show and from the middle of a flip. Cards are drawn
// without repeats because each one drawn is erased: with 5 available and 3 views the draws are
// among 5, 4 and 3 cards. With 2 available the third view is hidden.
void HeroUpgradeCanvas::SetupCards() {
    std::vector<const UpgradeCardSO*> available = _upgrades.GetAvailableUpgradeCards();
    const std::size_t n = available.size();
    if (n == 0) {
        Hide();
        return;
    }
    const bool tutorial = !_save.TutorialCompleted;
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        HeroUpgradeCard& view = *_cards[i];
        const UpgradeCardSO* card = nullptr;
        if (i < n) {
            if (tutorial) {
                if (i < _config.TutorialCards.size())
                    card = _config.TutorialCards[i];
                else
                    _log.Error("The tutorial offer has no card for view " + std::to_string(i));
            } else {
                const int at = _random.Range(0, static_cast<int>(available.size()));
                card = available[static_cast<std::size_t>(at)];
                available.erase(available.begin() + at);
            }
        }
        // A view without a card is only hidden: Setup is not called, so it keeps the data of its
        // earlier card and IsShown has to be read first.
        view.IsShown = card != nullptr;
        if (card)
            view.Setup(*card);
    }
}

void HeroUpgradeCanvas::RefreshOwnedUpgrades() {
    std::size_t next = 0;
    for (const UpgradeCardSO* card : _upgrades.GlobalUpgradesSettings().HeroUpgradeCards) {
        const int picks = _upgrades.GetUpgradeLevel(card->UpgradeKey());
        if (picks <= 0 || next >= _choosenAbilities.size())
            continue;
        OwnedUpgradeView& view = _choosenAbilities[next++];
        view.IsShown = true;
        view.Card = card;
        view.Icon = card->Icon;
        view.Background = card->Rarity;
        view.Counter = picks > 1 ? "x" + std::to_string(picks) : std::string();
    }
    _isMySkillsTextShown = next > 0;
    for (; next < _choosenAbilities.size(); ++next)
        _choosenAbilities[next] = OwnedUpgradeView{};
}

void HeroUpgradeCanvas::GetCardUpgrade(HeroUpgradeCard& card) {
    // One card per opening, whether by click or by the timer.
    if (!_isOpened || _isCardTaken || !card.UpgradeCard())
        return;
    // Set before OnUpgrade is raised, so a handler that leads back here cannot take a second card.
    _isCardTaken = true;
    _isInputBlocked = true;
    // A take during the flips ends them: nothing may lift the block before the window closes.
    _flipLifetime.End();
    _isFlipping = false;
    OnUpgrade.Raise(card.Upgrade(), card.UpgradeCard()->UpgradeKey());
    // Comes after the raise, in which the upgrades manager applies the card, so the strip already
    // counts the new pick.
    RefreshOwnedUpgrades();

    const HeroUpgradeCardAnimationsSO& animations = _config.Animations;
    for (auto& other : _cards)
        if (other.get() != &card)
            other->Opacity = TakenOthersOpacity;
    card.Scale = animations.GetCardScale;
    _scheduler.Start(_openingLifetime, TakeSequence(card));
}

Engine::Task HeroUpgradeCanvas::TakeSequence(HeroUpgradeCard& taken) {
    // Game time is frozen while the popup is shown, so a wait on the game clock would hold the
    // window open. With a GetCardTime of 1 s, the card keeps its taken scale for 0.6 s and the
    // window closes 0.4 s later.
    co_await Engine::Wait(0.6f * _config.Animations.GetCardTime, Engine::Clock::Real);
    taken.Scale = 1.0f;
    co_await Engine::Wait(0.4f * _config.Animations.GetCardTime, Engine::Clock::Real);
    // Ends this sequence's own lifetime; nothing follows.
    Hide();
}

bool HeroUpgradeCanvas::CanReroll() const {
    return _cash.IsEnoughOverall(_config.Canvas.RerollCost);
}

void HeroUpgradeCanvas::TryToReroll() {
    const Core::Cost& price = _config.Canvas.RerollCost;
    if (!_cash.IsEnoughOverall(price))
        return;
    _cash.SpendOverall(price);
    Reroll();
}

void HeroUpgradeCanvas::Reroll() {
    if (_upgrades.GetAvailableUpgradeCards().empty()) {
        Hide();
        return;
    }
    _isInputBlocked = true;
    _isFlipping = true;
    _scheduler.Start(_flipLifetime, FlipSequence());
}

Engine::Task HeroUpgradeCanvas::WaitUntil(double due) {
    const Engine::Time& time = _scheduler.GetTime();
    const double now = time.Now(Engine::Clock::Real);
    // After a long frame several flip steps may be overdue; each passes straight through here, so
    // they run in the same frame in order of due time.
    if (now >= due)
        co_return;
    // The span as a float may round up past the due time; wait a hair less, then frame by frame.
    co_await Engine::Wait(std::nextafter(static_cast<float>(due - now), 0.0f), Engine::Clock::Real);
    while (time.Now(Engine::Clock::Real) < due)
        co_await Engine::NextFrame();
}

// Keeps all pending steps in one list and repeatedly runs the earliest: the first half turns the
// cards face down, Turn swaps the offer and adds the second half, Done gives input back.
Engine::Task HeroUpgradeCanvas::FlipSequence() {
    // Every step is due at a fixed offset from when its half of the flip began, never from when the
    // step before it ran, so a long frame does not push the later steps back.
    enum class Step { HalfDown, Down, Turn, HalfUp, Up, Done };
    struct Timed {
        double Due;
        int Order;
        bool AtOnce; // scheduled with no wait: runs even if the flips were ended meanwhile
        Step What;
        int Card;
    };
    const Engine::Time& time = _scheduler.GetTime();
    const std::shared_ptr<bool> alive = _flipLifetime.Token();
    const float d = _config.Animations.AnimationCardsDelay;
    const float f = _config.Animations.FlipCardTime;
    const int m = static_cast<int>(_cards.size());
    // Time for one half: the last card starts m - 1 delays after the first and needs f to turn.
    // With 3 cards, d = 0.1 and f = 0.4, t is 0.6: card 2 starts at 0.2, is edge-on at 0.4 and
    // down at 0.6, when Turn is due; Done is due at 1.2.
    const float t = f + d * static_cast<float>(m > 0 ? m - 1 : 0);
    std::vector<Timed> steps;
    int order = 0;
    auto add = [&](double from, float offset, Step what, int card) {
        steps.push_back(Timed{from + offset, order++, offset <= 0.0f, what, card});
    };
    auto halves = [&](Step first, Step second) {
        const double from = time.Now(Engine::Clock::Real);
        for (int i = 0; i < m; ++i) {
            const float start = static_cast<float>(i) * d;
            add(from, start + f / 2.0f, first, i);
            add(from, start + f, second, i);
        }
    };
    const double began = time.Now(Engine::Clock::Real);
    halves(Step::HalfDown, Step::Down);
    add(began, t, Step::Turn, -1);
    add(began, 2.0f * t, Step::Done, -1);
    while (!steps.empty()) {
        auto next = std::min_element(steps.begin(), steps.end(), [](const Timed& a, const Timed& b) {
            // The last card's Down and the Turn fall due together at t; the lower Order runs
            // first, so the card is fully down before the offer changes.
            return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
        });
        const Timed step = *next;
        steps.erase(next);
        co_await WaitUntil(step.Due);
        if (!*alive && !step.AtOnce)
            co_return;
        HeroUpgradeCard* view = step.Card >= 0 ? _cards[static_cast<std::size_t>(step.Card)].get() : nullptr;
        switch (step.What) {
        case Step::HalfDown:
            view->Rotation = 90.0f;
            view->IsContentShown = false;
            break;
        case Step::Down:
            view->Rotation = 180.0f;
            break;
        case Step::Turn:
            // The content was hidden at 90 degrees, so the new cards are dealt unseen. SetupCards
            // closes the window if none are left, and then there is no second half to schedule.
            SetupCards();
            if (_isOpened)
                halves(Step::HalfUp, Step::Up);
            break;
        case Step::HalfUp:
            view->Rotation = 270.0f;
            view->IsContentShown = true;
            break;
        case Step::Up:
            view->Rotation = 0.0f;
            break;
        case Step::Done:
            _isInputBlocked = false;
            _isFlipping = false;
            RefreshOwnedUpgrades();
            break;
        }
    }
}

bool HeroUpgradeCanvas::ClickCard(int index) {
    // The taking action's check is the one rule of when a card may be taken.
    if (CheckAction(PlayerAction::TakeUpgrade(index), {.Upgrades = this}) != ActionRefusal::None)
        return false;
    _cards[static_cast<std::size_t>(index)]->Click();
    return true;
}

bool HeroUpgradeCanvas::ClickReroll() {
    if (CheckAction(PlayerAction::NewOffer(), {.Upgrades = this}) != ActionRefusal::None)
        return false;
    TryToReroll();
    return true;
}

void HeroUpgradeCanvas::OnUpdateTimer(GameModeTypes type, float fraction) {
    if (type == GameModeTypes::Ability)
        _timerFill = fraction;
}

void HeroUpgradeCanvas::OnPassTimer(GameModeTypes type) {
    if (type != GameModeTypes::Ability || !_isOpened || _isCardTaken)
        return;
    std::vector<HeroUpgradeCard*> shown;
    for (auto& card : _cards)
        if (card->IsShown)
            shown.push_back(card.get());
    if (shown.empty())
        return;
    const int at = _random.Range(0, static_cast<int>(shown.size()));
    // Goes straight to GetCardUpgrade, so an input block does not hold the timer up: it can take a
    // card in the middle of a flip, which is why a take ends the flips.
    GetCardUpgrade(*shown[static_cast<std::size_t>(at)]);
}

} // namespace Game
