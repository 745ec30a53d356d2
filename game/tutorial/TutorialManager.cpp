/*
 * Runs a scene's tutorials, one at a time, on an overlay canvas of its own. TryStartTutorial
 * starts a Tutorial, which starts its steps in turn; a step shows its tools, waits for a tap and
 * calls back, and the callback moves on to the next step or finishes. The end is raised first to
 * the manager, which records the id and may start a follower, and then to whoever listens to that
 * one tutorial. The tools are shared, made on first use and stacked by priority. The scene has to
 * forward its pointers and call LateUpdate each frame.
 */
#include "game/tutorial/TutorialManager.h"

#include "engine/ui/UIImage.h"

#include <algorithm>

namespace Game::Tutorials {

// --- TutorialStep.

// One tool entry of a running step and what its activation left behind.
struct TutorialStep::ToolRun : ILateUpdateTarget {
    explicit ToolRun(const ToolInvokeData& data) : Data(data) {}
    // Refers into the loaded content, which therefore has to outlive the step.
    const ToolInvokeData& Data;
    bool Active = false;
    // The box this run took from the shared pool, kept so that ending the step hides this box and
    // no other.
    TextUI* Text = nullptr;
    // A temporary object and its follower.
    Engine::UIElement::Handle Temp;
    std::unique_ptr<UIObjectFollower> Follower;
    // A lifted object: where it came from.
    Engine::UIElement::Handle Lifted, OldParent;
    // The place the element goes back to: its anchored position and its index among its old
    // siblings.
    Engine::Vec2 AnchoredBefore;
    std::size_t SiblingBefore = 0;
    Engine::Vec2 OldParentOffset;
    TutorialManager* Manager = nullptr;
    // True while the run is in the manager's late-update list, so it is taken out exactly when it
    // was put in.
    bool InLateHook = false;

