// Cost per step of many concurrent value tweens on the fixed step, beside a bare routine resume.
#include "bench/BareRoutineResume.h"
#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace powder {
namespace {

constexpr int routineCount = 100000;
/// Long enough that no tween ends while it is measured.
constexpr float tweenTime = 1e9f;

using bench::Host;

RoutineBody FixedStepTicker(long long* counter) {
    for (;;) {
        ++*counter;
        co_yield WaitForFixedUpdate();
    }
}

/// The same, yielding one shared instruction as the value tweens do, so no wait is made and destroyed each step.
RoutineBody SharedWaitFixedStepTicker(long long* counter) {
    static const WaitInstruction fixedStep = WaitForFixedUpdate();
    for (;;) {
        ++*counter;
        co_yield fixedStep;
    }
}

/// The baseline of the engine benchmark, measured the same way: every routine resumes once from a next-frame wait.
void BM_BareRoutineResume(benchmark::State& state) {
    bench::MeasureBareResume(state, routineCount);
}
BENCHMARK(BM_BareRoutineResume)->Unit(benchmark::kMicrosecond);

/// A bare routine that waits for the fixed step, resumed by one fixed step.
void BM_BareFixedStepResume(benchmark::State& state) {
    Engine engine;
    Host* host = engine.GetScene().CreateObject("host").AddComponent<Host>();
    long long counter = 0;
    for (int i = 0; i < routineCount; ++i) {
        host->StartCoroutine(FixedStepTicker(&counter));
    }
    RoutineScheduler& scheduler = engine.Scheduler();
    for (auto _ : state) {
        scheduler.ResumeFixedStep();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * routineCount);
}
BENCHMARK(BM_BareFixedStepResume)->Unit(benchmark::kMicrosecond);

/// A bare routine that waits for the fixed step through a shared instruction, resumed by one fixed step.
void BM_BareFixedStepResumeSharedWait(benchmark::State& state) {
    Engine engine;
    Host* host = engine.GetScene().CreateObject("host").AddComponent<Host>();
    long long counter = 0;
    for (int i = 0; i < routineCount; ++i) {
        host->StartCoroutine(SharedWaitFixedStepTicker(&counter));
    }
    RoutineScheduler& scheduler = engine.Scheduler();
    for (auto _ : state) {
        scheduler.ResumeFixedStep();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * routineCount);
}
BENCHMARK(BM_BareFixedStepResumeSharedWait)->Unit(benchmark::kMicrosecond);

/// `LerpFloat01` with `useFixedUpdate`: each fixed step advances every tween and calls its action once.
void BM_LerpFloat01FixedStep(benchmark::State& state) {
    Engine engine;
    CoroutineUtils::useFixedUpdate = true;
    double sum = 0;
    for (int i = 0; i < routineCount; ++i) {
        CoroutineUtils::Start(CoroutineUtils::LerpFloat01([&sum](float p) { sum += p; }, tweenTime));
    }
    // Past the initial zero wait, shorter than a fixed step: every tween now waits for the fixed step.
    engine.RunFrame(engine.FixedDeltaTime() / 2);
    RoutineScheduler& scheduler = engine.Scheduler();
    for (auto _ : state) {
        scheduler.ResumeFixedStep();
    }
    CoroutineUtils::useFixedUpdate = false;
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * routineCount);
}
BENCHMARK(BM_LerpFloat01FixedStep)->Unit(benchmark::kMicrosecond);

/// Whole frames of one fixed step each, with the tweens running.
void BM_FrameWithLerpFloat01(benchmark::State& state) {
    Engine engine;
    CoroutineUtils::useFixedUpdate = true;
    double sum = 0;
    for (int i = 0; i < routineCount; ++i) {
        CoroutineUtils::Start(CoroutineUtils::LerpFloat01([&sum](float p) { sum += p; }, tweenTime));
    }
    for (auto _ : state) {
        engine.RunFrame(engine.FixedDeltaTime());
    }
    CoroutineUtils::useFixedUpdate = false;
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * routineCount);
}
BENCHMARK(BM_FrameWithLerpFloat01)->Unit(benchmark::kMicrosecond);

/// Prints the per-routine cost of a tween step beside the bare resumes measured in the same run.
class StepReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double perItem = run.GetAdjustedRealTime() / routineCount * 1000.0; // ns, from microseconds
            const std::string name = run.benchmark_name();
            if (name == "BM_BareRoutineResume") {
                bare = perItem;
            } else if (name == "BM_BareFixedStepResume") {
                bareFixed = perItem;
            } else if (name == "BM_BareFixedStepResumeSharedWait") {
                bareFixedShared = perItem;
            } else if (name == "BM_LerpFloat01FixedStep") {
                lerp = perItem;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (bare > 0 && lerp > 0) {
            std::printf("%d concurrent LerpFloat01 on the fixed step: %.2f ns per routine per step\n", routineCount,
                        lerp);
            std::printf("bare routine resume (next frame): %.2f ns, ratio %.2f\n", bare, lerp / bare);
        }
        if (bareFixed > 0 && lerp > 0) {
            std::printf("bare routine resume (fixed step): %.2f ns, ratio %.2f\n", bareFixed, lerp / bareFixed);
        }
        if (bareFixedShared > 0 && lerp > 0) {
            std::printf("bare routine resume (fixed step, one shared instruction): %.2f ns, ratio %.2f\n",
                        bareFixedShared, lerp / bareFixedShared);
        }
    }

private:
    double bare = 0;
    double bareFixed = 0;
    double bareFixedShared = 0;
    double lerp = 0;
};

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    powder::StepReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
