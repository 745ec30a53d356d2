#pragma once
// TutorialManager: one scene's tutorials. It makes a running Tutorial of every record, starts them
// with at most one running and queues others, records each completed (or stopped) tutorial's id in
// the saved list it was given, owns the overlay (a canvas of its own over the scene's screens, seen
// through the scene's camera) with its touch blocker and tools in their fixed drawing order, looks
// scene objects up by id for the tools, and runs the late per-frame hook for tools that follow moving
// targets. A step whose target is missing is logged and skipped, so a renamed or hidden object never
// leaves an invisible block over the screen.
//
// Tutorial: one record being played: its step index and progress, and its steps. TutorialStep: one
// step showing its tools (some after a delay on real time), with the blocker and the time freeze
// while it runs; TapOnScreen steps complete on any touch, TapOnButton steps on the invisible button.
//
// One per scene that has tutorials, owned by the scene's script; the content, the saved list, the
// scheduler and the logger outlive it. Its host routes touches to Canvas() first (PointerDown...) and
// calls LateUpdate() after each frame's other work. Destroying it stops (and so records) the running
// tutorial.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIRoot.h"
#include "game/tutorial/TutorialData.h"
#include "game/tutorial/TutorialTools.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Tutorials {

class Tutorial;
class TutorialManager;

class TutorialStep {
public:
    TutorialStep(TutorialManager& manager, const TutorialStepSO& data);
    ~TutorialStep();
    TutorialStep(const TutorialStep&) = delete;
    TutorialStep& operator=(const TutorialStep&) = delete;

    const TutorialStepSO& Data() const { return _data; }
    const std::string& Name() const { return _data.Name; }
    bool InProgress() const { return _inProgress; }
    void Start(std::function<void()> onComplete);
    void ForceStop();
    // Ignored until the ignore guard has passed since the start.
    void Complete();

private:
    struct ToolRun;
    // A tool entry shows; false when its target is missing.
    bool Activate(ToolRun& run);
    void Deactivate(ToolRun& run);
    // A tool could not find its target: the step ends now, whatever the guard.
    void Skip(const std::string& why);

    TutorialManager& _manager;
    const TutorialStepSO& _data;
    std::vector<std::unique_ptr<ToolRun>> _runs;
    std::function<void()> _onComplete;
    double _startedAt = 0.0;
    bool _inProgress = false;
    Engine::Lifetime _delays;
    Engine::SubscriptionSet _listening;
};

class Tutorial {
public:
    Tutorial(TutorialManager& manager, const TutorialSO& data);
    ~Tutorial();
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    const TutorialSO& Data() const { return _data; }
    const std::string& Id() const { return _data.Id; }
    bool ShowOnlyOnce() const { return _data.ShowOnlyOnce; }
    bool InProgress() const { return _inProgress; }
    int StepIndex() const { return _stepIndex; }
    int StepCount() const { return static_cast<int>(_steps.size()); }
    TutorialStep& Step(int index) const { return *_steps[static_cast<std::size_t>(index)]; }

    // This tutorial finished or was stopped.
    Engine::Event<> OnCompleteCurrent;

    void Start();
    void SkipSteps(int amount);
    void OnStepCompleted();
    void ForceStop();

private:
    void StartCurrentStep();
    void Finish();

    TutorialManager& _manager;
    const TutorialSO& _data;
    std::vector<std::unique_ptr<TutorialStep>> _steps;
    int _stepIndex = 0;
    bool _inProgress = false;
};

struct TutorialManagerSetup {
    const TutorialsContent& Content;
    // The saved state's completed ids; additions change the saved state.
    std::vector<std::string>& CompletedIds;
    // Its time's real clock runs the delayed activations and the fades.
    Engine::Scheduler& Scheduler;
    const Engine::Logger& Log;
    // Freezes (true) or unfreezes (false) game time for steps that ask; null: such steps run unfrozen.
    std::function<void(bool)> FreezeTime;
    // A talents tutorial sets the player's soft, hard and tokens amounts; null: it cannot.
    std::function<void(int, int, int)> RewriteCash;
};

class TutorialManager {
public:
    explicit TutorialManager(TutorialManagerSetup setup);
    ~TutorialManager();
    TutorialManager(const TutorialManager&) = delete;
    TutorialManager& operator=(const TutorialManager&) = delete;

    // The rules' class-level events of tutorials and steps.
    Engine::Event<Tutorial&> OnStart;
    Engine::Event<Tutorial&> OnComplete;
    Engine::Event<const TutorialStep&> OnStepStart;
    Engine::Event<const TutorialStep&> OnStepComplete;
    // Any touch that began, wherever it lands (TapOnScreen steps listen).
    Engine::Event<Engine::Vec2> OnTouchBegan;

    bool CanStartTutorial(const Tutorial& tutorial) const;
    bool TryStartTutorial(Tutorial* tutorial);
    bool TryStartTutorial(std::string_view id) { return TryStartTutorial(Find(id)); }
    void EnqueueTutorial(Tutorial* tutorial);
    void EnqueueTutorial(std::string_view id);
    // The first tutorial with that id, or null.
    Tutorial* Find(std::string_view id) const;
    Tutorial* RunningTutorial() const { return _runningTutorial; }
    bool IsCompleted(std::string_view id) const;
    std::size_t QueuedCount() const { return _tutorialsQueue.size(); }