    // A lifted element keeps its distance to the parent it was taken from. Lifted at (130, 50)
    // from a parent at (100, 50), the offset is (30, 0); when the parent moves to (200, 50), the
    // element follows to (230, 50).
    void OnLateUpdate() override {
        if (Follower)
            Follower->OnUpdate();
        UIElement* lifted = Lifted.Get();
        UIElement* parent = OldParent.Get();
        if (lifted && parent && Data.FollowOldParentTransform)
            lifted->SetWorldPosition(parent->WorldPosition() + OldParentOffset);
    }
    using UIElement = Engine::UIElement;
};

TutorialStep::TutorialStep(TutorialManager& manager, const TutorialStepSO& data)
    : _manager(manager), _data(data) {
    // Each run has its own allocation, because delayed calls and the late-update list keep its
    // address.
    for (const ToolInvokeData& t : _data.Tools)
        _runs.push_back(std::make_unique<ToolRun>(t));
}

TutorialStep::~TutorialStep() = default;

// Order matters here: the step counts as in progress before any tool is tried, since Skip goes
// through ForceStop, which does nothing for a step that is not in progress. `onComplete` is called
// on completion and on a skip, but not on a plain ForceStop.
void TutorialStep::Start(std::function<void()> onComplete) {
    if (_inProgress)
        return;
    _delays.End();
    _onComplete = std::move(onComplete);
    _inProgress = true;
    _startedAt = _manager.RealNow();
    if (_data.BlockUIRaycasts)
        _manager.SetUIRaycastsBlocker(true);
    if (_data.FreezeTime)
        _manager.SetFreezeTime(true);
    switch (_data.Kind) {
    case StepKind::TapOnScreen:
        _listening.Add(_manager.OnTouchBegan.Subscribe([this](Engine::Vec2) { Complete(); }));
        break;
    // The button is made here if need be, so the step can listen before the tool that shows it has
    // run, even when that tool has a delay.
    case StepKind::TapOnButton:
        _listening.Add(_manager.GetInvisibleButton().OnClick.Subscribe([this] { Complete(); }));
        break;
    case StepKind::Plain:
        break;
    }
    for (auto& run : _runs) {
        ToolRun* r = run.get();
        // Tools without a delay appear in the order of the data. The first one without its target
        // ends the step, and the loop must stop there: Skip has already called back, and the next
        // step may be running by now.
        if (r->Data.InvokeDelay <= 0.0f) {
            if (!Activate(*r)) {
                Skip(r->Data.ShowOnObjectId);
                return;
            }
            continue;
        }
        // Counted on the real clock, because the step itself may have frozen the game's time.
        // ForceStop ends `_delays`, so a tool does not appear after its step is over.
        _manager.Scheduler().Delay(_delays, r->Data.InvokeDelay, Engine::Clock::Real, [this, r] {
            if (_inProgress && !Activate(*r))
                Skip(r->Data.ShowOnObjectId);
        });
    }
}

// A missing target counts as the end of the step and not as a halt; otherwise the player could be
// left behind the touch blocker with nothing to tap. The step's ignore delay does not apply here.
void TutorialStep::Skip(const std::string& id) {
    _manager.Log().Warning("Tutorial step '" + _data.Name + "' skipped: its target '" + id + "' is missing");
    ForceStop();
    // Called on a copy, because the callback may start this same step again and so replace
    // `_onComplete` while it runs.
    if (auto done = _onComplete)
        done();
}

// Takes everything down without calling back, so the caller decides what comes next. It runs
// before the callback in Complete and Skip: done afterwards, it would switch off the blocker and
// the freeze that the next step had just switched on.
void TutorialStep::ForceStop() {
    if (!_inProgress)
        return;
    _inProgress = false;
    _delays.End();
    _listening.Clear();
    // Runs whose delay had not yet passed are included, so Deactivate has to cope with a tool that
    // was never shown.
    for (auto& run : _runs)
        Deactivate(*run);
    if (_data.BlockUIRaycasts)
        _manager.SetUIRaycastsBlocker(false);
    if (_data.FreezeTime)
        _manager.SetFreezeTime(false);
}

// The comparison includes equality. With a delay of 0.5 a tap after 0.4 or exactly 0.5 seconds is
// ignored and one after 0.6 ends the step. With a delay of 0 a touch at the very time of the start
// is still ignored, so the tap that ended one step does not end the next one too.
void TutorialStep::Complete() {
    if (!_inProgress ||
        _manager.RealNow() - _startedAt <= static_cast<double>(_data.CompleteActionsIgnoreDelay))
        return;
    ForceStop();
    if (auto done = _onComplete)
        done();
}

// Returns false when the target is missing or cannot be placed, and the caller then skips the
// step. What has to be undone is noted in the run before such a return, so that Deactivate can
// clean up a half-made activation.
bool TutorialStep::Activate(ToolRun& run) {
    const ToolInvokeData& d = run.Data;
    run.Active = true;
    const SceneReference* target = nullptr;
    // `target` is shared by all cases and points to the last id asked for.
    auto need = [&](const std::string& id) {
        target = _manager.Reference(id);
        return target != nullptr;
    };
    switch (d.Kind) {
    case ToolKind::AttentionMask: {
        AttentionMask& mask = _manager.GetAttentionMask();
        if (d.UseAsFullScreenDarkImage) {
            mask.ShowAsFullScreenDarkImage(d.AppearDuration);
            return true;
        }
        mask.SetBackgroundColor(d.BackgroundColor);
        mask.SetWindowColor(d.BackgroundColor);
        if (!need(d.ShowOnObjectId) || !mask.Show(*target, d.AnchoredOffset, d.SizeDeltaOffset,
                                                  d.AppearDuration, d.FollowObjectPosition))
            return false;
        // The mask is shared between steps, so a second window left from an earlier one has to be
        // closed when this step has none.
        if (d.ShowOnObject2Id.empty()) {
            mask.HideExtra();
            return true;
        }
        // By now `target` is the second object; the offset and the size are the same as for the
        // first window.
        return need(d.ShowOnObject2Id) && mask.ShowExtra(*target, d.AnchoredOffset, d.SizeDeltaOffset);
    }
    case ToolKind::Arrow:
    case ToolKind::Finger: {
        PointerTool& tool = d.Kind == ToolKind::Arrow ? static_cast<PointerTool&>(_manager.GetArrowUI())
                                                      : static_cast<PointerTool&>(_manager.GetFingerUI());
        tool.SetLookDirection(d.LookDirection);
        // A finger without a target is set down at AnchoredOffset and stops following, so that no
        // earlier target pulls it back.
        if (d.Kind == ToolKind::Finger && d.ShowOnObjectId.empty()) {
            tool.StopFollow();
            tool.Element().AnchoredPosition = d.AnchoredOffset;
        } else if (!need(d.ShowOnObjectId) ||
                   !tool.PlaceOn(*target, d.AnchoredOffset, d.FollowObjectPosition)) {
            return false;
        }
        tool.Show(d.AppearDuration);
        tool.SetAnimation(d.AnimationToPlay);
        return true;
    }
    case ToolKind::Text: {
        TextUI& box = _manager.GetTextUI();
        // Noted before the placing, so a box whose target is missing is still given back by
        // Deactivate.
        run.Text = &box;
        box.Setup(d);
        if (!d.ShowOnObject) {
            box.StopFollow();
            box.Element().AnchoredPosition = d.AnchoredPosition;
        } else if (!need(d.ShowOnObjectId) ||
                   !box.PlaceOn(*target, d.AnchoredOffset, d.FollowObjectPosition)) {
            return false;
        }
        box.Show(d.AppearDuration);
        return true;
    }
    case ToolKind::InvisibleButton: {
        InvisibleLinkedButton& button = _manager.GetInvisibleButton();
        if (!need(d.ShowOnObjectId))
            return false;
        // The cast gives null for a target that is not a UIButton, and for one that is only a
        // point or a box.
        button.SetLinkedButton(dynamic_cast<Engine::UIButton*>(target->Rect.Get()));
        return button.Show(*target, d.AnchoredOffset, d.SizeDeltaOffset, d.ClickCounter,
                           d.FollowObjectPosition);
    }
    case ToolKind::TempObject: {
        auto& temp = _manager.ToolsRoot().Add<Engine::UIImage>("Temp:" + d.Prefab);
        temp.Sprite = d.Prefab;
        // Decoration only: it must not take touches meant for what lies under it.
        temp.RaycastTarget = false;
        temp.SetAnchors({0, 0}, {0, 0});
        temp.SizeDelta = d.PrefabSize;
        temp.AnchoredPosition = d.AnchoredPosition;
        // Kept before the target is looked up, so the image is destroyed with the step even when
        // the lookup fails.
        run.Temp = temp.GetHandle();
        _manager.SetTransformChildWithSiblingByOrder(temp, Priority::TempObject);
        if (!d.ShowOnObject)
            return true;
        if (!need(d.ShowOnObjectId))
            return false;
        run.Follower = std::make_unique<UIObjectFollower>(_manager, temp);
        run.Follower->PrepareFollow(*target, d.AnchoredOffset);
        // The first update places the object at once and shows whether the target has a place at
        // all. Without FollowObjectPosition it stays where this one call put it.
        if (!run.Follower->OnUpdate())
            return false;
        if (d.FollowObjectPosition) {
            _manager.AddLateUpdateTarget(run);
            run.InLateHook = true;
        }
        return true;
    }
    case ToolKind::LiftObject: {
        if (!need(d.ShowOnObjectId))
            return false;
        Engine::UIElement* e = target->Rect.Get();
        Engine::UIElement* parent = e ? e->Parent() : nullptr;
        if (!parent) {
            _manager.Log().Error("UI Object Parent tool works only with RectTransforms!");
            // Nothing was lifted, so there is nothing to put back.
            run.Active = false;
            return true;
        }
        // The world position is read before the element changes parents and set again after, so it
        // does not jump on screen, although its anchored position now counts from another parent.
        const Engine::Vec2 at = e->WorldPosition();
        run.Lifted = e->GetHandle();
        run.OldParent = parent->GetHandle();
        run.AnchoredBefore = e->AnchoredPosition;
        run.SiblingBefore = e->SiblingIndex();
        run.OldParentOffset = at - parent->WorldPosition();
        // Ownership moves with the element: the old parent hands it over and the tools root holds
        // it until the step ends.
        _manager.ToolsRoot().Adopt(parent->Detach(*e));
        e->SetWorldPosition(at);
        _manager.SetTransformChildWithSiblingByOrder(*e, Priority::LiftedObject);
        if (d.FollowOldParentTransform) {
            _manager.AddLateUpdateTarget(run);
            run.InLateHook = true;
        }
        return true;
    }
    }
    return true;
}

// Safe to call on a run that was never activated, since each case tests what is really there. The
// shared tools are asked for through their IfMade checks, so that ending a step does not create a
// tool just to hide it.
void TutorialStep::Deactivate(ToolRun& run) {
    const ToolInvokeData& d = run.Data;
    const bool wasActive = std::exchange(run.Active, false);
    // Out of the late-update list first, before the follower it would call is destroyed.
    if (run.InLateHook) {
        _manager.RemoveLateUpdateTarget(run);
        run.InLateHook = false;
    }
    switch (d.Kind) {
    case ToolKind::AttentionMask:
        if (_manager.MaskIfMade())
            _manager.GetAttentionMask().Hide(d.DisappearDuration);
        break;
    case ToolKind::Arrow:
        if (_manager.ArrowIfMade())
            _manager.GetArrowUI().Hide(d.DisappearDuration);
        break;
    case ToolKind::Finger:
        if (_manager.FingerIfMade())
            _manager.GetFingerUI().Hide(d.DisappearDuration);
        break;
    case ToolKind::Text:
        if (TextUI* box = std::exchange(run.Text, nullptr))
            box->Hide(d.DisappearDuration);
        break;
    case ToolKind::InvisibleButton:
        if (_manager.ButtonIfMade())
            _manager.GetInvisibleButton().Hide();
        break;
    case ToolKind::TempObject:
        run.Follower.reset();
        if (auto* temp = run.Temp.Get())
            temp->Destroy();
        run.Temp = {};
        break;
    case ToolKind::LiftObject: {
        Engine::UIElement* e = run.Lifted.Get();
        Engine::UIElement* parent = run.OldParent.Get();
        // Put back only if it was lifted, both elements still exist and it still hangs under the
        // tools root; if something else has moved it meanwhile, it stays there.
        if (wasActive && e && parent && e->Parent() == &_manager.ToolsRoot()) {
            parent->Adopt(_manager.ToolsRoot().Detach(*e));
            e->AnchoredPosition = run.AnchoredBefore;
            // The old parent may have lost children in the meantime. An element that was at index
            // 4 goes to index 2 when the parent now has three children, itself included.
            e->SetSiblingIndex(std::min(run.SiblingBefore, parent->ChildCount() - 1));
        }
        run.Lifted = {};
        run.OldParent = {};
        break;
    }
    }
}

// --- Tutorial.

Tutorial::Tutorial(TutorialManager& manager, const TutorialSO& data) : _manager(manager), _data(data) {
    for (const TutorialStepSO& s : _data.Steps)
        _steps.push_back(std::make_unique<TutorialStep>(manager, s));
}

Tutorial::~Tutorial() = default;

void Tutorial::StartCurrentStep() {
    Step(_stepIndex).Start([this] { OnStepCompleted(); });
}

// Ignored while already running. A tutorial without steps returns here too and raises nothing,
// which is why the content loader refuses one.
void Tutorial::Start() {
    if (_inProgress || _steps.empty())
        return;
    if (_data.ShouldRewriteCash)
        _manager.RewriteCash(_data.SoftCurrencyCount, _data.HardCurrencyCount, _data.GearsTutorial);
    _inProgress = true;
    // Raised before the first step starts, because a step without its target can end inside that
    // call, and the completion must not come before the start.
    _manager.OnStart.Raise(*this);
    StartCurrentStep();
}

void Tutorial::OnStepCompleted() {
    _manager.OnStepComplete.Raise(Step(_stepIndex));
    ++_stepIndex;
    if (_stepIndex < StepCount()) {
        StartCurrentStep();
        _manager.OnStepStart.Raise(Step(_stepIndex));
        return;
    }
    Finish();
}

// The index and the flag are reset before the events, so a listener may start this tutorial again
// from them. OnComplete comes first because the manager clears its running tutorial there; a
// script that hears OnCompleteCurrent can then start its next lesson.
void Tutorial::Finish() {
    _stepIndex = 0;
    _inProgress = false;
    _manager.OnComplete.Raise(*this);
    OnCompleteCurrent.Raise();
}

void Tutorial::SkipSteps(int amount) {
    if (!_inProgress) {
        _stepIndex = std::max(0, _stepIndex + amount);
        return;
    }
    // Stopping the step does not call back, so the index changes only in the next line. In a
    // running tutorial of four steps, a skip of 2 from index 1 starts index 3, and a skip of 3
    // reaches 4 and finishes. A negative amount goes back, at most to the first step.
    Step(_stepIndex).ForceStop();
    _stepIndex = std::max(0, _stepIndex + amount);
    if (_stepIndex < StepCount()) {
        StartCurrentStep();
        _manager.OnStepStart.Raise(Step(_stepIndex));
        return;
    }
    Finish();
}

// Raises the same two events as a normal finish. A tutorial stopped midway is therefore recorded
// as completed, and a script listening to it goes on.
void Tutorial::ForceStop() {
    if (!_inProgress)
        return;
    _inProgress = false;
    if (_stepIndex < StepCount())
        Step(_stepIndex).ForceStop();
    _stepIndex = 0;
    _manager.OnComplete.Raise(*this);
    OnCompleteCurrent.Raise();
}

// --- TutorialManager.

TutorialManager::TutorialManager(TutorialManagerSetup setup)
    : _setup(std::move(setup)), _tweens(_setup.Scheduler) {
    auto& tools = _canvas.Add<Engine::UIElement>("ToolsRoot");
    tools.Stretch();
    _toolsRoot = tools.GetHandle();
    // Invisible, over the whole screen, above the tools: it keeps a blocking step's touches from the
    // screens below and is only ever shown while such a step runs.
    auto& blocker = _canvas.Add<Engine::UIImage>("RaycastBlocker");
    blocker.Stretch();
    // Drawn with no colour, yet still a target for touches, which is all it is for.
    blocker.Tint = Engine::Color::Clear();
    blocker.SetActive(false);
    _raycastBlockImage = blocker.GetHandle();
    // The blocker lies under the invisible button, which must stay reachable.
    blocker.SetAsFirstSibling();
    for (const TutorialSO& t : _setup.Content.Tutorials)
        _tutorials.push_back(std::make_unique<Tutorial>(*this, t));
    // Recording goes through the manager's own event, so a normal finish and a forced stop take
    // the same way.
    _onComplete = OnComplete.Subscribe([this](Tutorial& t) { OnTutorialComplete(t); });
}

// The running tutorial is stopped while everything still stands: its step lifts the blocker and
// the freeze and gives lifted elements back to their parents, and its id is still recorded because
// `_onComplete` is dropped only afterwards. Scripts that listen to a tutorial must be gone by now,
// or they would take this for the end of a lesson.
TutorialManager::~TutorialManager() {
    if (Tutorial* running = std::exchange(_runningTutorial, nullptr))
        running->ForceStop();
    _onComplete.Reset();
    _tutorialsQueue.clear();
    _lateUpdateTargets.clear();
    // The tutorials' steps leave their tools before the tools go, and the tools leave the lists
    // they are kept in before those go.
    _tutorials.clear();
    _textUIInstances.clear();
    _invisibleLinkedButtonInstance.reset();
    _fingerUIInstance.reset();
    _arrowUIInstance.reset();
    _attentionMaskInstance.reset();
}

Tutorial* TutorialManager::Find(std::string_view id) const {
    for (const auto& t : _tutorials)
        if (t->Id() == id)
            return t.get();
    return nullptr;
}

bool TutorialManager::IsCompleted(std::string_view id) const {
    const auto& ids = _setup.CompletedIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// False while any tutorial runs, this one included, and for a show-once record whose id is in the
// completed list.
bool TutorialManager::CanStartTutorial(const Tutorial& tutorial) const {
    return !_runningTutorial && !(tutorial.ShowOnlyOnce() && IsCompleted(tutorial.Id()));
}

bool TutorialManager::TryStartTutorial(Tutorial* tutorial) {
    if (!tutorial || !CanStartTutorial(*tutorial))
        return false;
    // Set before Start, since a tutorial whose steps are all skipped ends inside that call and
    // clears this field. Set afterwards, it would name a tutorial that is already over.
    _runningTutorial = tutorial;
    tutorial->Start();
    return true;
}

// One that cannot start now waits in the queue. A null tutorial is dropped, so an unknown id in
// the overload below has no effect.
void TutorialManager::EnqueueTutorial(Tutorial* tutorial) {
    if (tutorial && !TryStartTutorial(tutorial))
        _tutorialsQueue.push_back(tutorial);
}

void TutorialManager::EnqueueTutorial(std::string_view id) {
    EnqueueTutorial(Find(id));
}

// A repeated tutorial is recorded once. A record's own follower goes before the queue; the queue
// is looked at when a tutorial without a follower ends.
void TutorialManager::OnTutorialComplete(Tutorial& tutorial) {
    if (!IsCompleted(tutorial.Id()))
        _setup.CompletedIds.push_back(tutorial.Id());
    if (_runningTutorial == &tutorial)
        _runningTutorial = nullptr;
    if (!tutorial.Data().NextAutoRunTutorial.empty()) {
        EnqueueTutorial(tutorial.Data().NextAutoRunTutorial);
        return;
    }
    for (auto it = _tutorialsQueue.begin(); it != _tutorialsQueue.end(); ++it)
        if (CanStartTutorial(**it)) {
            Tutorial* next = *it;
            // Taken out before it starts: a tutorial can end inside the start and change the
            // queue, which would leave the iterator invalid.
            _tutorialsQueue.erase(it);
            TryStartTutorial(next);
            return;
        }
}

// The first registration of an id wins. A second one changes nothing and returns false, and the
// same holds for the three other ways to register a target.
bool TutorialManager::AddSceneReference(Engine::UIElement& rect, const std::string& id) {
    return _sceneReferences.emplace(id, SceneReference{nullptr, rect.GetHandle(), nullptr, nullptr}).second;
}

// The element is left empty here and is filled in by Reference each time the id is asked for.
bool TutorialManager::AddSceneFinder(std::function<Engine::UIElement*()> find, const std::string& id) {
    return _sceneReferences.emplace(id, SceneReference{std::move(find), {}, nullptr, nullptr}).second;
}

bool TutorialManager::AddSceneReference(std::function<std::optional<Engine::Vec3>()> world,
                                        const std::string& id) {
    return _sceneReferences.emplace(id, SceneReference{nullptr, {}, nullptr, std::move(world)}).second;
}

bool TutorialManager::AddSceneBox(std::function<std::optional<Engine::Rect>()> box, const std::string& id) {
    return _sceneReferences.emplace(id, SceneReference{nullptr, {}, std::move(box), nullptr}).second;
}

const SceneReference* TutorialManager::Reference(const std::string& id) const {
    const auto it = _sceneReferences.find(id);
    // The finder runs at each lookup, so the handle follows an element that was rebuilt or that
    // has only now appeared.
    if (it != _sceneReferences.end() && it->second.Find) {
        Engine::UIElement* found = it->second.Find();
        it->second.Rect = found ? found->GetHandle() : Engine::UIElement::Handle();
    }
    // A rectangle that was destroyed is as missing as one never registered.
    if (it == _sceneReferences.end() || (!it->second.World && !it->second.Box && !it->second.Rect)) {
        // Targets given as a world point or a box pass this test even when they have no place at
        // the moment; that shows in TargetPoint.
        _setup.Log.Error("GameObject reference with id '" + id + "' not found!");
        return nullptr;
    }
    return &it->second;
}

// The target's middle on the layout. Nothing comes back for a world point the canvas cannot map,
// for a box that is not there now, or for an element that is destroyed or inactive, itself or
// through a parent.
std::optional<Engine::Vec2> TutorialManager::TargetPoint(const SceneReference& target) const {
    if (target.World) {
        const auto world = target.World();
        const auto p = world ? _canvas.WorldToLayout(*world) : std::nullopt;
        if (!p)
            return std::nullopt;
        return Engine::Vec2{p->X, p->Y};
    }
    if (target.Box) {
        const auto box = target.Box();
        return box ? std::optional(box->Center()) : std::nullopt;
    }
    const Engine::UIElement* e = target.Rect.Get();
    if (!e || !e->IsActiveInHierarchy())
        return std::nullopt;
    // The middle of what is shown, whatever the element's own pivot.
    return e->WorldRect().Center();
}

// Made on first use and then kept, so a scene whose steps need no mask never makes one. The arrow,
// the finger and the button below work the same way. Each joins the sibling order once, when it is
// made.
AttentionMask& TutorialManager::GetAttentionMask() {
    if (!_attentionMaskInstance) {
        _attentionMaskInstance = std::make_unique<AttentionMask>(*this);
        AddTransformChildSiblingOrder(_attentionMaskInstance->Element(), Priority::AttentionMask);
    }
    return *_attentionMaskInstance;
}

ArrowUI& TutorialManager::GetArrowUI() {
    if (!_arrowUIInstance) {
        _arrowUIInstance = std::make_unique<ArrowUI>(*this);
        AddTransformChildSiblingOrder(_arrowUIInstance->Element(), Priority::ArrowUI);
    }
    return *_arrowUIInstance;
}

FingerUI& TutorialManager::GetFingerUI() {
    if (!_fingerUIInstance) {
        _fingerUIInstance = std::make_unique<FingerUI>(*this);
        AddTransformChildSiblingOrder(_fingerUIInstance->Element(), Priority::FingerUI);
    }
    return *_fingerUIInstance;
}

InvisibleLinkedButton& TutorialManager::GetInvisibleButton() {
    if (!_invisibleLinkedButtonInstance) {
        _invisibleLinkedButtonInstance = std::make_unique<InvisibleLinkedButton>(*this);
        AddTransformChildSiblingOrder(_invisibleLinkedButtonInstance->Element(),
                                      Priority::InvisibleLinkedButton);
    }
    return *_invisibleLinkedButtonInstance;
}

// A step may show several boxes at once, so a box in use is left alone and a new one is made only
// when none is free.
TextUI& TutorialManager::GetTextUI() {
    for (auto& box : _textUIInstances)
        if (!box->IsBusy())
            return *box;
    return CreateNewTextUI();
}

TextUI& TutorialManager::CreateNewTextUI() {
    if (_textUIInstances.capacity() < 3)
        _textUIInstances.reserve(3);
    // The list holds pointers, so when it grows the boxes themselves stay where they are, and the
    // ones held by running steps remain valid.
    _textUIInstances.push_back(std::make_unique<TextUI>(*this));
    AddTransformChildSiblingOrder(_textUIInstances.back()->Element(), Priority::TextUI);
    return *_textUIInstances.back();
}

namespace {

// Just before `before`, from wherever the element stands.
void PlaceBefore(Engine::UIElement& element, const Engine::UIElement& before) {
    const std::size_t target = before.SiblingIndex();
    // An element that stands before its goal leaves a gap when it is taken out, and the goal moves
    // down by one. From index 1 to just before index 4 it goes to 3; from index 5 to just before
    // index 2 it goes to 2.
    element.SetSiblingIndex(element.SiblingIndex() < target ? target - 1 : target);
}

} // namespace

// Keeps the list sorted by rising priority and the siblings in the same order, so a higher
// priority is drawn above a lower one. The element goes before the first entry with a greater
// priority: among 1, 3 and 5, a new 3 lands after the old 3 and before 5. Destroyed entries are
// dropped first, because the placing reads the neighbour's element.
void TutorialManager::AddTransformChildSiblingOrder(Engine::UIElement& element, std::uint8_t priority) {
    auto& list = _toolsTransformSiblingPriorities;
    std::erase_if(list, [](const Ordered& o) { return !o.Element; });
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].Priority > priority) {
            PlaceBefore(element, *list[i].Element.Get());
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), {element.GetHandle(), priority});
            return;
        }
    element.SetAsLastSibling();
    list.push_back({element.GetHandle(), priority});
}

