/*
 * Runs the scripted first battle as lessons linked by callbacks. Start leads through the building,
 * card and drag lessons to the fight button; the end of a wave then starts the level-up drag,
 * whose closing lesson marks the saved state as completed. Text lessons go through Lesson, while
 * the two drag lessons listen to the shop and the board and share one placement counter, which
 * selects the slots to open and the finger's route. The finger tool is lent to a carrier element
 * for the drags. Delayed steps hang on _lifetime, which ends first in the destructor.
 */
#include "game/tutorial/GameTutorial.h"

#include "game/battle/Battle.h"
#include "game/battle/Item.h"
#include "game/battle/board/LevelSlot.h"
#include "game/meta/SaveData.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/tutorial/TutorialManager.h"
#include "game/ui/shop/ShopUI.h"

#include <algorithm>
#include <cmath>

namespace Game::Tutorials {

GameTutorial::GameTutorial(Battle& battle, TutorialManager& manager)
    : _battle(battle), _tutorialManager(manager), _tutorialsSettings(manager.Content().Settings),
      _ids(manager.Content().Battle), _tweens(battle.Scheduler) {
    // The carrier has no size and starts at alpha 0. The finger sits at its origin during a drag
    // lesson, so moving and fading the carrier moves and fades the finger.
    auto& carrier = manager.ToolsRoot().Add<Engine::UIElement>("FingerCarrier");
    carrier.SetAnchors({0, 0}, {0, 0});
    carrier.SizeDelta = {};
    carrier.Group = Engine::AlphaGroup{true, 0.0f, false, false};
    _fingerTargetObject = carrier.GetHandle();
    manager.AddTransformChildSiblingOrder(carrier, Priority::FingerUI);

    _subscriptions.Add(battle.HeroUpgradeOnShow.Subscribe([this] { OnOpenAbility(); }));
    _subscriptions.Add(battle.LevelOnFinishWave.Subscribe([this](bool success) { OnFinishWave(success); }));
    if (battle.Level)
        _subscriptions.Add(
            battle.Level->OnUpdateLifes.Subscribe([this](const std::vector<bool>& l) { OnLiveLost(l); }));
    if (UI::ShopUI* shop = battle.Shop.get()) {
        // The info panel a tap on a card opened closes with the lesson about it.
        shop->InfoPanel().ClosePopupOnTutorialId = _ids.ShowTowerInfo;
        _subscriptions.Add(OnTutorialComplete.Subscribe(
            [shop](const std::string& id) { shop->InfoPanel().OnTutorialComplete(id); }));
    }
}

GameTutorial::~GameTutorial() {
    // Delayed steps and listeners capture this script, so they end before the finger is handed
    // back.
    _lifetime.End();
    _fingerCustomAnimation.End();
    _dragListeners.Clear();
    _subscriptions.Clear();
    _lessonListener.Reset();
    if (auto* carrier = _fingerTargetObject.Get()) {
        // The finger has to leave the carrier first: as its child it would be destroyed along with
        // it.
        ReturnFingerUI();
        _tutorialManager.RemoveTransformChildSiblingOrder(*carrier);
        carrier->Destroy();
    }
}

bool GameTutorial::Completed(const std::string& id) const {
    return _tutorialManager.IsCompleted(id);
}

// Runs once per script. _started also gates OnOpenAbility and OnFinishWave, whose events are
// subscribed in the constructor whether or not the script is played.
void GameTutorial::Start() {
    if (_started || _battle.Save.TutorialCompleted || !_battle.Shop)
        return;
    _started = true;
    StartTutorial1();
}

// Shows tutorial `id` and calls `then` after it. A lesson that is missing or already seen is
// passed over, but OnTutorialComplete is raised and `then` called all the same, so the chain does
// not break there.
void GameTutorial::Lesson(const std::string& id, std::function<void()> then) {
    Tutorial* tutorial = _tutorialManager.Find(id);
    auto finish = [this, id, then = std::move(then)] {
        // Released before `then` runs: `then` may call Lesson again, which stores its own listener
        // here, and a later reset would cut that one off.
        _lessonListener.Reset();
        OnTutorialComplete.Raise(id);
        if (then)
            then();
    };
    // The zero delay lets the caller return before the next stage begins. It uses the real clock,
    // so a frozen game time does not hold it back.
    if (!tutorial || (tutorial->ShowOnlyOnce() && Completed(id))) {
        // Seen in an earlier, unfinished first battle: on to what follows it.
        _battle.Scheduler.Delay(_lifetime, 0.0f, Engine::Clock::Real, finish);
        return;
    }
    // Subscribed before the tutorial is queued, so its completion cannot be missed. There is one
    // listener, hence one awaited lesson at a time.
    _lessonListener = tutorial->OnCompleteCurrent.Subscribe(finish);
    // Another tutorial on screen (the life lost): this one follows it.
    _tutorialManager.EnqueueTutorial(tutorial);
}

// --- The stages.

void GameTutorial::StartTutorial1() {
    // Both buttons stay off so that the player cannot run ahead of the lessons. The fight button
    // comes back after BoostOtherTowers, the reroll button not before the LevelUp lesson ends.
    _battle.Shop->SetRerollBtnState(false);
    _battle.Shop->SetBattleBtnState(false);
    _battle.Scheduler.Delay(_lifetime, 1.0f, Engine::Clock::Game,
                            [this] { Lesson(_ids.YouCanBuildTowers, [this] { StartTutorial2Step1(); }); });
}

void GameTutorial::StartTutorial2Step1() {
    Lesson(_ids.TapOnShopItem, [this] { StartTutorial2Step2(); });
}

void GameTutorial::StartTutorial2Step2() {
    Lesson(_ids.ShowTowerInfo, [this] { StartTutorial2Step3(); });
}

void GameTutorial::StartTutorial2Step3() {
    // The player has to reach the shop and the board for the drag, so the blocker is lifted here
    // and put back in CompleteTutorial2Step3.
    _tutorialManager.SetUIRaycastsBlocker(false);
    Tutorial* drag = _tutorialManager.Find(_ids.DragTowers);
    if (drag && drag->ShowOnlyOnce() && Completed(_ids.DragTowers)) {
        // Placed in an earlier first battle: the board and the shop are open again.
        OpenEverything();
        _battle.Scheduler.Delay(_lifetime, 0.0f, Engine::Clock::Real, [this] {
            OnTutorialComplete.Raise(_ids.DragTowers);
            StartTutorial2Step4();
        });
        return;
    }
    _tutorialManager.TryStartTutorial(drag);
    // The finger goes onto the carrier before the animation starts, since the animation moves the
    // carrier and not the finger.
    SetFingerUIToTagetObject();
    Restrict(_tutorialsSettings.FirstShopSlotIndex, _tutorialsSettings.FirstPlayerSlotIndex);
    AnimateFingerFromTo(_tutorialsSettings.FirstShopSlotIndex, _tutorialsSettings.FirstPlayerSlotIndex);
    ListenToDrags(false);
}

void GameTutorial::CompleteTutorial2Step3() {
    _tutorialManager.SetUIRaycastsBlocker(true);
    ReturnFingerUI();
    // Only the drag lesson itself is stopped; another tutorial that is on screen by now is left
    // running.
    if (Tutorial* running = _tutorialManager.RunningTutorial(); running && running->Id() == _ids.DragTowers)
        running->ForceStop();
    OnTutorialComplete.Raise(_ids.DragTowers);
    StartTutorial2Step4();
}

void GameTutorial::StartTutorial2Step4() {
    // The fight button is switched on just before the lesson that tells the player to tap it.
    Lesson(_ids.BoostOtherTowers, [this] {
        _battle.Shop->SetBattleBtnState(true);
        StartTutorial2Step5();
    });
}

void GameTutorial::StartTutorial2Step5() {
    // The player starts the wave with the fight button.
    Lesson(_ids.TapOnBattle, nullptr);
}

void GameTutorial::OnOpenAbility() {
    if (_battle.Save.TutorialCompleted || !_started || Completed(_ids.ChooseAbility))
        return;
    _battle.Scheduler.Delay(_lifetime, 0.4f, Engine::Clock::Real, [this] { StartTutorial3(); });
}

void GameTutorial::StartTutorial3() {
    Lesson(_ids.ChooseAbility, nullptr);
}

// The result of the wave is ignored: a lost wave leads to the level-up lesson as a won one does.
// Nothing happens while the saved wave index is still 0.
void GameTutorial::OnFinishWave(bool) {
    if (_battle.Save.TutorialCompleted || !_started || _battle.Save.WaveIndex == 0)
        return;
    _battle.Scheduler.Delay(_lifetime, 1.0f, Engine::Clock::Real, [this] { StartTutorial4Step1(); });
}

void GameTutorial::StartTutorial4Step1() {
    // Checked again because a second has passed since OnFinishWave looked.
    if (_battle.Save.TutorialCompleted || !_battle.Shop)
        return;
    _tutorialManager.SetUIRaycastsBlocker(false);
    Tutorial* drag = _tutorialManager.Find(_ids.DragToLevelUp);
    if (drag && drag->ShowOnlyOnce() && Completed(_ids.DragToLevelUp)) {
        OpenEverything();
        _battle.Shop->SetBattleBtnState(true);
        _battle.Scheduler.Delay(_lifetime, 0.0f, Engine::Clock::Real, [this] {
            OnTutorialComplete.Raise(_ids.DragToLevelUp);
            StartTutorial4Step2();
        });
        return;
    }
    // The counter stands where the second lesson begins, whatever the first one saw.
    _dragTutorialIndex = std::max(_dragTutorialIndex, 2);
    _tutorialManager.TryStartTutorial(drag);
    SetFingerUIToTagetObject();
    Restrict(_tutorialsSettings.FirstShopSlotIndex, _tutorialsSettings.FirstPlayerSlotIndex);
    // Off during the drags, so that the next wave cannot start halfway through the lesson; the end
    // of LevelUp switches it on again.
    _battle.Shop->SetBattleBtnState(false);
    AnimateFingerFromTo(_tutorialsSettings.FirstShopSlotIndex, _tutorialsSettings.FirstPlayerSlotIndex);
    ListenToDrags(true);
}

void GameTutorial::CompleteTutorial4Step1() {
    _tutorialManager.SetUIRaycastsBlocker(true);
    ReturnFingerUI();
    if (Tutorial* running = _tutorialManager.RunningTutorial();
        running && running->Id() == _ids.DragToLevelUp)
        running->ForceStop();
    OnTutorialComplete.Raise(_ids.DragToLevelUp);
    _battle.Scheduler.Delay(_lifetime, 0.2f, Engine::Clock::Real, [this] { StartTutorial4Step2(); });
}

// Closes the script. Until TutorialCompleted is set, a new battle goes through the chain again,
// with Lesson passing over show-once lessons already seen; afterwards Start, OnOpenAbility and
// OnFinishWave return at once.
void GameTutorial::StartTutorial4Step2() {
    Lesson(_ids.LevelUp, [this] {
        _tutorialManager.SetUIRaycastsBlocker(false);
        _battle.Save.TutorialCompleted = true;
        _battle.Shop->SetRerollBtnState(true);
        _battle.Shop->SetBattleBtnState(true);
    });
}

// {true, true, false} brings the lesson up, {true, true, true} does not. It depends neither on
// _started nor on TutorialCompleted, so it also works after the script, and it bypasses Lesson to
// leave the awaited lesson's listener alone.
void GameTutorial::OnLiveLost(const std::vector<bool>& lifes) {
    if (Completed(_ids.LiveLost) || std::all_of(lifes.begin(), lifes.end(), [](bool held) { return held; }))
        return;
    _battle.Scheduler.Delay(_lifetime, 0.6f, Engine::Clock::Real,
                            [this] { _tutorialManager.TryStartTutorial(_ids.LiveLost); });
}

// --- Drag lessons.

void GameTutorial::ListenToDrags(bool levelUp) {
    // Cleared first, so the second drag lesson does not add to the listeners of an earlier one.
    _dragListeners.Clear();
    UI::ShopUI& shop = *_battle.Shop;
    _dragListeners.Add(
        shop.ItemEvents.OnStartDraggingItem.Subscribe([this](UI::ItemUI& c) { OnItemUIDragStart(c); }));
    _dragListeners.Add(
        shop.ItemEvents.OnFinishDraggingItem.Subscribe([this](UI::ItemUI& c) { OnItemUIDragFinish(c); }));
    _dragListeners.Add(
        _battle.Board->Events().LevelSlotOnSetupComplete.Subscribe([this, levelUp](const Item& item) {
            // The bot places on its own row meanwhile; only the player's placements teach.
            if (item.IsBotItem)
                return;
            levelUp ? ContinueDragAndLevelUpTutorial(item) : ContinueDragAndSetTutorial(item);
        }));
}

void GameTutorial::Restrict(int shopSlot, int boardSlot) {
    _battle.Board->EnableLevelSlotAtIndex(boardSlot, false);
    _battle.Shop->EnableSlotAtIndex(shopSlot);
}

// The counterpart of Restrict. Each drag lesson calls it after its second placement, or straight
// away when the lesson is passed over.
void GameTutorial::OpenEverything() {
    _battle.Board->EnableLevelSlots(false);
    _battle.Shop->EnableSlots();
}

// Called after a placement, with the counter still at the step just done: 0 moves slots and finger
// on to the second card, 1 ends the lesson. The counter leaves here one higher, which is the step
// RestartFingerAnimation then shows.
void GameTutorial::ContinueDragAndSetTutorial(const Item& item) {
    _lastSetItem = &item;
    if (_dragTutorialIndex == 0) {
        Restrict(_tutorialsSettings.SecondShopSlotIndex, _tutorialsSettings.LastPlayerSlotIndex);
        AnimateFingerFromTo(_tutorialsSettings.SecondShopSlotIndex, _tutorialsSettings.LastPlayerSlotIndex);
    } else if (_dragTutorialIndex == 1) {
        StopCustomFingerAnimation();
        // Dropped now and not at completion, so that a further placement during the one-second
        // wait is not counted.
        _dragListeners.Clear();
        OpenEverything();
        _battle.Scheduler.Delay(_lifetime, 1.0f, Engine::Clock::Real, [this] { CompleteTutorial2Step3(); });
    }
    ++_dragTutorialIndex;
}

// Steps 2 and 3 of the same counter. Both cards go to FirstPlayerSlotIndex, whereas the first
// lesson sends its second card to LastPlayerSlotIndex.
void GameTutorial::ContinueDragAndLevelUpTutorial(const Item& item) {
    _lastSetItem = &item;
    if (_dragTutorialIndex == 2) {
        Restrict(_tutorialsSettings.SecondShopSlotIndex, _tutorialsSettings.FirstPlayerSlotIndex);
        AnimateFingerFromTo(_tutorialsSettings.SecondShopSlotIndex, _tutorialsSettings.FirstPlayerSlotIndex);
    } else if (_dragTutorialIndex == 3) {
        StopCustomFingerAnimation();
        _dragListeners.Clear();
        OpenEverything();
        _battle.Scheduler.Delay(_lifetime, 1.0f, Engine::Clock::Real, [this] { CompleteTutorial4Step1(); });
    }
    ++_dragTutorialIndex;
}

// Hides the finger while the player drags. It stays on the carrier with its trail kept, ready for
// RestartFingerAnimation if the card is not placed.
void GameTutorial::OnItemUIDragStart(UI::ItemUI&) {
    _fingerCustomAnimation.End();
    FingerCarrier().Group->Alpha = 0.0f;
}

void GameTutorial::OnItemUIDragFinish(UI::ItemUI& card) {
    // A placement is told before the drag's end: a card that was placed is no reason to show again.
    if (_lastSetItem && &card.GetItem() == _lastSetItem) {
        _lastSetItem = nullptr;
        return;
    }
    RestartFingerAnimation();
}

// --- The finger.

void GameTutorial::SetFingerUIToTagetObject() {
    Engine::UIElement& finger = _tutorialManager.GetFingerUI().Element();
    // Already on the carrier: going on would store the carrier as the parent to return to, and the
    // real one would be lost.
    if (finger.Parent() == &FingerCarrier())
        return;
    _startFingerTransformParent =
        finger.Parent() ? finger.Parent()->GetHandle() : Engine::UIElement::Handle();
    // Leaves the manager's sibling order while it is away; the carrier holds the FingerUI priority
    // in its place.
    _tutorialManager.RemoveTransformChildSiblingOrder(finger);
    finger.SetParent(FingerCarrier());
    finger.SetAnchors({0, 0}, {0, 0});
    finger.AnchoredPosition = {};
}

// Works with nothing borrowed too, as in the destructor: FingerIfMade is used instead of
// GetFingerUI, and without a remembered parent only the press and the trail are cleared.
void GameTutorial::ReturnFingerUI() {
    FingerUI* tool = _tutorialManager.FingerIfMade();
    if (tool) {
        tool->Press.reset();
        tool->Trail.clear();
    }
    Engine::UIElement* parent = _startFingerTransformParent.Get();
    if (!tool || !parent || tool->Element().Parent() == parent)
        return;
    tool->Element().SetParent(*parent);
    _tutorialManager.AddTransformChildSiblingOrder(tool->Element(), Priority::FingerUI);
    _startFingerTransformParent = {};
}

void GameTutorial::AnimateFingerFromTo(int shopSlotIndex, int levelSlotIndex) {
    const UI::ShopSlot* slot = _battle.Shop->GetShopSlotByIndex(shopSlotIndex);
    const LevelSlot* board = _battle.Board->GetSlotByIndex(levelSlotIndex);
    // The board slot stands in the world, so it is converted to the overlay's layout, which can
    // yield no point. The shop slot's position is used as it is.
    const auto end = board ? _tutorialManager.Canvas().WorldToLayout(board->Position()) : std::nullopt;
    if (!slot || !end) {
        _battle.Log.Error("Tutorial finger: no shop slot " + std::to_string(shopSlotIndex) +
                          " or board slot " + std::to_string(levelSlotIndex) + " on screen");
        // Stopped rather than left running, or the finger would go on showing the previous step.
        StopCustomFingerAnimation();
        return;
    }
    StartCustomFingerAnimation(slot->Position(), {end->X, end->Y});
}

// A quadratic Bezier curve. Halfway, the weights are 0.25, 0.5 and 0.25, so the curve's middle
// lies halfway between Bend and the middle of the straight line.
Engine::Vec2 FingerRoute::At(float along) const {
    const float t = std::clamp(along, 0.0f, 1.0f), u = 1.0f - t;
    return Start * (u * u) + Bend * (2.0f * u * t) + End * (t * t);
}

FingerRoute FingerRoute::Between(Engine::Vec2 start, Engine::Vec2 end, float width) {
    // How far the curve's middle stands off the straight line, as a share of the line's length:
    // enough to clear a slot's width beside a row that runs up the screen.
    constexpr float Bow = 0.15f;
    // The curve's middle stays this far inside the screen's edges.
    constexpr float Margin = 110.0f;
    const Engine::Vec2 d = end - start;
    // Out to the side of the screen the slot is on: round the row, not across the board's middle.
    Engine::Vec2 side{-d.Y, d.X};
    // Turns the perpendicular so that it points left when the end lies in the left half of the
    // screen, and right otherwise.
    if ((side.X < 0.0f) != (end.X <= width * 0.5f))
        side = side * -1.0f;
    // The control point stands twice as far out as the curve's middle.
    Engine::Vec2 bend = (start + end) * 0.5f + side * (2.0f * Bow);
    // The middle's X is a quarter of both ends' sum plus half of bend.X; solving that for Margin
    // gives these limits. With start (200, 100), end (200, 900) and width 1080, bend.X is 200 -
    // 240 = -40 and is raised to 20, which puts the middle at 50 + 10 + 50 = 110.
    const float lo = 2.0f * Margin - (start.X + end.X) * 0.5f;
    const float hi = 2.0f * (width - Margin) - (start.X + end.X) * 0.5f;
    // std::clamp needs ordered limits; on a width below twice the margin they cross, and the bend
    // stays as it is.
    if (lo <= hi)
        bend.X = std::clamp(bend.X, lo, hi);
    return {start, bend, end};
}

void GameTutorial::StartCustomFingerAnimation(Engine::Vec2 start, Engine::Vec2 end) {
    // Ends the previous loop, so that two callbacks do not move the carrier at once.
    _fingerCustomAnimation.End();
    const FingerRoute route = FingerRoute::Between(start, end, Engine::LogicalLayoutSize.X);
    _fingerRoute = route;
    if (FingerUI* finger = _tutorialManager.FingerIfMade()) {
        finger->Trail.clear();
        constexpr int TrailPoints = 28;
        // Runs up to and including TrailPoints, giving 29 points, so the trail touches both ends
        // of the route.
        for (int i = 0; i <= TrailPoints; ++i)
            finger->Trail.push_back(route.At(static_cast<float>(i) / TrailPoints));
    }
    // Real time keeps the finger moving while the game time is frozen.
    const double startedAt = _battle.Time.Now(Engine::Clock::Real);
    const float fade = _tutorialsSettings.FingerFadeDuration, move = _tutorialsSettings.FingerMoveDuration,
                hold = _tutorialsSettings.FingerHoldDuration;
    // One cycle is fade in, press, move, release, fade out. With fade 0.2, hold 0.3 and move 1.0
    // it lasts 2.0 seconds: at 0.75 the first two phases are over, t is 0.25 into the move, and
    // easing turns that quarter into about 0.16 of the way. Each branch subtracts the phase before
    // it, so their order matters.
    auto place = [this, route, startedAt, fade, move, hold] {
        const double cycle = static_cast<double>(2.0f * (fade + hold) + move);
        float t = static_cast<float>(std::fmod(_battle.Time.Now(Engine::Clock::Real) - startedAt, cycle));
        // A phase without length counts as finished, which avoids a division by zero.
        const auto share = [](float at, float length) { return length > 0.0f ? at / length : 1.0f; };
        float alpha = 1.0f, along = 0.0f, press = 1.0f;
        if (t < fade) {
            // Appears over the card.
            alpha = share(t, fade);
            press = 0.0f;
        } else if ((t -= fade) < hold) {
            press = share(t, hold);
        } else if ((t -= hold) < move) {
            along = share(t, move);
        } else if ((t -= move) < hold) {
            // Lets go over the slot.
            along = 1.0f;
            press = 1.0f - share(t, hold);
        } else {
            along = 1.0f;
            press = 0.0f;
            // The release phase is still part of `t` here, as the last branch compared with it but
            // did not subtract it.
            alpha = 1.0f - share(t - hold, fade);
        }
        // Eased in and out, as a hand slides a card.
        const float eased = along * along * (3.0f - 2.0f * along);
        Engine::UIElement& carrier = FingerCarrier();
        carrier.Group->Alpha = std::clamp(alpha, 0.0f, 1.0f);
        carrier.SetWorldPosition(route.At(eased));
        if (FingerUI* finger = _tutorialManager.FingerIfMade())
            finger->Press = std::clamp(press, 0.0f, 1.0f);
    };
    // Placed at once; otherwise the carrier would keep its old position and alpha until the first
    // frame callback.
    place();
    _battle.Scheduler.EveryFrame(_fingerCustomAnimation, place);
}

// Goes further than a drag's start: route, press and trail are dropped as well. The finger itself
// stays on the carrier until ReturnFingerUI.
void GameTutorial::StopCustomFingerAnimation() {
    _fingerCustomAnimation.End();
    _fingerRoute.reset();
    FingerCarrier().Group->Alpha = 0.0f;
    if (FingerUI* finger = _tutorialManager.FingerIfMade()) {
        finger->Press.reset();
        finger->Trail.clear();
    }
}

void GameTutorial::RestartFingerAnimation() {
    const TutorialsSettingsSO& s = _tutorialsSettings;
    // Both lessons open with the same drag, so 0 and 2 share a case; their second drags differ in
    // the board slot. From 4 on both lessons are done and nothing is shown.
    switch (_dragTutorialIndex) {
    case 0:
    case 2:
        AnimateFingerFromTo(s.FirstShopSlotIndex, s.FirstPlayerSlotIndex);
        break;
    case 1:
        AnimateFingerFromTo(s.SecondShopSlotIndex, s.LastPlayerSlotIndex);
        break;
    case 3:
        AnimateFingerFromTo(s.SecondShopSlotIndex, s.FirstPlayerSlotIndex);
        break;
    default:
        break;
    }
}

} // namespace Game::Tutorials
