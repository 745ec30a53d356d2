#pragma once
// Tweens: a value driven from where it stands to a target over a duration with an ease, on game or
// real time, with a completion callback; sequences of tweens, intervals and callbacks; delayed calls.
//
// TweenRunner is the one driver per world (owned next to the Scheduler it runs on). Every tween and
// sequence belongs to a Lifetime: when the owner ends, what it owns stops where it is and its
// completion callback never runs. A tween made during a frame starts moving on the next frame and
// takes its start value then (a tween inside a sequence: when the sequence reaches it), so tweens
// chained on one property pick up where the previous one ended. A duration of 0 reaches the target
// on the first update.
#include "engine/Geometry.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

namespace Detail {

class TweenNode {
public:
    virtual ~TweenNode() = default;
    // Shows the state at `t` seconds after the node's start (its delay included).
    virtual void Goto(double t) = 0;
    virtual double TotalDuration() const = 0;

    bool OwnerAlive() const { return Owner && *Owner; }

    std::shared_ptr<bool> Owner;
    Clock On = Clock::Game;
    std::function<void()> OnCompleteFn;
    double Elapsed = 0.0;
    std::int64_t FrameAdded = 0;
    bool Killed = false;
    bool Completed = false;
    bool Attached = false; // played by a sequence, not by the runner
};

class Tweener final : public TweenNode {
public:
    using Applier = std::function<void(float)>;
    void Goto(double t) override;
    double TotalDuration() const override { return Delay + (Duration > 0.0f ? Duration : 0.0f); }

    float Duration = 0.0f;
    float Delay = 0.0f;
    Ease EaseType = Ease::Linear;
    Curve CustomCurve;
    std::function<Applier()> Prepare; // captures the start value, answers the setter of a weight
    Applier Apply;
    bool Started = false;
};

class SequenceNode final : public TweenNode {
public:
    struct Item {
        double At;
        std::shared_ptr<TweenNode> Node;
        std::function<void()> Callback;
        bool Done = false;
    };
    void Goto(double t) override;
    double TotalDuration() const override { return End; }
    void Insert(Item item);

    std::vector<Item> Items; // ordered by start time, then by insertion
    double End = 0.0;
    double LastAt = 0.0;
};

} // namespace Detail

class TweenRunner;

// A handle to a tween or a sequence; copies refer to the same one. An empty handle does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    // Stops where it is; with complete, jumps to the end first and runs the completion callback.
    void Kill(bool complete = false);
    // Jumps to the end and runs the completion callback.
    void Complete() { Kill(true); }
    bool IsActive() const { return _node && !_node->Killed && !_node->Completed && _node->OwnerAlive(); }
    bool IsComplete() const { return _node && _node->Completed; }
    double Elapsed() const { return _node ? _node->Elapsed : 0.0; }
    double TotalDuration() const { return _node ? _node->TotalDuration() : 0.0; }

protected:
    explicit TweenHandle(std::shared_ptr<Detail::TweenNode> node) : _node(std::move(node)) {}
    std::shared_ptr<Detail::TweenNode> _node;
    friend class Sequence;
};

class Tween : public TweenHandle {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);
    // A curve replaces the ease.
    Tween& SetCurve(Curve curve);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> fn);

private:
    explicit Tween(std::shared_ptr<Detail::Tweener> node) : TweenHandle(std::move(node)) {}
    Detail::Tweener* Node() const { return static_cast<Detail::Tweener*>(_node.get()); }
    friend class TweenRunner;
};

// A timeline of tweens and callbacks on its own clock. Build it in the frame it is made; a tween put
// into a sequence is played by the sequence only (configure it before adding it).
class Sequence : public TweenHandle {
public:
    Sequence() = default;
    Sequence& Append(const Tween& tween);
    // Starts together with the item appended last.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float at, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
    Sequence& OnComplete(std::function<void()> fn);

private:
    explicit Sequence(std::shared_ptr<Detail::SequenceNode> node) : TweenHandle(std::move(node)) {}
    Detail::SequenceNode* Node() const { return static_cast<Detail::SequenceNode*>(_node.get()); }
    void Add(double at, const TweenHandle& tween, bool join);
    friend class TweenRunner;
};

class TweenRunner {
public:
    explicit TweenRunner(Scheduler& scheduler);
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    Tween To(Lifetime& owner, std::function<float()> get, std::function<void(float)> set, float target,
             float duration, Clock clock = Clock::Game);
    Tween To(Lifetime& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target,
             float duration, Clock clock = Clock::Game);
    Tween To(Lifetime& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target,
             float duration, Clock clock = Clock::Game);
    // From a fixed start value instead of the current one (counters, fades from a given alpha).
    Tween FromTo(Lifetime& owner, float from, float to, std::function<void(float)> set, float duration,
                 Clock clock = Clock::Game);

    Sequence CreateSequence(Lifetime& owner, Clock clock = Clock::Game);

    // Runs fn after `seconds` of the clock (at once when seconds <= 0) unless the owner ended first.
    void DelayedCall(Lifetime& owner, float seconds, Clock clock, std::function<void()> fn);

    // Tweens and sequences still running.
    std::size_t ActiveCount() const;
    Scheduler& GetScheduler() { return _scheduler; }

private:
    Tween Make(Lifetime& owner, std::function<Detail::Tweener::Applier()> prepare, float duration,
               Clock clock);
    void Register(const std::shared_ptr<Detail::TweenNode>& node, Lifetime& owner, Clock clock);
    void Update();

    Scheduler& _scheduler;
    std::vector<std::shared_ptr<Detail::TweenNode>> _nodes;
    Lifetime _lifetime;
};

} // namespace Engine