void TutorialManager::RemoveTransformChildSiblingOrder(Engine::UIElement& element) {
    std::erase_if(_toolsTransformSiblingPriorities,
                  [&](const Ordered& o) { return !o.Element || o.Element.Get() == &element; });
}

// Places an element without entering it in the list, for temporary and lifted objects that stay no
// longer than their step. If nothing of greater priority is there, it stays where it stands.
void TutorialManager::SetTransformChildWithSiblingByOrder(Engine::UIElement& element, std::uint8_t priority) {
    for (const Ordered& o : _toolsTransformSiblingPriorities)
        if (o.Priority > priority && o.Element) {
            PlaceBefore(element, *o.Element.Get());
            return;
        }
}

void TutorialManager::AddLateUpdateTarget(ILateUpdateTarget& target) {
    // A target is listed once however often it is added, so one removal is enough.
    if (std::find(_lateUpdateTargets.begin(), _lateUpdateTargets.end(), &target) == _lateUpdateTargets.end())
        _lateUpdateTargets.push_back(&target);
    _hasLateUpdateTargets = true;
}

void TutorialManager::RemoveLateUpdateTarget(ILateUpdateTarget& target) {
    std::erase(_lateUpdateTargets, &target);
    _hasLateUpdateTargets = !_lateUpdateTargets.empty();
}

