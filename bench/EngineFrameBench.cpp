// The per-frame machinery a match steps through on nearly every frame, on its own: a tick of the
// scheduler with a few sequences waiting for the next frame, per-frame routines and pending delays
// (what a fight has), a raise of an event with a few listeners, and a pass of the trigger volumes
// with a wave walking up to a row of slots. The figures say which part of a frame's budget each
// takes; whole matches are in MatchBench.
#include "engine/Event.h"
#include "engine/FrameDriver.h"
#include "engine/Scheduler.h"
#include "engine/Trigger.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

Engine::Task EveryFrameSequence(long& steps) {
    for (;;) {
        ++steps;
        co_await Engine::NextFrame();
    }
}

// One tick with state.range(0) sequences on NextFrame, two routines and two delays far ahead.
void BM_SchedulerTick(benchmark::State& state) {
    Engine::Time time;
    Engine::Scheduler scheduler(time);
    Engine::Lifetime owner;
    long steps = 0, routines = 0;
    for (int i = 0; i < state.range(0); ++i)
        scheduler.Start(owner, EveryFrameSequence(steps));
    for (int i = 0; i < 2; ++i) {
        scheduler.EveryFrame(owner, [&routines] { ++routines; });
        scheduler.Delay(owner, 1.0e9f, Engine::Clock::Game, [] {});
    }
    for (auto _ : state) {
        time.BeginFrame(1.0f / 120.0f);
        scheduler.Tick();
    }
    benchmark::DoNotOptimize(steps + routines);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SchedulerTick)->Arg(1)->Arg(4)->Arg(16);

void BM_EventRaise(benchmark::State& state) {
    Engine::Event<> event;
    long calls = 0;
    std::vector<Engine::Subscription> subscriptions;
    for (int i = 0; i < state.range(0); ++i)
        subscriptions.push_back(event.Subscribe([&calls] { ++calls; }));
    for (auto _ : state)
        event.Raise();
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise)->Arg(0)->Arg(3);

// Seven slot volumes along the path as the board has them and state.range(0) enemies walking up in
// a column; each pass moves them a step, as the fight does, so some meet a slot as they go. With
// state.range(1) set, the last slot switches on or off before every pass, so each pass reads the
// slots' stretch again (the fight reads it only after a slot changed).
void BM_TriggerPass(benchmark::State& state) {
    Engine::TriggerSpace space;
    std::vector<std::unique_ptr<Engine::TriggerVolume>> slots, enemies;
    long meetings = 0;
    for (int i = 0; i < 7; ++i) {
        auto slot = std::make_unique<Engine::TriggerVolume>();
        slot->SetCenter(17.0f + 2.5f * static_cast<float>(i));
        slot->SetHalfLength(0.5f);
        space.AddStatic(slot.get());
        slots.push_back(std::move(slot));
    }
    for (int i = 0; i < state.range(0); ++i) {
        auto enemy = std::make_unique<Engine::TriggerVolume>();
        enemy->SetHalfLength(0.25f);
        enemy->SetCenter(14.5f - 1.4f * static_cast<float>(i));
        space.AddMover(enemy.get());
        enemies.push_back(std::move(enemy));
    }
    std::vector<Engine::Subscription> listeners;
    for (auto& enemy : enemies)
        listeners.push_back(enemy->OnEnter.Subscribe([&meetings](Engine::TriggerVolume&) { ++meetings; }));
    const bool switchSlot = state.range(1) != 0;
    for (auto _ : state) {
        for (auto& enemy : enemies) {
            const float next = enemy->Center() + 0.01f;
            enemy->SetCenter(next > 40.0f ? 0.0f : next);
        }
        if (switchSlot)
            slots.back()->SetEnabled(!slots.back()->Enabled());
        space.Update();
    }
    benchmark::DoNotOptimize(meetings);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TriggerPass)->Args({10, 0})->Args({30, 0})->Args({10, 1})->ArgNames({"enemies", "slotSwitched"});

} // namespace
