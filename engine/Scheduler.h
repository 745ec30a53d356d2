#pragma once
// Scheduler: delayed calls, per-frame routines and coroutine sequences on game or real time.
// Everything scheduled belongs to a Lifetime, a member of the owning object: ending the Lifetime (or
// destroying it) cancels what it owns, so a routine never outlives its owner. The frame driver
// calls Tick once per frame; work scheduled during a frame (in any of its passes) that waits for a
// frame runs at the earliest on the next frame.
//
// Sequences are C++20 coroutines returning Task:
//     Engine::Task Sequence() { co_await Engine::Wait(0.5f); co_await Engine::NextFrame(); co_await Sub(); }
// A wait of 0 seconds or less does not suspend, like a delayed call of 0 seconds runs at once.
#include "engine/Time.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

class Scheduler;

namespace Detail {
// Counts the Lifetimes ended on this thread: a scheduler that saw the same count at its last look
// knows no owner of its timed work has ended since. A world and its owners live on one thread.
inline thread_local std::uint64_t LifetimeEnds = 0;
} // namespace Detail

class Lifetime {
public:
    Lifetime() : _token(std::make_shared<bool>(true)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() {
        *_token = false;
        ++Detail::LifetimeEnds;
    }

    // Cancels everything scheduled so far; the Lifetime can own new work afterwards.
    void End() {
        *_token = false;
        ++Detail::LifetimeEnds;
        _token = std::make_shared<bool>(true);
    }
    const std::shared_ptr<bool>& Token() const { return _token; }

private:
    std::shared_ptr<bool> _token;
};

class [[nodiscard]] Task {
public:
    struct promise_type {
        Scheduler* Sched = nullptr;
        std::shared_ptr<bool> Token;
        std::coroutine_handle<promise_type> Root;
        std::coroutine_handle<> Continuation;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().Continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _h(h) {}
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    Task(Task&& other) noexcept : _h(std::exchange(other._h, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (_h)
                _h.destroy();
            _h = std::exchange(other._h, {});
        }
        return *this;
    }
    ~Task() {
        if (_h)
            _h.destroy();
    }

    // Awaiting a Task from another Task runs it as a sub-sequence of the same owner.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        auto& p = _h.promise();
        p.Sched = parent.promise().Sched;
        p.Token = parent.promise().Token;
        p.Root = parent.promise().Root;
        p.Continuation = parent;
        return _h;
    }
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(_h, {}); }

private:
    Handle _h;
};

struct WaitAwaiter {
    float Seconds;
    Clock On;
    bool await_ready() const noexcept { return Seconds <= 0.0f; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(float seconds, Clock clock = Clock::Game) {
    return {seconds, clock};
}
inline NextFrameAwaiter NextFrame() {
    return {};
}

class Scheduler {
public:
    explicit Scheduler(const Time& time) : _time(time) {}
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs fn once `seconds` of the clock have passed; at once when seconds <= 0.
    void Delay(Lifetime& owner, float seconds, Clock clock, std::function<void()> fn);
    // Runs fn on every Tick from the next one on, until the owner ends.
    void EveryFrame(Lifetime& owner, std::function<void()> fn);
    // Starts a sequence now; it runs until its first wait.
    void Start(Lifetime& owner, Task task);

    void Tick();

    const Time& GetTime() const { return _time; }
    std::size_t PendingCount() const { return _entries.size() + _frameEntries.size(); }

    // Used by the awaiters.
    void ResumeAfter(Task::Handle h, float seconds, Clock clock);
    void ResumeNextFrame(Task::Handle h);

private:
    // Timed work: delayed calls and resumes after a wait, ordered by due time then scheduling.
    enum class Kind { Call, Resume };
    struct Entry {
        Kind What;
        Clock On;
        double Due;
        std::uint64_t Seq;
        std::shared_ptr<bool> Token;
        std::function<void()> Fn;
        Task::Handle Resume;
    };
    // A per-frame routine; it has exactly one frame entry at a time and is freed with it.
    struct Routine {
        std::shared_ptr<bool> Token;
        std::function<void()> Fn;
    };
    // Frame-bound work is most of what runs each frame, so its entry is small and copies no
    // shared pointer: a resume reads its owner's token through the coroutine's promise (the
    // frame lives until this entry resumes or drops it), a routine through its Routine.
    struct FrameEntry {
        std::int64_t FrameAdded;
        Routine* Fn;         // a per-frame routine, or
        Task::Handle Resume; // a next-frame resume
        bool Alive() const { return Fn ? *Fn->Token : *Resume.promise().Token; }
    };

    void Drop(const FrameEntry& e);
    void AddTimed(Entry e);
    bool AnyTimedToTake() const;
    void RunResume(Task::Handle h);
    void DestroyRoot(Task::Handle root);

    const Time& _time;

    std::vector<Entry> _entries;           // timed work
    std::vector<FrameEntry> _frameEntries; // frame-bound work, in order of scheduling
    std::vector<Entry> _due;               // scratch lists of Tick, kept for their capacity
    std::vector<FrameEntry> _frameDue;
    std::vector<Task::Handle> _roots;
    std::uint64_t _seq = 0;
    // The earliest due time of the timed work on each clock (infinite: none), and the count of
    // ended Lifetimes as of the last look at the timed list: while both say nothing is due and no
    // owner ended, the timed list is not read at all.
    double _earliest[2] = {Never, Never};
    std::uint64_t _endsSeen = 0;
    static constexpr double Never = std::numeric_limits<double>::infinity();
};

// A next-frame resume is what runs most each frame: inline where the sequence waits.
inline void NextFrameAwaiter::await_suspend(Task::Handle h) const {
    h.promise().Sched->ResumeNextFrame(h);
}
inline void Scheduler::ResumeNextFrame(Task::Handle h) {
    _frameEntries.push_back(FrameEntry{_time.FrameCount(), nullptr, h});
}

} // namespace Engine
