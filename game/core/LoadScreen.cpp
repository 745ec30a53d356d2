/*
 * Drives a full-screen cover in and out with one coroutine at a time. ShowScreen and HideScreen
 * set the state, queue one-shot listeners and start RunIn or RunOut on the _transition lifetime;
 * these wait for the animation and then fire the listeners. The base loops step a progress value
 * by unscaled frame time and leave the drawing to virtual hooks, while BackgroundFillInOut
 * replaces both loops. Visual reads the present look back, so a base transition that starts part
 * way goes on from there.
 */
#include "game/core/LoadScreen.h"

#include "engine/scene/World.h"
#include "engine/ui/UITweens.h"

#include <algorithm>
#include <string>

namespace Game::Core {

LoadScreen::LoadScreen(LoadScreens type, Engine::UIElement& layer) : _type(type) {
    _root = &layer.Add<Engine::UIElement>("LoadScreen");
    _root->Stretch();
    _root->Group = Engine::AlphaGroup{};
    _root->SetActive(false);
    _rootHandle = _root->GetHandle();
}

// The root sits on the layer, not under this component's object, so it has to be destroyed here;
// the handle covers the case where the layer's elements went first.
LoadScreen::~LoadScreen() {
    if (auto* root = _rootHandle.Get())
        root->Destroy();
}

void LoadScreen::CastError() const {
    GetWorld().Log().Error(std::string("Can't cast ") + LoadScreensName(_type) +
                           " load screen to the asked kind");
}

const Engine::Time& LoadScreen::Clock() const {
    return GetWorld().GetTime();
}

void LoadScreen::OnEnable() {
    _root->SetActive(true);
}
void LoadScreen::OnDisable() {
    _root->SetActive(false);
}

void LoadScreen::ShowScreen(std::function<void()> callback) {
    Object().SetActive(true);
    _state = LoadScreenState::Showing;
    // Added before the caller's callback, so the callback already finds the state Active.
    OnLoaderShown.Add([this] { _state = LoadScreenState::Active; });
    OnLoaderShown.Add(std::move(callback));
    // Ends a transition still in progress, so that two coroutines never animate the same visual.
    _transition.End();
    _running = true;
    GetWorld().GetScheduler().Start(_transition, RunIn());
}

void LoadScreen::HideScreen(std::function<void()> callback) {
    _state = LoadScreenState::Hiding;
    // Runs before the caller's callback, which therefore finds the object off and the state
    // Inactive.
    OnLoaderHiden.Add([this] {
        Object().SetActive(false);
        _state = LoadScreenState::Inactive;
    });
    OnLoaderHiden.Add(std::move(callback));
    _transition.End();
    _running = true;
    GetWorld().GetScheduler().Start(_transition, RunOut());
}

Engine::Task LoadScreen::RunIn() {
    co_await InTransition();
    // Cleared before firing, because a listener may start the next transition and set the flag
    // again.
    _running = false;
    OnLoaderShown.Fire();
}

Engine::Task LoadScreen::RunOut() {
    co_await OutTransition();
    _running = false;
    OnLoaderHiden.Fire();
}

Engine::Task LoadScreen::InTransition() {
    // The start is read before the show resets the visual, so a screen already covering is done at once.
    const float start = Visual();
    BeginShow();
    const float t = (1.0f - start) * TransitionInTime();
    // A visual that already covers, or a very short time, skips the loop, and t is never near zero
    // when it divides below.
    if (t <= 0.001f) {
        SetCovering();
        co_await Engine::NextFrame();
        co_return;
    }
    float p = start;
    SetShown(p);
    for (;;) {
        co_await Engine::NextFrame();
        p += Clock().UnscaledDeltaTime() / t;
        if (p >= 1.0f)
            break;
        SetShown(p);
    }
    SetCovering();
    // Gives the full cover one frame before RunIn fires the listeners.
    co_await Engine::NextFrame();
}

Engine::Task LoadScreen::OutTransition() {
    co_await Engine::NextFrame();
    BeginHide();
    const float start = Visual();
    // From a full cover, start is 1 and t is the whole out time; with 1.5 seconds, a frame of 0.15
    // seconds lowers p by 0.1.
    const float t = start * TransitionOutTime();
    if (t <= 0.001f) {
        SetHidden();
        co_await Engine::NextFrame();
        co_return;
    }
    float p = start;
    SetHiding(p);
    for (;;) {
        co_await Engine::NextFrame();
        p -= Clock().UnscaledDeltaTime() / t;
        if (p <= 0.0f)
            break;
        SetHiding(p);
    }
    SetHidden();
    co_await Engine::NextFrame();
}

// Halts the animation and drops the waiting listeners without calling them. The state stays at
// Showing or Hiding, so the caller must follow with a show or a hide. Left in place, the old
// listeners would fire at the end of a later transition.
void LoadScreen::ForceStop() {
    _transition.End();
    _running = false;
    if (_state == LoadScreenState::Hiding)
        OnLoaderHiden.Clear();
    if (_state == LoadScreenState::Showing)
        OnLoaderShown.Clear();
}

// No coroutine and no event: the screen is Active on return, and listeners are not fired.
void LoadScreen::ShowScreenImmediately() {
    _transition.End();
    _running = false;
    _state = LoadScreenState::Active;
    SetCovering();
    Object().SetActive(true);
}

void LoadScreen::HideScreenImmediately() {
    _transition.End();
    _running = false;
    _state = LoadScreenState::Inactive;
    SetHidden();
    Object().SetActive(false);
}

FadeInOutLoadScreen::FadeInOutLoadScreen(LoadScreens type, Engine::UIElement& layer)
    : LoadScreen(type, layer) {
    _background = &Root().Add<Engine::UIImage>("Background");
    _background->Stretch();
    _background->Tint = Engine::Color{0.05f, 0.06f, 0.1f, 1.0f};
    // A new screen has to read as 0, since InTransition would take an alpha of 1 for a finished
    // cover and skip the fade.
    Root().Group->Alpha = 0.0f;
}

ImageFillOutIn::ImageFillOutIn(LoadScreens type, Engine::UIElement& layer) : LoadScreen(type, layer) {
    _fill = &Root().Add<Engine::UIImage>("Fill");
    _fill->Stretch();
    _fill->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    _fill->Fill = Engine::FillMethod::Horizontal;
    _fill->SetFillAmount(0.0f);
}

// Takes effect at once only during a show; otherwise BeginShow applies the stored origin at the
// next one.
void ImageFillOutIn::SetFillInOrigin(int origin) {
    _fillInOrigin = origin;
    if (CurrentState() == LoadScreenState::Showing)
        _fill->FillOrigin = origin;
}

void ImageFillOutIn::SetFillOutOrigin(int origin) {
    _fillOutOrigin = origin;
    if (CurrentState() == LoadScreenState::Hiding)
        _fill->FillOrigin = origin;
}

CutoutLoadScreen::CutoutLoadScreen(LoadScreens type, Engine::UIElement& layer) : LoadScreen(type, layer) {
    _background = &Root().Add<Engine::UIImage>("Background");
    _background->Stretch();
    _background->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    _hole = &Root().Add<Engine::UIImage>("Hole");
    _hole->SizeDelta = {2400.0f, 2400.0f};
    _hole->Sprite = "cutout_hole";
}

void CutoutLoadScreen::BeginShow() {
    // The open size is taken once, at first use, so a hole resized before that keeps its size and
    // a hole already shrunk is never mistaken for the open one.
    if (!_startSizeTaken) {
        _startSize = _hole->SizeDelta;
        _startSizeTaken = true;
    }
}

void CutoutLoadScreen::SetShown(float p) {
    _progress = p;
    const float a = InCurve(p);
    _rotation = StartRotationOffset + (EndRotationOffset - StartRotationOffset) * a;
    // The hole shrinks as the curve rises: at a = 0.25 a side of 2400 becomes 1800, and at 1 it is
    // closed.
    _hole->SizeDelta = {_startSize.X * (1.0f - a), _startSize.Y * (1.0f - a)};
}

void CutoutLoadScreen::SetCovering() {
    // Reached without a transition through ShowScreenImmediately, so the open size must be saved
    // before it is overwritten with zero.
    BeginShow();
    _hole->SizeDelta = {0.0f, 0.0f};
    _progress = 1.0f;
}

void CutoutLoadScreen::SetHidden() {
    BeginShow();
    _hole->SizeDelta = _startSize;
    _progress = 0.0f;
}

BackgroundFillInOut::BackgroundFillInOut(LoadScreens type, Engine::UIElement& layer,
                                         Engine::TweenRunner& tweens)
    : LoadScreen(type, layer), _tweens(tweens) {
    _fill = &Root().Add<Engine::UIImage>("Fill");
    _fill->Stretch();
    _fill->Tint = Engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    _fill->Fill = Engine::FillMethod::Vertical;
    _fill->FillOrigin = 1;
    _fill->SetFillAmount(0.0f);
}

float BackgroundFillInOut::TransitionInTime() const {
    GetWorld().Log().Error("BackgroundFillInOut doesn't support reading TransitionInTime");
    // The transitions of this kind read _in and _out directly and so do not log this error.
    return _in;
}
void BackgroundFillInOut::SetTransitionInTime(float) {
    GetWorld().Log().Error("BackgroundFillInOut doesn't support writing TransitionInTime");
}
float BackgroundFillInOut::TransitionOutTime() const {
    GetWorld().Log().Error("BackgroundFillInOut doesn't support reading TransitionOutTime");
    return _out;
}
void BackgroundFillInOut::SetTransitionOutTime(float) {
    GetWorld().Log().Error("BackgroundFillInOut doesn't support writing TransitionOutTime");
}

void BackgroundFillInOut::SetCovering() {
    _fill->SetFillAmount(1.0f);
    // InTransition starts by setting the alpha to 0, so an immediate cover has to raise it as well
    // as the fill.
    Root().Group->Alpha = 1.0f;
}

void BackgroundFillInOut::SetHidden() {
    _fill->SetFillAmount(0.0f);
}

Engine::Task BackgroundFillInOut::InTransition() {
    Root().Group->Alpha = 0.0f;
    // The group fades in alongside the fill. The tween is tied to _transition, so ending the
    // transition ends the fade too.
    Engine::UITweens::FadeGroup(_tweens, Root(), 1.0f, 0.1f, Engine::Clock::Real, &_transition);
    _fill->SetFillAmount(0.0f);
    if (_in <= 0.001f) {
        _fill->SetFillAmount(TransitionProgress);
        co_await Engine::NextFrame();
        co_return;
    }
    float p = 0.0f;
    for (;;) {
        co_await Engine::NextFrame();
        p += Clock().UnscaledDeltaTime() / _in;
        // The fill stops part way: with _in at 1.5 and TransitionProgress at 0.75 that takes about
        // 1.125 seconds.
        if (p >= TransitionProgress)
            break;
        SetShown(p);
    }
    _fill->SetFillAmount(TransitionProgress);
    co_await Engine::NextFrame();
}

Engine::Task BackgroundFillInOut::OutTransition() {
    co_await Engine::NextFrame();
    Root().Group->Alpha = 1.0f;
    _fill->SetFillAmount(TransitionProgress);
    float p = TransitionProgress;
    // The condition does not change inside the loop; it only keeps a tiny _out from dividing, and
    // the break ends the loop. Progress rises here, unlike in the base: from 0.75 to 1 at 1.5
    // seconds takes about 0.375 seconds.
    while (_out > 0.001f) {
        co_await Engine::NextFrame();
        p += Clock().UnscaledDeltaTime() / _out;
        if (p >= 1.0f)
            break;
        SetHiding(p);
    }
    _fill->SetFillAmount(0.0f);
    while (Root().Group->Alpha > 0.0f) {
        co_await Engine::NextFrame();
        // Falls by 5 a second, so a full alpha is gone in about 0.2 seconds; the clamp lets the
        // loop end at exactly 0.
        Root().Group->Alpha = std::max(0.0f, Root().Group->Alpha - 5.0f * Clock().UnscaledDeltaTime());
    }
}

} // namespace Game::Core
