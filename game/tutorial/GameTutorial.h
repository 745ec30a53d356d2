#pragma once
// GameTutorial: the first battle's script. While the saved TutorialCompleted is false it plays ten
// tutorial records in order and from the battle's events: what the shop is, a tap on a card and its
// info panel, two drag lessons with only the taught shop slot and board slot open and a finger
// sliding from one to the other, the towers that boost others, the Fight button, the hero upgrade
// choice, merging a card into a standing tower after the first won wave, and the life lost (also
// after the script). It sets TutorialCompleted at the very end, the only place that sets it.
//
// A record the saved list already holds (a first battle left midway and started again) does not
// start again: its lesson is passed over at once, so the script resumes where it was left and never
// waits with the shop's buttons or slots locked.
//
// One per battle scene, made by the scene with its TutorialManager; the battle, the manager and the
// content outlive it. Its delayed calls and subscriptions end with it.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIElement.h"
#include "game/tutorial/TutorialData.h"

#include <functional>
#include <optional>
#include <string>

namespace Game {
class Battle;
class Item;
namespace UI {
class ItemUI;
}
} // namespace Game

namespace Game::Tutorials {

class TutorialManager;

// The finger's way from a shop card to a board slot: a curve that bows out to the side of the
// board the slot's row is on, so the finger goes round the other towers of the row instead of
// passing over them (a finger over a tower reads as pointing at it).
struct FingerRoute {
    Engine::Vec2 Start, Bend, End;
    // The point at `along` (0 the start, 1 the end) of the curve.
    Engine::Vec2 At(float along) const;
    // From `start` to `end` on a layout `width` units wide, kept on screen.
    static FingerRoute Between(Engine::Vec2 start, Engine::Vec2 end, float width);
};

class GameTutorial {
public:
    GameTutorial(Battle& battle, TutorialManager& manager);
    ~GameTutorial();
    GameTutorial(const GameTutorial&) = delete;
    GameTutorial& operator=(const GameTutorial&) = delete;

    // The id of each scripted tutorial the script has seen end.
    Engine::Event<const std::string&> OnTutorialComplete;

    // The battle's first frame: stage 1 when the battle tutorial is not completed.
    void Start();

    // The finger carrier's loop: from a shop slot to a board slot, on the layout. It appears on the
    // card, presses it, carries it round to the slot, rests there pressed, lets go and fades.
    bool IsFingerAnimating() const { return _fingerRoute.has_value(); }
    std::optional<std::pair<Engine::Vec2, Engine::Vec2>> FingerPath() const {
        if (!_fingerRoute)
            return std::nullopt;
        return std::pair{_fingerRoute->Start, _fingerRoute->End};
    }
    const std::optional<FingerRoute>& FingerWay() const { return _fingerRoute; }
    Engine::UIElement& FingerCarrier() const { return *_fingerTargetObject.Get(); }
    int DragTutorialIndex() const { return _dragTutorialIndex; }

    // Finger operations.
    void AnimateFingerFromTo(int shopSlotIndex, int levelSlotIndex);
    void StartCustomFingerAnimation(Engine::Vec2 start, Engine::Vec2 end);
    void StopCustomFingerAnimation();
    void RestartFingerAnimation();

private:
    // Starts the record and calls `then` when it ends; one already recorded is passed over.
    void Lesson(const std::string& id, std::function<void()> then);
    void StartTutorial1();
    void StartTutorial2Step1();
    void StartTutorial2Step2();
    void StartTutorial2Step3();
    void StartTutorial2Step4();
    void CompleteTutorial2Step3();
    void StartTutorial2Step5();
    void StartTutorial3();
    void StartTutorial4Step1();
    void CompleteTutorial4Step1();
    void StartTutorial4Step2();
    void OnOpenAbility();
    void OnFinishWave(bool success);
    void OnLiveLost(const std::vector<bool>& lifes);
    void ContinueDragAndSetTutorial(const Item& item);
    void ContinueDragAndLevelUpTutorial(const Item& item);
    void OnItemUIDragStart(UI::ItemUI& card);
    void OnItemUIDragFinish(UI::ItemUI& card);
    void ListenToDrags(bool levelUp);
    void SetFingerUIToTagetObject();
    void ReturnFingerUI();
    // Only the given shop slot and board slot take cards.
    void Restrict(int shopSlot, int boardSlot);
    void OpenEverything();
    bool Completed(const std::string& id) const;

    Battle& _battle;
    TutorialManager& _tutorialManager;
    const TutorialsSettingsSO& _tutorialsSettings;
    const GameTutorialIds& _ids;
    Engine::TweenRunner _tweens;
    Engine::UIElement::Handle _fingerTargetObject;
    Engine::UIElement::Handle _startFingerTransformParent;
    Engine::Lifetime _fingerCustomAnimation;
    std::optional<FingerRoute> _fingerRoute;
    const Item* _lastSetItem = nullptr;
    int _dragTutorialIndex = 0;
    bool _started = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::SubscriptionSet _dragListeners;
    Engine::Subscription _lessonListener;
    Engine::Lifetime _lifetime;
};

} // namespace Game::Tutorials
