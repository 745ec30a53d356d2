#pragma once
// Event<Args...>: a synchronous multicast event. Handlers run in subscription order. A subscription is
// an RAII handle; destroying it (or Reset) unsubscribes. Subscribing during a raise takes effect for
// the next raise; a handler unsubscribed during a raise is not called any more, even later in that
// same raise, because its owner may already be gone. Nested raises are allowed.
// The event and its handles may be destroyed in either order.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

namespace Detail {
struct EventStateBase {
    virtual ~EventStateBase() = default;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};
} // namespace Detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Detail::EventStateBase> state, std::uint64_t id)
        : _state(std::move(state)), _id(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : _state(std::move(other._state)), _id(other._id) {
        other._id = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _state = std::move(other._state);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (_id != 0) {
            if (auto state = _state.lock())
                state->Unsubscribe(_id);
        }
        _state.reset();
        _id = 0;
    }
    bool IsActive() const { return _id != 0 && !_state.expired(); }

private:
    std::weak_ptr<Detail::EventStateBase> _state;
    std::uint64_t _id = 0;
};

// The handles of a component that listens while active: filled on activation, cleared on deactivation.
class SubscriptionSet {
public:
    void Add(Subscription subscription) { _items.push_back(std::move(subscription)); }
    void Clear() { _items.clear(); }
    bool Empty() const { return _items.empty(); }
    std::size_t Size() const { return _items.size(); }

private:
    std::vector<Subscription> _items;
};

template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() {
        // Destroyed by one of its own handlers: the raise still running frees the state at its end.
        if (State* state = _state.get(); state->RaiseDepth > 0)
            state->Self = std::move(_state);
    }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto& s = *_state;
        const std::uint64_t id = ++s.NextId;
        s.Slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler)}));
        return Subscription(std::weak_ptr<Detail::EventStateBase>(_state), id);
    }

    void Raise(Args... args) const {
        // A handler may destroy the event (its owner) mid-raise; the state then outlives it until
        // the outermost raise ends, without a reference count touched on every raise.
        State* state = _state.get();
        const std::size_t count = state->Slots.size();
        ++state->RaiseDepth;
        for (std::size_t i = 0; i < count; ++i) {
            Slot* slot = state->Slots[i].get();
            if (slot->Id != 0)
                slot->Fn(args...);
        }
        if (--state->RaiseDepth == 0) {
            if (state->HasDead)
                state->Compact();
            if (state->Self) {
                const std::shared_ptr<State> last = std::move(state->Self);
            }
        }
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& slot : _state->Slots)
            n += slot->Id != 0 ? 1 : 0;
        return n;
    }

private:
    struct Slot {
        std::uint64_t Id;
        Handler Fn;
    };
    struct State final : Detail::EventStateBase {
        std::vector<std::unique_ptr<Slot>> Slots;
        std::uint64_t NextId = 0;
        int RaiseDepth = 0;
        bool HasDead = false;
        std::shared_ptr<State> Self; // set only while a raise outlives the event

        void Unsubscribe(std::uint64_t id) override {
            for (std::size_t i = 0; i < Slots.size(); ++i) {
                if (Slots[i]->Id != id)
                    continue;
                if (RaiseDepth > 0) {
                    // The handler may be running right now: mark it, free it after the raise.
                    Slots[i]->Id = 0;
                    HasDead = true;
                } else {
                    Slots.erase(Slots.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
        void Compact() {
            std::erase_if(Slots, [](const std::unique_ptr<Slot>& s) { return s->Id == 0; });
            HasDead = false;
        }
    };

    std::shared_ptr<State> _state;
};

} // namespace Engine
