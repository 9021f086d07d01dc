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

namespace powder {
namespace {

constexpr int side = 100;
constexpr int sphereCount = side * side;
constexpr float radius = 0.1f;
/// Close-packed like powder: neighbours' bounds overlap, so only the layer matrix keeps grain pairs away.
constexpr float spacing = 0.2f;
constexpr int grainLayer = 8;
constexpr int measuredSteps = 200;

enum class Setting { Resting, RestingWithRelay, Falling, Sleeping };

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
    const auto perStep = [](const powder::Totals& t) { return t.total / t.steps; };
    std::printf("sleeping world: %.3f ms per step, %.3f of the resting step and %.3f of the falling step "
                "(aim: at most 0.100)\n",
                perStep(r[Setting::Sleeping]) * 1e3, perStep(r[Setting::Sleeping]) / perStep(r[Setting::Resting]),
                perStep(r[Setting::Sleeping]) / perStep(r[Setting::Falling]));
    return 0;
}