    // Scene references: the first registration of an id wins.
    bool AddSceneReference(Engine::UIElement& rect, const std::string& id);
    bool AddSceneReference(std::function<std::optional<Engine::Vec3>()> world, const std::string& id);
    bool AddSceneBox(std::function<std::optional<Engine::Rect>()> box, const std::string& id);
    bool AddSceneFinder(std::function<Engine::UIElement*()> find, const std::string& id);
    // The object of the id, or null with the error logged.
    const SceneReference* Reference(const std::string& id) const;
    // Where a target lies on the layout now: a rectangle's or box's middle, a world point projected.
    std::optional<Engine::Vec2> TargetPoint(const SceneReference& target) const;

    // The shared tools, made on first use.
    AttentionMask& GetAttentionMask();
    ArrowUI& GetArrowUI();
    FingerUI& GetFingerUI();
    InvisibleLinkedButton& GetInvisibleButton();
    TextUI& GetTextUI();
    TextUI& CreateNewTextUI();
    // Tools made so far (null: not yet), for views and tests.
    AttentionMask* MaskIfMade() const { return _attentionMaskInstance.get(); }
    ArrowUI* ArrowIfMade() const { return _arrowUIInstance.get(); }
    FingerUI* FingerIfMade() const { return _fingerUIInstance.get(); }
    InvisibleLinkedButton* ButtonIfMade() const { return _invisibleLinkedButtonInstance.get(); }
    const std::vector<std::unique_ptr<TextUI>>& TextBoxes() const { return _textUIInstances; }

    // Drawing order under the tools root: a kept element goes before the first with a higher
    // priority (ties in arrival order); an element not kept only moves there.
    void AddTransformChildSiblingOrder(Engine::UIElement& element, std::uint8_t priority);
    void RemoveTransformChildSiblingOrder(Engine::UIElement& element);
    void SetTransformChildWithSiblingByOrder(Engine::UIElement& element, std::uint8_t priority);

    void AddLateUpdateTarget(ILateUpdateTarget& target);
    void RemoveLateUpdateTarget(ILateUpdateTarget& target);
    // Once per frame, after all other per-frame work.
    void LateUpdate();

    void SetUIRaycastsBlocker(bool active);
    bool IsBlockerShown() const;
    void SetFreezeTime(bool frozen);
    void RewriteCash(int soft, int hard, int tokens);

    // The overlay: set its camera and insets like the scene's own canvas; touches go here first.
    Engine::UIRoot& Canvas() { return _canvas; }
    const Engine::UIRoot& Canvas() const { return _canvas; }
    Engine::UIElement& ToolsRoot() const { return *_toolsRoot.Get(); }
    // Touch routing: whether the overlay took the touch (a blocker, the invisible button).
    bool PointerDown(int pointerId, Engine::Vec2 position);
    void PointerMove(int pointerId, Engine::Vec2 position);
    void PointerUp(int pointerId, Engine::Vec2 position);
    void PointerCancel(int pointerId);
    // Whether a touch that began on the overlay is still held by it.
    bool Holds(int pointerId) const { return _heldPointers.count(pointerId) > 0; }

    Engine::Scheduler& Scheduler() const { return _setup.Scheduler; }
    Engine::TweenRunner& Tweens() { return _tweens; }
    double RealNow() const;
    const Engine::Logger& Log() const { return _setup.Log; }
    const TutorialsContent& Content() const { return _setup.Content; }
    // Lifetime of the manager's own delayed calls.
    Engine::Lifetime& Owner() { return _lifetime; }

private:
    friend class Tutorial;
    void OnTutorialComplete(Tutorial& tutorial);

    TutorialManagerSetup _setup;
    Engine::Lifetime _lifetime;
    Engine::TweenRunner _tweens;
    Engine::UIRoot _canvas;
    Engine::UIElement::Handle _toolsRoot;
    Engine::UIElement::Handle _raycastBlockImage;
    std::vector<std::unique_ptr<Tutorial>> _tutorials;
    // Mutable: a finder's element is looked up again at each use.
    mutable std::map<std::string, SceneReference, std::less<>> _sceneReferences;
    std::unique_ptr<AttentionMask> _attentionMaskInstance;
    std::unique_ptr<ArrowUI> _arrowUIInstance;
    std::unique_ptr<FingerUI> _fingerUIInstance;
    std::unique_ptr<InvisibleLinkedButton> _invisibleLinkedButtonInstance;
    std::vector<std::unique_ptr<TextUI>> _textUIInstances;
    struct Ordered {
        Engine::UIElement::Handle Element;
        std::uint8_t Priority;
    };
    std::vector<Ordered> _toolsTransformSiblingPriorities;
    std::vector<ILateUpdateTarget*> _lateUpdateTargets;
    bool _hasLateUpdateTargets = false;
    Tutorial* _runningTutorial = nullptr;
    std::deque<Tutorial*> _tutorialsQueue;
    std::set<int> _heldPointers;
    bool _frozen = false;
    Engine::Subscription _onComplete;
};

} // namespace Game::Tutorials
