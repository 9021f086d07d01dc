#pragma once

// The bare routine resume that the engine and routine benchmarks both report: routines that wait one frame,
// forever, resumed by the frame's resume phase alone.
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

namespace powder::bench {

class Host : public Behaviour {};

/// Adds to a counter and waits for the next frame, forever.
inline RoutineBody NextFrameTicker(long long* counter) {
    for (;;) {
        ++*counter;
        co_yield nullptr;
    }
}

/// Every one of `count` routines resumes once per iteration.
inline void MeasureBareResume(benchmark::State& state, int count) {
    Engine engine;
    Host* host = engine.GetScene().CreateObject("host").AddComponent<Host>();
    long long counter = 0;
    for (int i = 0; i < count; ++i) {
        host->StartCoroutine(NextFrameTicker(&counter));
    }
    RoutineScheduler& scheduler = engine.Scheduler();
    for (auto _ : state) {
        scheduler.BeginFrame();
        scheduler.ResumeFrame();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace powder::bench
