#include "engine/Scheduler.h"

#include <algorithm>
#include <memory>

namespace Engine {

void WaitAwaiter::await_suspend(Task::Handle h) const {
    h.promise().Sched->ResumeAfter(h, Seconds, On);
}

Scheduler::~Scheduler() {
    _entries.clear();
    for (auto root : _roots)
        root.destroy();
    _roots.clear();
    // After the roots: a sequence's locals may start routines as they go.
    for (const FrameEntry& e : _frameEntries)
        delete e.Fn;
    _frameEntries.clear();
}

void Scheduler::Delay(Lifetime& owner, float seconds, Clock clock, std::function<void()> fn) {
    if (seconds <= 0.0f) {
        fn();
        return;
    }
    AddTimed(Entry{Kind::Call, clock, _time.Now(clock) + seconds, ++_seq, owner.Token(), std::move(fn), {}});
}

void Scheduler::AddTimed(Entry e) {
    double& earliest = _earliest[e.On == Clock::Game ? 0 : 1];
    earliest = std::min(earliest, e.Due);
    _entries.push_back(std::move(e));
}

bool Scheduler::AnyTimedToTake() const {
    // The cheap look first: nothing due on either clock and no Lifetime ended since the last look
    // means no entry could be taken or dropped.
    if (_endsSeen == Detail::LifetimeEnds && _time.Now(Clock::Game) < _earliest[0] &&
        _time.Now(Clock::Real) < _earliest[1])
        return false;
    return std::any_of(_entries.begin(), _entries.end(),
                       [this](const Entry& e) { return !*e.Token || _time.Now(e.On) >= e.Due; });
}

void Scheduler::EveryFrame(Lifetime& owner, std::function<void()> fn) {
    _frameEntries.push_back(FrameEntry{_time.FrameCount(), new Routine{owner.Token(), std::move(fn)}, {}});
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
    AddTimed(Entry{Kind::Resume, clock, _time.Now(clock) + seconds, ++_seq, h.promise().Token, {}, h});
}

void Scheduler::DestroyRoot(Task::Handle root) {
    auto it = std::find(_roots.begin(), _roots.end(), root);
    if (it != _roots.end()) {
        _roots.erase(it);
        root.destroy();
    }
}

void Scheduler::Drop(const FrameEntry& e) {
    if (e.Fn)
        delete e.Fn;
    else
        DestroyRoot(e.Resume.promise().Root);
}

void Scheduler::Tick() {
    // Frame-bound work (next-frame resumes and per-frame routines) runs first, in the order it was
    // scheduled, then timed work by due time and order of scheduling. Frame-bound work waits for a
    // later frame than the one it was scheduled in, whichever pass of that frame scheduled it. What
    // gets scheduled while the due work runs waits for a later Tick. Work whose owner ended is
    // dropped when found, in list order. A routine is re-armed before it runs, so what it schedules
    // comes after it. The scratch lists keep their capacity, so a steady frame allocates nothing.
    const std::int64_t frame = _time.FrameCount();
    std::vector<FrameEntry> frameDue;
    frameDue.swap(_frameDue);
    frameDue.clear();
    // Most frames every entry is alive and due: the list itself becomes the due list.
    const bool allDue = std::all_of(_frameEntries.begin(), _frameEntries.end(), [frame](const FrameEntry& e) {
        return e.FrameAdded < frame && e.Alive();
    });
    if (allDue) {
        frameDue.swap(_frameEntries);
    } else {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _frameEntries.size(); ++i) {
            const FrameEntry e = _frameEntries[i];
            if (!e.Alive())
                Drop(e);
            else if (e.FrameAdded < frame)
                frameDue.push_back(e);
            else
                _frameEntries[kept++] = e;
        }
        _frameEntries.resize(kept);
    }

    std::vector<Entry> due;
    // Most frames no timed work is due and no owner of it has ended: then there is nothing to take.
    const bool anyTimed = AnyTimedToTake();
    // Taken before any work runs: a Lifetime ended by that work is seen on the next Tick, as the
    // list's own look would see it.
    _endsSeen = Detail::LifetimeEnds;
    if (anyTimed) {
        due.swap(_due);
        due.clear();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            Entry& e = _entries[i];
            if (!*e.Token) {
                if (e.What == Kind::Resume)
                    DestroyRoot(e.Resume.promise().Root);
                continue;
            }
            if (_time.Now(e.On) >= e.Due) {
                due.push_back(std::move(e));
            } else {
                if (kept != i)
                    _entries[kept] = std::move(e);
                ++kept;
            }
        }
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
        _earliest[0] = _earliest[1] = Never;
        for (const Entry& e : _entries) {
            double& earliest = _earliest[e.On == Clock::Game ? 0 : 1];
            earliest = std::min(earliest, e.Due);
        }
        if (due.size() > 1)
            std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
                return a.Due != b.Due ? a.Due < b.Due : a.Seq < b.Seq;
            });
    }

    for (const FrameEntry& e : frameDue) {
        if (!e.Alive()) {
            Drop(e);
            continue;
        }
        if (e.Fn) {
            // Re-armed before it runs, so the routine may end its own owner inside; the Routine
            // itself is freed only by a later Tick.
            _frameEntries.push_back(FrameEntry{frame, e.Fn, {}});
            e.Fn->Fn();
        } else {
            RunResume(e.Resume);
        }
    }
    frameDue.clear();
    _frameDue.swap(frameDue);

    if (!anyTimed)
        return;
    for (auto& e : due) {
        if (!*e.Token) {
            if (e.What == Kind::Resume)
                DestroyRoot(e.Resume.promise().Root);
            continue;
        }
        if (e.What == Kind::Call)
            e.Fn();
        else
            RunResume(e.Resume);
    }
    due.clear();
    _due.swap(due);
}

void Scheduler::RunResume(Task::Handle h) {
    const Task::Handle root = h.promise().Root;
    h.resume();
    if (root.done())
        DestroyRoot(root);
}

} // namespace Engine