void TutorialManager::LateUpdate() {
    if (!_hasLateUpdateTargets)
        return;
    // Over the count at the start of the pass; a target removed meanwhile is not called.
    const std::size_t count = _lateUpdateTargets.size();
    // A copy, because an update may add or remove targets while the pass runs. One added during
    // the pass gets its first call in the next one.
    const std::vector<ILateUpdateTarget*> pass(
        _lateUpdateTargets.begin(), _lateUpdateTargets.begin() + static_cast<std::ptrdiff_t>(count));
    for (ILateUpdateTarget* t : pass)
        if (std::find(_lateUpdateTargets.begin(), _lateUpdateTargets.end(), t) != _lateUpdateTargets.end())
            t->OnLateUpdate();
}

void TutorialManager::SetUIRaycastsBlocker(bool active) {
    if (auto* b = _raycastBlockImage.Get())
        b->SetActive(active);
}

bool TutorialManager::IsBlockerShown() const {
    const auto* b = _raycastBlockImage.Get();
    return b && b->IsActiveSelf();
}

void TutorialManager::SetFreezeTime(bool frozen) {
    // Passed on only when the state changes, so repeated calls with the same value reach the scene
    // once. A scene that gave no callback, as the menu does, is not frozen at all.
    if (_frozen == frozen || !_setup.FreezeTime)
        return;
    _frozen = frozen;
    _setup.FreezeTime(frozen);
}

