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

/// Every one of `count` routines resumes once per iteration. With `allocations` (a count of heap allocations made
/// so far), reports how many the resumes made, per resume: the resume path should make none.
inline void MeasureBareResume(benchmark::State& state, int count, long long (*allocations)() = nullptr) {
    Engine engine;
    Host* host = engine.GetScene().CreateObject("host").AddComponent<Host>();
    long long counter = 0;
    for (int i = 0; i < count; ++i) {
        host->StartCoroutine(NextFrameTicker(&counter));
    }
    RoutineScheduler& scheduler = engine.Scheduler();
    // One pass first, so the wait lists have grown to their size before anything is counted.
    scheduler.BeginFrame();
    scheduler.ResumeFrame();
    const long long allocationsBefore = allocations != nullptr ? allocations() : 0;
    for (auto _ : state) {
        scheduler.BeginFrame();
        scheduler.ResumeFrame();
    }
    if (allocations != nullptr) {
        state.counters["allocations_per_resume"] =
            static_cast<double>(allocations() - allocationsBefore) / static_cast<double>(state.iterations() * count);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace powder::bench
