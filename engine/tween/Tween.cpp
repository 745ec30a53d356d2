/*
 * Drives values and callbacks over time by giving each node an absolute time and letting it show
 * its state there. Once per frame TweenRunner adds the clock's delta to a node's Elapsed and calls
 * Goto: a Tweener turns that time into a weight for its setter, while a SequenceNode passes each
 * item its own local time. Handles and the runner share the nodes, so handles only set flags such
 * as Killed or Attached and the runner's list is cleaned after its pass. A tween must be
 * configured before it joins a sequence, because its length is read at that moment.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace Engine {

namespace {
// Frame deltas are floats; a sum that misses the end by rounding still counts as the end.
constexpr double EndTolerance = 1e-6;

bool Reached(double t, double end) {
    return t + EndTolerance >= end;
}
} // namespace

namespace Detail {

// Nothing is touched during the delay. The first call past it runs Prepare, which is what lets a
// delayed or chained tween read its start value late.
void Tweener::Goto(double t) {
    if (t < Delay)
        return;
    if (!Started) {
        Started = true;
        Apply = Prepare ? Prepare() : Applier{};
    }
    const double local = t - Delay;
    float k = 1.0f;
    // At the end, or with a duration of 0, k stays exactly 1, so rounding can't leave the value
    // short of its target. With Delay 0.5 and Duration 2, t = 1 gives local 0.5 and k 0.25.
    if (Duration > 0.0f && !Reached(local, Duration))
        k = static_cast<float>(local / Duration);
    const float w = CustomCurve ? (k >= 1.0f ? CustomCurve(1.0f) : CustomCurve(k)) : Evaluate(EaseType, k);
    if (Apply)
        Apply(w);
}

void SequenceNode::Insert(Item item) {
    // upper_bound places an item after those with the same start time, so equal times play in the
    // order they were added.
    auto pos = std::upper_bound(Items.begin(), Items.end(), item.At,
                                [](double at, const Item& other) { return at < other.At; });
    // The node's length is taken once here; a delay set on it later would not move End.
    const double end = item.At + (item.Node ? item.Node->TotalDuration() : 0.0);
    Items.insert(pos, std::move(item));
    End = std::max(End, end);
}

void SequenceNode::Goto(double t) {
    // Items are reached by index and looked up afresh, since a callback may insert into the vector
    // and move its storage.
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Done)
            continue;
        // Items are ordered by start time, so nothing after this one can be due either.
        if (t < Items[i].At)
            break;
        if (Items[i].Callback) {
            // Marked done before the call, and the function is copied out, because the callback
            // may grow Items or play this sequence again.
            Items[i].Done = true;
            auto fn = Items[i].Callback;
            fn();
            if (Killed)
                return;
            continue;
        }
        auto node = Items[i].Node;
        // A dead child is skipped but its time stays reserved: End and the later items don't move.
        if (node->Killed || !node->OwnerAlive()) {
            Items[i].Done = true;
            continue;
        }
        const double local = t - Items[i].At;
        node->Elapsed = local;
        node->Goto(local);
        // One large step plays the due items in order. With A at 0 and B at 1, each lasting 1,
        // Goto(2) finishes A, then B.
        if (Reached(local, node->TotalDuration())) {
            Items[i].Done = true;
            node->Completed = true;
            if (node->OnCompleteFn)
                node->OnCompleteFn();
            if (Killed)
                return;
        }
    }
}

} // namespace Detail

void TweenHandle::Kill(bool complete) {
    if (!IsActive())
        return;
    // A tween held by a sequence is only marked killed, even with complete; the sequence then
    // marks its item done without the completion callback.
    if (complete && !_node->Attached) {
        const double end = _node->TotalDuration();
        _node->Elapsed = end;
        _node->Goto(end);
        // The jump runs setters and callbacks, which may kill this node or end its owner;
        // completion is not reported then.
        if (_node->Killed || !_node->OwnerAlive())
            return;
        // Set before the callback, so a Complete() made inside it finds the handle inactive and
        // returns.
        _node->Completed = true;
        if (_node->OnCompleteFn)
            _node->OnCompleteFn();
        return;
    }
    _node->Killed = true;
}

Tween& Tween::SetEase(Ease ease) {
    if (_node) {
        Node()->EaseType = ease;
        // Goto prefers a curve over the ease, so an earlier curve has to go for the new ease to
        // show.
        Node()->CustomCurve = {};
    }
    return *this;
}

Tween& Tween::SetCurve(Curve curve) {
    if (_node)
        Node()->CustomCurve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (_node)
        Node()->Delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (_node)
        _node->OnCompleteFn = std::move(fn);
    return *this;
}

void Sequence::Add(double at, const TweenHandle& tween, bool join) {
    if (!_node || !tween._node || tween._node == _node)
        return;
    auto* seq = Node();
    // Makes the runner skip the node and drop it from its list; the sequence's item keeps it alive
    // from here on.
    tween._node->Attached = true;
    seq->Insert({at, tween._node, {}, false});
    if (!join)
        seq->LastAt = at;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (_node) {
        // After Append of 1 s and AppendInterval(0.5), End is 1.5: the next Append starts there
        // and a following Join starts at 1.5 too.
        const double at = Node()->End;
        Add(at, tween, false);
    }
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (_node)
        Add(Node()->LastAt, tween, true);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
    // Passed as a join so LastAt stays put: a later Join still lines up with the last appended
    // tween.
    if (_node)
        Add(at > 0.0f ? at : 0.0f, tween, true);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (_node && seconds > 0.0f)
        Node()->End += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (_node)
        Node()->Insert({Node()->End, {}, std::move(fn), false});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (_node)
        Node()->Insert({at > 0.0f ? at : 0.0f, {}, std::move(fn), false});
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> fn) {
    if (_node)
        _node->OnCompleteFn = std::move(fn);
    return *this;
}

TweenRunner::TweenRunner(Scheduler& scheduler) : _scheduler(scheduler) {
    // Most frames of a match run no tween at all: the check stays out of the pass's call.
    _scheduler.EveryFrame(_lifetime, [this] {
        if (!_nodes.empty())
            Update();
    });
}

void TweenRunner::Register(const std::shared_ptr<Detail::TweenNode>& node, Lifetime& owner, Clock clock) {
    node->Owner = owner.Token();
    node->On = clock;
    // Update skips nodes whose FrameAdded is the current frame, which holds the first step back to
    // the next one.
    node->FrameAdded = _scheduler.GetTime().FrameCount();
    _nodes.push_back(node);
}

Tween TweenRunner::Make(Lifetime& owner, std::function<Detail::Tweener::Applier()> prepare, float duration,
                        Clock clock) {
    auto node = std::make_shared<Detail::Tweener>();
    node->Duration = duration;
    node->Prepare = std::move(prepare);
    Register(node, owner, clock);
    return Tween(node);
}

Tween TweenRunner::To(Lifetime& owner, std::function<float()> get, std::function<void(float)> set,
                      float target, float duration, Clock clock) {
    return Make(
        owner,
        [get = std::move(get), set = std::move(set), target]() -> Detail::Tweener::Applier {
            // Read when Prepare runs, not when To is called. From 2 to 10, a weight of 0.25 sets 4
            // and an overshoot of 1.1 sets 10.8.
            const float from = get();
            return [set, from, target](float w) { set(from + (target - from) * w); };
        },
        duration, clock);
}

Tween TweenRunner::To(Lifetime& owner, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 target,
                      float duration, Clock clock) {
    return Make(
        owner,
        [get = std::move(get), set = std::move(set), target]() -> Detail::Tweener::Applier {
            const Vec2 from = get();
            return [set, from, target](float w) { set(from + (target - from) * w); };
        },
        duration, clock);
}

Tween TweenRunner::To(Lifetime& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 target,
                      float duration, Clock clock) {
    return Make(
        owner,
        [get = std::move(get), set = std::move(set), target]() -> Detail::Tweener::Applier {
            const Vec3 from = get();
            return [set, from, target](float w) { set(from + (target - from) * w); };
        },
        duration, clock);
}

Tween TweenRunner::FromTo(Lifetime& owner, float from, float to, std::function<void(float)> set,
                          float duration, Clock clock) {
    return Make(
        owner,
        [set = std::move(set), from, to]() -> Detail::Tweener::Applier {
            // The start is fixed, so nothing is read from the target when the tween begins.
            return [set, from, to](float w) { set(from + (to - from) * w); };
        },
        duration, clock);
}

Sequence TweenRunner::CreateSequence(Lifetime& owner, Clock clock) {
    auto node = std::make_shared<Detail::SequenceNode>();
    Register(node, owner, clock);
    return Sequence(node);
}

void TweenRunner::DelayedCall(Lifetime& owner, float seconds, Clock clock, std::function<void()> fn) {
    // Goes straight to the scheduler without a node, so ActiveCount doesn't see it and there is no
    // handle to kill.
    _scheduler.Delay(owner, seconds, clock, std::move(fn));
}

std::size_t TweenRunner::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(_nodes.begin(), _nodes.end(), [](const auto& n) {
        // Finished nodes can stay listed until the pass ends, so they are filtered here. A
        // sequence counts as one, its tweens not at all.
        return !n->Killed && !n->Completed && !n->Attached && n->OwnerAlive();
    }));
}

void TweenRunner::Update() {
    if (_nodes.empty())
        return;
    const Time& time = _scheduler.GetTime();
    const std::int64_t frame = time.FrameCount();
    // Tweens made by callbacks during this pass wait for the next frame. Nodes leave the list only
    // after the pass, so a plain pointer holds through a callback that adds some.
    const std::size_t count = _nodes.size();
    for (std::size_t i = 0; i < count; ++i) {
        Detail::TweenNode* node = _nodes[i].get();
        if (node->Killed || node->Completed || node->Attached || !node->OwnerAlive() ||
            node->FrameAdded >= frame)
            continue;
        node->Elapsed += time.Delta(node->On);
        node->Goto(node->Elapsed);
        // Goto may have run a setter that killed the node or ended its owner, so both are checked
        // again before completion.
        if (node->Killed || !node->OwnerAlive() || !Reached(node->Elapsed, node->TotalDuration()))
            continue;
        node->Completed = true;
        if (node->OnCompleteFn)
            node->OnCompleteFn();
    }
    std::erase_if(_nodes,
                  [](const auto& n) { return n->Killed || n->Completed || n->Attached || !n->OwnerAlive(); });
}

} // namespace Engine