void TutorialManager::RewriteCash(int soft, int hard, int tokens) {
    if (_setup.RewriteCash)
        _setup.RewriteCash(soft, hard, tokens);
}

double TutorialManager::RealNow() const {
    return _setup.Scheduler.GetTime().Now(Engine::Clock::Real);
}

// The result tells the caller whether the touch is used up; with false it may go on to the screens
// below. OnTouchBegan is raised in both cases, so a tap-anywhere step that does not block touches
// ends as well.
bool TutorialManager::PointerDown(int pointerId, Engine::Vec2 position) {
    // Whether the overlay takes the touch is decided before a tap-anywhere step hears of it: the step
    // ends on it and lifts the blocker, yet the touch that ended it must not reach the screen below.
    const bool taken = _canvas.IsOverUI(position);
    if (taken) {
        // The overlay keeps this pointer until it is lifted or cancelled. Its moves and its
        // release still go to the canvas, even if the tap has just closed whatever it landed on.
        _heldPointers.insert(pointerId);
        _canvas.PointerDown(pointerId, position);
        _canvas.CollectGarbage();
    }
    OnTouchBegan.Raise(position);
    return taken;
}

void TutorialManager::PointerMove(int pointerId, Engine::Vec2 position) {
    if (Holds(pointerId))
        _canvas.PointerMove(pointerId, position);
}

void TutorialManager::PointerUp(int pointerId, Engine::Vec2 position) {
    // Erasing doubles as the test: a pointer the overlay never took has no entry, and its release
    // is not for this canvas.
    if (!_heldPointers.erase(pointerId))
        return;
    _canvas.PointerUp(pointerId, position);
    _canvas.CollectGarbage();
}

// The entry goes as well, so a later move or release with the same id is not passed to the canvas
// without a new press.
void TutorialManager::PointerCancel(int pointerId) {
    if (_heldPointers.erase(pointerId))
        _canvas.PointerCancel(pointerId);
}

} // namespace Game::Tutorials
