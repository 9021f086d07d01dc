// Cost of one physics step with 10,000 spheres, resting on a box, falling, and asleep; and the share of each
// step spent in our own work (transform sync, write-back, contact comparison, callbacks) beside Bullet's own
// step, measured inside the same steps.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/CollisionEvent.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace powder {
namespace {

// Runs a grid of 10,000 spheres through single fixed steps under Google Benchmark and splits the
// time of each step between Bullet and the engine's own work. Heap builds the world and brings it
// to the state a Setting asks for; BM_PhysicsStep then steps it and adds up the profile the world
// gives of its latest step. The sums land in the global results map, and a second benchmark leaves
// its resting and sleeping averages in globals of their own. main reads these after the benchmarks
// have run, and prints its summary only when all four settings have a result.
constexpr int side = 100;
constexpr int sphereCount = side * side;
constexpr float radius = 0.1f;
/// Close-packed like powder: neighbours' bounds overlap, so only the layer matrix keeps grain pairs away.
constexpr float spacing = 0.2f;
constexpr int grainLayer = 8;
constexpr int measuredSteps = 200;

enum class Setting { Resting, RestingWithRelay, Falling, Sleeping };

// Times are seconds summed over the measured steps. The two counts are not sums: touching is
// overwritten by each step, so the last one stays, and sleeping is read once after the loop.
struct Totals {
    double total = 0;
    double simulate = 0;
    double own = 0;
    double sync = 0;
    double writeBack = 0;
    double compare = 0;
    double callbacks = 0;
    int steps = 0;
    std::size_t touching = 0;
    std::size_t sleeping = 0;
};

std::map<Setting, Totals> results;

/// A 10,000-sphere world on a 30 x 1 x 30 box, one fixed step per frame.
class Heap {
public:
    explicit Heap(Setting setting) {
        engine.SetAssetsRoot(POWDER_ASSETS_DIR);
        Physics::IgnoreLayerCollision(grainLayer, grainLayer);
        SceneObject& ground = engine.GetScene().CreateObject("Ground");
        ground.AddComponent<BoxCollider>()->SetSize(Vector3(30, 1, 30));
        if (setting == Setting::RestingWithRelay) {
            ground.AddComponent<CollisionEvent>();
        }
        const float height = setting == Setting::Falling ? 200.0f : 0.5f + radius + 0.005f;
        for (int i = 0; i < sphereCount; ++i) {
            SceneObject& grain = engine.GetScene().CreateObject("Grain");
            grain.SetLayer(grainLayer);
            grain.GetTransform().SetPosition(Vector3((static_cast<float>(i % side) - side / 2) * spacing, height,
                                                     (static_cast<float>(i / side) - side / 2) * spacing));
            auto* body = grain.AddComponent<Rigidbody>();
            if (setting == Setting::Resting || setting == Setting::RestingWithRelay) {
                // Kept awake, to measure resting contacts rather than sleep.
                body->SetSleepThreshold(0);
            }
            grain.AddComponent<SphereCollider>()->SetRadius(radius);
        }
        if (setting == Setting::Falling) {
            Step();
        } else if (setting == Setting::Sleeping) {
            const Engine::Scope use(engine);
            for (int i = 0; i < 400 && Physics::World().SleepingBodyCount() < sphereCount; ++i) {
                Step();
            }
        } else {
            for (int i = 0; i < 30; ++i) {
                Step();
            }
        }
    }

    void Step() { engine.RunFrame(engine.FixedDeltaTime()); }

    Engine engine;
};

void BM_PhysicsStep(benchmark::State& state, Setting setting) {
    Heap heap(setting);
    const Engine::Scope use(heap.engine);
    PhysicsWorld& world = Physics::World();
    Totals totals;
    for (auto _ : state) {
        heap.Step();
        const PhysicsWorld::StepProfile& p = world.LastStep();
        totals.total += p.TotalSeconds();
        totals.simulate += p.simulateSeconds;
        totals.own += p.OwnSeconds();
        totals.sync += p.syncSeconds;
        totals.writeBack += p.writeBackSeconds;
        totals.compare += p.compareSeconds;
        totals.callbacks += p.callbackSeconds;
        totals.touching = p.touching;
        ++totals.steps;
    }
    totals.sleeping = world.SleepingBodyCount();
    state.counters["bullet_ms"] = totals.simulate / totals.steps * 1e3;
    state.counters["ours_ms"] = totals.own / totals.steps * 1e3;
    state.counters["share_%"] = totals.own / totals.total * 100;
    state.counters["touching"] = static_cast<double>(totals.touching);
    results[setting] = totals;
}
BENCHMARK_CAPTURE(BM_PhysicsStep, resting, Setting::Resting)->Iterations(measuredSteps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PhysicsStep, resting_with_relay, Setting::RestingWithRelay)
    ->Iterations(measuredSteps)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PhysicsStep, falling, Setting::Falling)->Iterations(measuredSteps)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PhysicsStep, sleeping, Setting::Sleeping)
    ->Iterations(measuredSteps)
    ->Unit(benchmark::kMillisecond);

