#include "engine/Scheduler.h"

#include <algorithm>
#include <memory>

namespace Engine {

void WaitAwaiter::await_suspend(Task::Handle h) const {
    h.promise().Sched->ResumeAfter(h, Seconds, On);
}

void NextFrameAwaiter::await_suspend(Task::Handle h) const {
    h.promise().Sched->ResumeNextFrame(h);
}

Scheduler::~Scheduler() {
    _entries.clear();
    _frameEntries.clear();
    for (auto root : _roots)
        root.destroy();
    _roots.clear();
}

void Scheduler::Delay(Lifetime& owner, float seconds, Clock clock, std::function<void()> fn) {
    if (seconds <= 0.0f) {
        fn();
        return;
    }
    _entries.push_back(Entry{Kind::Call,
                             clock,
                             false,
                             _time.Now(clock) + seconds,
                             ++_seq,
                             _time.FrameCount(),
                             owner.Token(),
                             std::move(fn),
                             {},
                             {}});
}

void Scheduler::EveryFrame(Lifetime& owner, std::function<void()> fn) {
    Entry e{Kind::Frame, Clock::Real, true, 0.0, ++_seq, _time.FrameCount(), owner.Token(), {}, {}, {}};
    e.FrameFn = std::make_shared<std::function<void()>>(std::move(fn));
    _frameEntries.push_back(std::move(e));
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
    _entries.push_back(Entry{Kind::Resume,
                             clock,
                             false,
                             _time.Now(clock) + seconds,
                             ++_seq,
                             _time.FrameCount(),
                             p.Token,
                             {},
                             h,
                             p.Root});
}

void Scheduler::ResumeNextFrame(Task::Handle h) {
    auto& p = h.promise();
    _frameEntries.push_back(
        Entry{Kind::Resume, Clock::Real, true, 0.0, ++_seq, _time.FrameCount(), p.Token, {}, h, p.Root});
}

void Scheduler::DestroyRoot(Task::Handle root) {
    auto it = std::find(_roots.begin(), _roots.end(), root);
    if (it != _roots.end()) {
        _roots.erase(it);
        root.destroy();
    }
}

// Moves the due entries of `list` to `due` (in list order) and compacts the rest in place.
template <class Ready>
void Scheduler::TakeDue(std::vector<Entry>& list, std::vector<Entry>& due, Ready ready) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Entry& e = list[i];
        if (!*e.Token) {
            if (e.What == Kind::Resume)
                DestroyRoot(e.Root);
            continue;
        }
        if (ready(e)) {
            due.push_back(std::move(e));
        } else {
            if (kept != i)
                list[kept] = std::move(e);
            ++kept;
        }
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}

void Scheduler::Tick() {
    // Frame-bound work (next-frame resumes and per-frame routines) runs first, in the order it was
    // scheduled, then timed work by due time and order of scheduling. Frame-bound work waits for a
    // later frame than the one it was scheduled in, whichever pass of that frame scheduled it. What
    // gets scheduled while the due work runs waits for a later Tick. The scratch lists keep their
    // capacity, so a steady frame allocates nothing here.
    const std::int64_t frame = _time.FrameCount();
    std::vector<Entry> due;
    due.swap(_due);
    due.clear();
    TakeDue(_frameEntries, due, [frame](const Entry& e) { return e.FrameAdded < frame; });
    const std::size_t firstTimed = due.size();
    TakeDue(_entries, due, [this](const Entry& e) { return _time.Now(e.On) >= e.Due; });
    if (due.size() - firstTimed > 1)
        std::sort(
            due.begin() + static_cast<std::ptrdiff_t>(firstTimed), due.end(),
            [](const Entry& a, const Entry& b) { return a.Due != b.Due ? a.Due < b.Due : a.Seq < b.Seq; });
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
            _frameEntries.push_back(std::move(e));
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
    _due.swap(due);
}

void Scheduler::RunResume(Entry& e) {
    auto root = e.Root;
    e.Resume.resume();
    if (root.done())
        DestroyRoot(root);
}

} // namespace Engine
