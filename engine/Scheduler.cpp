#include "engine/Scheduler.h"

#include <algorithm>
#include <memory>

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
    Entry e{Kind::Frame, Clock::Real, true, 0.0, ++_seq, _time.FrameCount(), owner.Token(), {}, {}, {}};
    e.FrameFn = std::make_shared<std::function<void()>>(std::move(fn));
    _entries.push_back(std::move(e));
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
    // Take what is due out of the list and compact the rest in place; what gets scheduled while
    // the due work runs is appended to _entries and waits for a later Tick. The scratch list keeps
    // its capacity, so a steady frame allocates nothing here.
    const std::int64_t frame = _time.FrameCount();
    _due.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (!*e.Token) {
            if (e.What == Kind::Resume)
                DestroyRoot(e.Root);
            continue;
        }
        // Frame-bound work waits for a later frame than the one it was scheduled in, whichever pass
        // of that frame scheduled it.
        const bool ready = e.NextFrameOnly ? e.FrameAdded < frame : _time.Now(e.On) >= e.Due;
        if (ready) {
            _due.push_back(std::move(e));
        } else {
            if (kept != i)
                _entries[kept] = std::move(e);
            ++kept;
        }
    }
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
    if (_due.size() > 1)
        std::sort(_due.begin(), _due.end(), [](const Entry& a, const Entry& b) {
            const double da = a.NextFrameOnly ? -1.0 : a.Due;
            const double db = b.NextFrameOnly ? -1.0 : b.Due;
            return da != db ? da < db : a.Seq < b.Seq; // Seq is unique: a total order
        });
    // Work may call Tick's owner back (a nested frame never happens, but a handler may schedule),
    // so run from a list of our own.
    std::vector<Entry> due;
    due.swap(_due);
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
            e.FrameAdded = frame;
            e.Seq = ++_seq;
            auto token = e.Token;
            auto fn = e.FrameFn; // shared, so the routine survives its entry moving
            _entries.push_back(std::move(e));
            if (*token)
                (*fn)();
            break;
        }
        case Kind::Resume:
            RunResume(e);
            break;
        }
    }
    due.clear();
    if (_due.capacity() < due.capacity())
        _due.swap(due);
}

void Scheduler::RunResume(Entry& e) {
    auto root = e.Root;
    e.Resume.resume();
    if (root.done())
        DestroyRoot(root);
}

} // namespace Engine
