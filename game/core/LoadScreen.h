#pragma once
// LoadScreen: a full-screen cover shown while a scene loads, with a show (in) and a hide (out)
// transition on real time. Four kinds differ only in what they animate: FadeInOutLoadScreen (the
// alpha of a full-screen group), ImageFillOutIn (the fill of an image), CutoutLoadScreen (a hole that
// closes over the screen) and BackgroundFillInOut (a fill that stops part way, then finishes and
// fades). The load screen manager makes, owns and destroys the instances; each draws on the
// application's load-screen layer.
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "game/core/SceneTypes.h"

#include <functional>
#include <vector>

namespace Game::Core {

// An event fired once and then emptied; its listeners are callbacks added for that one firing.
class OneShotEvent {
public:
    void Add(std::function<void()> fn) {
        if (fn)
            _fns.push_back(std::move(fn));
    }
    void Clear() { _fns.clear(); }
    std::size_t Count() const { return _fns.size(); }
    void Fire() {
        auto fns = std::move(_fns);
        _fns.clear();
        for (auto& fn : fns)
            fn();
    }

private:
    std::vector<std::function<void()>> _fns;
};

class LoadScreen : public Engine::Component {
public:
    LoadScreen(LoadScreens type, Engine::UIElement& layer);
    ~LoadScreen() override;

    OneShotEvent OnLoaderShown;
    OneShotEvent OnLoaderHiden;

    LoadScreens Type() const { return _type; }
    virtual float TransitionInTime() const { return _inTime; }
    virtual void SetTransitionInTime(float seconds) { _inTime = seconds; }
    virtual float TransitionOutTime() const { return _outTime; }
    virtual void SetTransitionOutTime(float seconds) { _outTime = seconds; }
    LoadScreenState CurrentState() const { return _state; }
    // Accepted and ignored by every kind.
    virtual void OnUpdateLoadProgress(float) {}

    void ShowScreen(std::function<void()> callback);
    void ShowScreenImmediately();
    void HideScreen(std::function<void()> callback);
    void HideScreenImmediately();
    void ForceStop();

    // The screen as its kind; a screen of another kind is an error (none).
    template <class T> T* CastTo() {
        T* cast = dynamic_cast<T*>(this);
        if (!cast)
            CastError();
        return cast;
    }

    Engine::Curve InCurve = Engine::Curves::Linear();
    Engine::Curve OutCurve = Engine::Curves::Linear();
    // The screen's own element on the load-screen layer.
    Engine::UIElement& Root() const { return *_root; }
    bool IsTransitionRunning() const { return _running; }

protected:
    // The visual at a progress value and at its ends; Visual() reads where it stands now.
    virtual float Visual() const = 0;
    virtual void BeginShow() {}
    virtual void SetShown(float p) = 0;
    virtual void SetCovering() = 0;
    virtual void BeginHide() {}
    virtual void SetHiding(float p) = 0;
    virtual void SetHidden() = 0;
    // The whole transitions; the kinds whose shape differs replace them.
    virtual Engine::Task InTransition();
    virtual Engine::Task OutTransition();

    void OnEnable() override;
    void OnDisable() override;

    const Engine::Time& Clock() const;
    Engine::Lifetime _transition;

private:
    void CastError() const;
    Engine::Task RunIn();
    Engine::Task RunOut();

    LoadScreens _type;
    LoadScreenState _state = LoadScreenState::Undefined;
    float _inTime = 1.5f;
    float _outTime = 1.5f;
    bool _running = false;
    Engine::UIElement* _root = nullptr;
    Engine::UIElement::Handle _rootHandle;
};

class FadeInOutLoadScreen : public LoadScreen {
public:
    FadeInOutLoadScreen(LoadScreens type, Engine::UIElement& layer);
    void SetTransitionColor(Engine::Color color) { _background->Tint = color; }
    float Alpha() const { return Root().Group->Alpha; }

protected:
    float Visual() const override { return Alpha(); }
    void BeginShow() override { SetAlpha(0.0f); }
    void SetShown(float p) override { SetAlpha(InCurve(p)); }
    void SetCovering() override { SetAlpha(1.0f); }
    void SetHiding(float p) override { SetAlpha(OutCurve(p)); }
    void SetHidden() override { SetAlpha(0.0f); }

private:
    void SetAlpha(float a) { Root().Group->Alpha = a; }
    Engine::UIImage* _background;
};

class ImageFillOutIn : public LoadScreen {
public:
    ImageFillOutIn(LoadScreens type, Engine::UIElement& layer);
    void SetFillInOrigin(int origin);
    void SetFillOutOrigin(int origin);
    void SetFillMethod(Engine::FillMethod method) { _fill->Fill = method; }
    void SetTransitionColor(Engine::Color color) { _fill->Tint = color; }
    Engine::UIImage& FillImage() { return *_fill; }

protected:
    float Visual() const override { return _fill->FillAmount(); }
    void BeginShow() override { _fill->FillOrigin = _fillInOrigin; }
    void SetShown(float p) override { _fill->SetFillAmount(InCurve(p)); }
    void SetCovering() override { _fill->SetFillAmount(1.0f); }
    void BeginHide() override { _fill->FillOrigin = _fillOutOrigin; }
    void SetHiding(float p) override { _fill->SetFillAmount(OutCurve(p)); }
    void SetHidden() override { _fill->SetFillAmount(0.0f); }

private:
    Engine::UIImage* _fill;
    int _fillInOrigin = 0;
    int _fillOutOrigin = 1;
};

class CutoutLoadScreen : public LoadScreen {
public:
    CutoutLoadScreen(LoadScreens type, Engine::UIElement& layer);
    void SetTransitionColor(Engine::Color color) { _background->Tint = color; }
    float Progress() const { return _progress; }
    Engine::UIImage& Hole() { return *_hole; }
    // Rotations of the hole, in degrees, at the start and at the end of the in transition.
    float StartRotationOffset = 0.0f;
    float EndRotationOffset = 0.0f;
    float HoleRotation() const { return _rotation; }

protected:
    float Visual() const override { return _progress; }
    void BeginShow() override;
    void SetShown(float p) override;
    void SetCovering() override;
    void SetHiding(float p) override { SetShown(p); }
    void SetHidden() override;

private:
    Engine::UIImage* _background;
    Engine::UIImage* _hole;
    Engine::Vec2 _startSize;
    bool _startSizeTaken = false;
    float _progress = 0.0f;
    float _rotation = 0.0f;
};

class BackgroundFillInOut : public LoadScreen {
public:
    BackgroundFillInOut(LoadScreens type, Engine::UIElement& layer, Engine::TweenRunner& tweens);
    float TransitionProgress = 0.75f;
    // This kind keeps its times to itself: reading or writing them is refused with an error.
    float TransitionInTime() const override;
    void SetTransitionInTime(float seconds) override;
    float TransitionOutTime() const override;
    void SetTransitionOutTime(float seconds) override;
    Engine::UIImage& FillImage() { return *_fill; }
    float Alpha() const { return Root().Group->Alpha; }

protected:
    float Visual() const override { return _fill->FillAmount(); }
    void SetShown(float p) override { _fill->SetFillAmount(InCurve(p)); }
    void SetCovering() override;
    void SetHiding(float p) override { _fill->SetFillAmount(OutCurve(p)); }
    void SetHidden() override;
    Engine::Task InTransition() override;
    Engine::Task OutTransition() override;

private:
    Engine::TweenRunner& _tweens;
    Engine::UIImage* _fill;
    float _in = 1.5f;
    float _out = 1.5f;
};

} // namespace Game::Core
