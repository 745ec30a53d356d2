/*
 * Checks when an event's handlers run and how long they stay subscribed. Subscribe returns a
 * Subscription that keeps the handler attached, so each test holds it in a variable; dropping or
 * resetting it detaches the handler. The tests then change the listeners, or destroy the event,
 * from inside a running raise.
 */
#include "engine/Event.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using Engine::Event;
using Engine::Subscription;

TEST(Event, RaisesInSubscriptionOrderAndStopsWhenHandleDies) {
    Event<int> event;
    std::vector<std::string> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        auto b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, SubscribeDuringRaiseTakesEffectNextRaise) {
    Event<> event;
    int late = 0;
    Subscription lateHandle;
    auto first = event.Subscribe([&] {
        // Without this guard the second raise would subscribe once more instead of leaving the one
        // late handler in place.
        if (!lateHandle.IsActive())
            lateHandle = event.Subscribe([&] { ++late; });
    });
    event.Raise();
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Event, HandlerUnsubscribedDuringRaiseIsSkipped) {
    Event<> event;
    std::vector<int> calls;
    // Declared ahead of `first`, whose handler captures it by reference, and filled only
    // afterwards, so that `second` comes later in the raise that resets it.
    Subscription second;
    auto first = event.Subscribe([&] {
        calls.push_back(1);
        second.Reset();
    });
    second = event.Subscribe([&] { calls.push_back(2); });
    auto third = event.Subscribe([&] { calls.push_back(3); });
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 1, 3}));
}

TEST(Event, HandlerMayUnsubscribeItselfAndNestedRaisesWork) {
    Event<int> event;
    std::vector<int> calls;
    Subscription self;
    // Raise(0) records 0 and raises 1 from within; that inner call records 1 and drops the handler
    // while the outer call is still running. Raise(5) then finds no listener.
    self = event.Subscribe([&](int depth) {
        calls.push_back(depth);
        if (depth == 0)
            event.Raise(1); // nested
        else
            self.Reset();
    });
    event.Raise(0);
    event.Raise(5);
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
}

TEST(Event, HandleMayOutliveEventAndSetClearsAll) {
    Subscription orphan;
    {
        Event<> event;
        orphan = event.Subscribe([] {});
        Engine::SubscriptionSet set;
        int n = 0;
        set.Add(event.Subscribe([&] { ++n; }));
        set.Add(event.Subscribe([&] { ++n; }));
        event.Raise();
        // Both handlers counted once in the first raise, so n stays at 2 only if Clear detached
        // the two of them.
        set.Clear();
        event.Raise();
        EXPECT_EQ(n, 2);
    }
    EXPECT_FALSE(orphan.IsActive());
    orphan.Reset(); // must not touch the destroyed event
}

TEST(Event, AHandlerMayDestroyTheEventEvenInANestedRaise) {
    auto event = std::make_unique<Event<int>>();
    std::vector<std::string> calls;
    Subscription second;
    auto first = event->Subscribe([&](int depth) {
        calls.push_back("first" + std::to_string(depth));
        if (depth == 0)
            event->Raise(1);
        else
            event.reset(); // the owner goes away while both raises run
    });
    second = event->Subscribe([&](int depth) { calls.push_back("second" + std::to_string(depth)); });
    // The inner raise runs to its end inside the first handler's call, so `second` sees depth 1
    // before depth 0, both times after the event was destroyed.
    event->Raise(0);
    // Both raises finish over the handlers they started with; then the state is gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "first1", "second1", "second0"}));
    EXPECT_FALSE(second.IsActive());
    second.Reset();
    first.Reset();
}