/// The sleeping world against the resting one, in one world and one run: rounds of resting steps (every sphere
/// kept awake) and sleeping steps (every sphere put to sleep) one after the other, so that the machine's load
/// weighs on both alike.
double sleepingRatio = -1;
double sleepingMs = 0;
double restingMs = 0;
void BM_SleepingAgainstResting(benchmark::State& state) {
    Heap heap(Setting::Resting);
    const Engine::Scope use(heap.engine);
    PhysicsWorld& world = Physics::World();
    std::vector<Rigidbody*> bodies;
    for (Rigidbody* body : heap.engine.FindObjectsOfType<Rigidbody>()) {
        bodies.push_back(body);
    }
    double resting = 0;
    double sleeping = 0;
    int rounds = 0;
    constexpr int stepsPerPhase = 20;
    for (auto _ : state) {
        for (int i = 0; i < stepsPerPhase; ++i) {
            heap.Step();
            resting += world.LastStep().TotalSeconds();
        }
        for (Rigidbody* body : bodies) {
            body->Sleep();
        }
        // The step in which they settle into sleep is neither.
        heap.Step();
        for (int i = 0; i < stepsPerPhase; ++i) {
            heap.Step();
            sleeping += world.LastStep().TotalSeconds();
        }
        for (Rigidbody* body : bodies) {
            body->WakeUp();
        }
        heap.Step();
        ++rounds;
    }
    restingMs = resting / (rounds * stepsPerPhase) * 1e3;
    sleepingMs = sleeping / (rounds * stepsPerPhase) * 1e3;
    sleepingRatio = sleeping / resting;
    state.counters["resting_ms"] = restingMs;
    state.counters["sleeping_ms"] = sleepingMs;
    state.counters["ratio"] = sleepingRatio;
}
BENCHMARK(BM_SleepingAgainstResting)->Iterations(5)->Unit(benchmark::kMillisecond);

void Report(const char* what, const Totals& t) {
    const double n = t.steps;
    std::printf("%-44s %8.3f ms per step: Bullet %8.3f ms, ours %7.3f ms (sync %.3f, write-back %.3f, "
                "compare %.3f, callbacks %.3f); our share %5.2f%%; %zu touching, %zu asleep\n",
                what, t.total / n * 1e3, t.simulate / n * 1e3, t.own / n * 1e3, t.sync / n * 1e3, t.writeBack / n * 1e3,
                t.compare / n * 1e3, t.callbacks / n * 1e3, t.own / t.total * 100, t.touching, t.sleeping);
}

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    using powder::Setting;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto& r = powder::results;
    // A benchmark filter can leave settings out. Checking first keeps operator[] below from
    // inserting an empty Totals, whose zero steps would then be divided by.
    if (!r.contains(Setting::Resting) || !r.contains(Setting::Falling) || !r.contains(Setting::Sleeping) ||
        !r.contains(Setting::RestingWithRelay)) {
        return 0;
    }
    std::printf("\n10000 spheres, one physics step (fixed step 0.02 s), averages over %d steps:\n",
                powder::measuredSteps);
    powder::Report("resting on a box", r[Setting::Resting]);
    powder::Report("resting, a relay on the box hearing each", r[Setting::RestingWithRelay]);
    powder::Report("falling", r[Setting::Falling]);
    powder::Report("all asleep on the box", r[Setting::Sleeping]);
    // The ratio starts at -1, so a negative value means that the comparison did not run.
    if (powder::sleepingRatio >= 0) {
        std::printf("sleeping world: %.3f ms per step against %.3f ms resting, in the same world and run: %.3f of "
                    "the resting step (aim: at most 0.100)\n",
                    powder::sleepingMs, powder::restingMs, powder::sleepingRatio);
    }
    return 0;
}
