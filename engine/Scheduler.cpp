#include "engine/Scheduler.h"

#include <algorithm>

namespace Engine {

void WaitAwaiter::await_suspend(Task::Handle h) const { h.promise().Sched->ResumeAfter(h, Seconds, On); }

void NextFrameAwaiter::await_suspend(Task::Handle h) const { h.promise().Sched->ResumeNextFrame(h); }

Scheduler::~Scheduler() {
    _entries.clear();
    for (auto root : _roots)
        root.destroy();
    _roots.clear();
}

void Scheduler::Delay(Lifetime& owner, float seconds, Clock clock, std::function<void()> fn) {
    if (seconds <= 0.0f) {
        fn();
        return;
    }
    _entries.push_back(
        Entry{Kind::Call, clock, false, _time.Now(clock) + seconds, ++_seq, _time.FrameCount(), owner.Token(), std::move(fn), {}, {}});
}

void Scheduler::EveryFrame(Lifetime& owner, std::function<void()> fn) {
    _entries.push_back(Entry{Kind::Frame, Clock::Real, true, 0.0, ++_seq, _time.FrameCount(), owner.Token(), std::move(fn), {}, {}});
}

void Scheduler::Start(Lifetime& owner, Task task) {
    Task::Handle h = task.Release();
    if (!h)
        return;
    auto& p = h.promise();
    p.Sched = this;
    p.Token = owner.Token();
    p.Root = h;
    _roots.push_back(h);
    h.resume();
    if (h.done())
        DestroyRoot(h);
}

void Scheduler::ResumeAfter(Task::Handle h, float seconds, Clock clock) {
    auto& p = h.promise();
    _entries.push_back(
        Entry{Kind::Resume, clock, false, _time.Now(clock) + seconds, ++_seq, _time.FrameCount(), p.Token, {}, h, p.Root});
}

void Scheduler::ResumeNextFrame(Task::Handle h) {
    auto& p = h.promise();
    _entries.push_back(Entry{Kind::Resume, Clock::Real, true, 0.0, ++_seq, _time.FrameCount(), p.Token, {}, h, p.Root});
}

void Scheduler::DestroyRoot(Task::Handle root) {
    auto it = std::find(_roots.begin(), _roots.end(), root);
    if (it != _roots.end()) {
        _roots.erase(it);
        root.destroy();
    }
}

void Scheduler::Tick() {
    // Pick what is due now; what gets scheduled while these run waits for a later Tick.
    std::vector<Entry> due;
    std::vector<Entry> keep;
    keep.reserve(_entries.size());
    for (auto& e : _entries) {
        if (!*e.Token) {
            if (e.What == Kind::Resume)
                DestroyRoot(e.Root);
            continue;
        }
        // Frame-bound work waits for a later frame than the one it was scheduled in, whichever pass
        // of that frame scheduled it.
        const bool ready = e.NextFrameOnly ? e.FrameAdded < _time.FrameCount() : _time.Now(e.On) >= e.Due;
        if (ready)
            due.push_back(std::move(e));
        else
            keep.push_back(std::move(e));
    }
    _entries = std::move(keep);
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        const double da = a.NextFrameOnly ? -1.0 : a.Due;
        const double db = b.NextFrameOnly ? -1.0 : b.Due;
        return da != db ? da < db : a.Seq < b.Seq;
    });
    for (auto& e : due) {
        if (!*e.Token) {
            if (e.What == Kind::Resume)
                DestroyRoot(e.Root);
            continue;
        }
        switch (e.What) {
        case Kind::Call:
            e.Fn();
            break;
        case Kind::Frame: {
            // Re-arm before running so the routine may end its own owner inside fn.
            e.FrameAdded = _time.FrameCount();
            e.Seq = ++_seq;
            auto token = e.Token;
            auto fn = e.Fn;
            _entries.push_back(std::move(e));
            if (*token)
                fn();
            break;
        }
        case Kind::Resume:
            RunResume(e);
            break;
        }
    }
}

void Scheduler::RunResume(Entry& e) {
    auto root = e.Root;
    e.Resume.resume();
    if (root.done())
        DestroyRoot(root);
}

} // namespace Engine
