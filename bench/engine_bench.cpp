// Cost of resuming routines that wait one frame, beside calling stored callbacks; and of reaching an object
// through its handle, beside reading it through a plain pointer.
#include "bench/BareRoutineResume.h"
#include "engine/core/Event.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <numeric>
#include <random>
#include <vector>

// The replaced global allocator below frees with free() what its operator new took from malloc(); GCC, seeing
// only the new-expression and the free() after inlining, would call that a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Every heap allocation of the program, so the resume benchmark can show that resuming makes none.
std::atomic<long long> heapAllocations{0};
long long HeapAllocations() {
    return heapAllocations.load(std::memory_order_relaxed);
}
} // namespace

void* operator new(std::size_t size) {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace powder {
namespace {

constexpr int routineCount = 100000;

using bench::Host;
using bench::NextFrameTicker;

void BM_RoutineResume(benchmark::State& state) {
    bench::MeasureBareResume(state, routineCount, &HeapAllocations);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

void BM_StoredCallbacks(benchmark::State& state) {
    long long counter = 0;
    std::vector<std::function<void()>> callbacks;
    for (int i = 0; i < routineCount; ++i) {
        callbacks.emplace_back([&counter] { ++counter; });
    }
    for (auto _ : state) {
        for (const auto& callback : callbacks) {
            callback();
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * routineCount);
}
BENCHMARK(BM_StoredCallbacks)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
    Engine engine;
    Host* host = engine.GetScene().CreateObject("host").AddComponent<Host>();
    long long counter = 0;
    for (int i = 0; i < routineCount; ++i) {
        host->StartCoroutine(NextFrameTicker(&counter));
    }
    for (auto _ : state) {
        engine.RunFrame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * routineCount);
}
BENCHMARK(BM_FrameWithRoutines)->Unit(benchmark::kMicrosecond);

/// Raising an event with one handler: the cost a grain's burn report and every other event pays on top of the call.
void BM_EventRaise(benchmark::State& state) {
    Event<int> event;
    long long counter = 0;
    event.AddForever([&counter](int v) { counter += v; });
    for (auto _ : state) {
        event.Raise(1);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventRaise);

constexpr int handleCount = 100000;

/// Scene objects and handles to their transforms, in a shuffled order so that the walk is not a straight run
/// through memory.
struct HandleSet {
    Engine engine;
    std::vector<Transform*> pointers;
    std::vector<Ref<Transform>> handles;

    HandleSet() {
        for (int i = 0; i < handleCount; ++i) {
            pointers.push_back(&engine.GetScene().CreateObject("o").GetTransform());
        }
        std::shuffle(pointers.begin(), pointers.end(), std::mt19937(7));
        handles.assign(pointers.begin(), pointers.end());
    }
};

/// Resolving a handle: what every test of an optional reference and every reach through one pays.
void BM_HandleResolve(benchmark::State& state) {
    HandleSet set;
    for (auto _ : state) {
        float sum = 0;
        for (const Ref<Transform>& handle : set.handles) {
            if (const Transform* t = handle.Get()) {
                sum += t->LocalPosition().x;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * handleCount);
}
BENCHMARK(BM_HandleResolve)->Unit(benchmark::kMicrosecond);

/// The baseline: the same reads through plain pointers.
void BM_PointerRead(benchmark::State& state) {
    HandleSet set;
    for (auto _ : state) {
        float sum = 0;
        for (const Transform* t : set.pointers) {
            if (t != nullptr) {
                sum += t->LocalPosition().x;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * handleCount);
}
BENCHMARK(BM_PointerRead)->Unit(benchmark::kMicrosecond);

/// Prints the per-item cost of each run and, once both of a pair are in, the ratio of a resume to a callback call
/// and of a handle to a pointer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double perItem = run.GetAdjustedRealTime() / routineCount * 1000.0; // ns, from microseconds
            if (run.benchmark_name() == "BM_RoutineResume") {
                resume = perItem;
            } else if (run.benchmark_name() == "BM_StoredCallbacks") {
                callback = perItem;
            } else if (run.benchmark_name() == "BM_HandleResolve") {
                handle = run.GetAdjustedRealTime() / handleCount * 1000.0;
            } else if (run.benchmark_name() == "BM_PointerRead") {
                pointer = run.GetAdjustedRealTime() / handleCount * 1000.0;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (resume > 0 && callback > 0) {
            std::printf("routine resume: %.2f ns, stored callback: %.2f ns, ratio %.2f\n", resume, callback,
                        resume / callback);
        }
        if (handle > 0 && pointer > 0) {
            std::printf("handle resolve: %.2f ns, pointer read: %.2f ns, ratio %.2f\n", handle, pointer,
                        handle / pointer);
        }
    }

private:
    double resume = 0;
    double callback = 0;
    double handle = 0;
    double pointer = 0;
};

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    powder::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
