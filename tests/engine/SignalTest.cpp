/*
 * Checks that a signal can be raised by its owner but not from outside, that a plain event can be
 * raised from outside, and that a Listenable passes subscriptions on to the event behind it.
 */
#include "engine/Signal.h"

#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

namespace {

// A small owner: it alone raises its signal.
class Door {
public:
    Engine::Signal<Door, int> OnOpen;
    void Open(int width) { OnOpen.Raise(width); }
};

// Access is checked as part of the constraint, so a Raise that cannot be called from here makes
// the concept false instead of breaking the build.
template <class T>
concept Raisable = requires(T& t) {
    t.Raise(1);
};

} // namespace

TEST(Signal, OnlyTheOwnerRaisesAndEveryListenerHearsInOrder) {
    static_assert(!Raisable<Engine::Signal<Door, int>>, "nobody but the owner raises");
    static_assert(Raisable<Engine::Event<int>>);
    static_assert(!std::is_default_constructible_v<Engine::Listenable<int>>, "a face is never empty");

    Door door;
    std::vector<int> heard;
    Engine::Subscription direct = door.OnOpen.Subscribe([&](int w) { heard.push_back(w); });
    const Engine::Listenable<int> face = door.OnOpen;
    Engine::Subscription viaFace = face.Subscribe([&](int w) { heard.push_back(-w); });
    // The face keeps no separate list: the listener added through it counts on the door's signal.
    EXPECT_EQ(door.OnOpen.ListenerCount(), 2u);
    door.Open(3);
    EXPECT_EQ(heard, (std::vector<int>{3, -3}));

    viaFace.Reset();
    door.Open(5);
    EXPECT_EQ(heard, (std::vector<int>{3, -3, 5}));
}

TEST(Signal, AFaceOfAPlainEventListensToIt) {
    Engine::Event<> event;
    int heard = 0;
    const Engine::Listenable<> face = event;
    Engine::Subscription s = face.Subscribe([&] { ++heard; });
    event.Raise();
    event.Raise();
    EXPECT_EQ(heard, 2);
}
