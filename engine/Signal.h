#pragma once
// Signal<Owner, Args...>: an event only its owner raises. Anyone may subscribe to it; Raise is private
// and the owner is its friend, so no other class can speak for the owner.
// Listenable<Args...>: the subscribe-only face of an event or a signal, what a listener is handed. It
// always refers to one (there is no empty face), so a listener that is built is wired; the event or
// signal must outlive it.
#include "engine/Event.h"

#include <cstddef>
#include <utility>

namespace Engine {

template <class... Args> class Listenable {
public:
    using Handler = typename Event<Args...>::Handler;

    // Any event may be listened to; a signal hands out its face the same way.
    Listenable(Event<Args...>& event) : _event(&event) {}

    [[nodiscard]] Subscription Subscribe(Handler handler) const {
        return _event->Subscribe(std::move(handler));
    }

private:
    Event<Args...>* _event;
};

template <class Owner, class... Args> class Signal {
public:
    using Handler = typename Event<Args...>::Handler;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) { return _event.Subscribe(std::move(handler)); }
    std::size_t ListenerCount() const { return _event.ListenerCount(); }
    operator Listenable<Args...>() { return Listenable<Args...>(_event); }

private:
    friend Owner;
    void Raise(Args... args) const { _event.Raise(args...); }

    Event<Args...> _event;
};

} // namespace Engine
