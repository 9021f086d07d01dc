// Cost of resuming routines that wait one frame, beside calling stored callbacks.
#include "bench/BareRoutineResume.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace powder {
namespace {

constexpr int routineCount = 100000;

using bench::Host;
using bench::NextFrameTicker;

void BM_RoutineResume(benchmark::State& state) {
    bench::MeasureBareResume(state, routineCount);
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

/// Prints the per-item cost of each run and, once both are in, the ratio of a resume to a callback call.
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
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (resume > 0 && callback > 0) {
            std::printf("routine resume: %.2f ns, stored callback: %.2f ns, ratio %.2f\n", resume, callback,
                        resume / callback);
        }
    }

private:
    double resume = 0;
    double callback = 0;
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
