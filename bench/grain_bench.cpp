// Grains at scale, one physics step at a time: spheres of radius 0.05, 0.1 apart, on a box, falling, resting
// (kept awake) and parked (at rest long enough to sleep), while a kinematic platform carries some as its
// children and a spinning bar sweeps through others. Each size is measured on every grain path the world has,
// side by side in one run, and the table at the end gives the physics step's cost per path and state.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace powder {
namespace {

constexpr float radius = 0.05f;
constexpr float spacing = 0.1f;
constexpr int grainLayer = 8;
constexpr float platformTop = 0.2f;

enum class State { Falling, Resting, Parked, ParkedStill };
const char* Name(State state) {
    switch (state) {
    case State::Falling:
        return "falling";
    case State::Resting:
        return "resting";
    case State::Parked:
        return "parked";
    case State::ParkedStill:
        return "parked_still";
    }
    return "";
}

/// The grain paths a world can take; index into `paths`.
struct Path {
    const char* name;
    const char* key;
    bool parkGrains;
    bool integrateFalling;
};
const Path paths[] = {
    {"Bullet bodies", "bullet", false, false}, {"parked only", "parked", true, false}, {"ours", "ours", true, true}};

struct Result {
    double stepMs = 0;
    double bulletMs = 0;
    double ownMs = 0;
    std::size_t asleep = 0;
    std::size_t parked = 0;
    std::size_t airborne = 0;
    std::size_t pairs = 0;
};
std::map<std::tuple<int, int, State>, Result> results;

/// A square carpet of grains on a ground box, a platform under one corner of it and a bar spinning through
/// another.
class Carpet {
public:
    Carpet(int count, State state, const Path& path) : moving(state != State::ParkedStill) {
        // The static entry points (Physics::World) act on the engine named here.
        const Engine::Scope use(engine);
        Physics::World().parkRestingGrains = path.parkGrains;
        Physics::World().integrateFallingGrains = path.integrateFalling;
        Physics::IgnoreLayerCollision(grainLayer, grainLayer);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const float extent = static_cast<float>(side) * spacing;
        const float half = extent * 0.5f;
        Scene& scene = engine.GetScene();
        SceneObject& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>()->SetSize(Vector3(extent + 4, 1, extent + 4));

        // The platform lies under a 2 x 2 patch at one corner; the bar spins through a circle at another.
        platform = &scene.CreateObject("Platform");
        platformHome = Vector3(-half + 1, platformTop - 0.1f, -half + 1);
        platform->GetTransform().SetPosition(platformHome);
        platform->AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.2f, 2));
        platform->AddComponent<Rigidbody>()->SetIsKinematic(true);
        spinner = &scene.CreateObject("Spinner");
        spinner->GetTransform().SetPosition(Vector3(half - 1.5f, 0.1f, half - 1.5f));
        spinner->AddComponent<BoxCollider>()->SetSize(Vector3(3, 0.2f, 0.1f));
        spinner->AddComponent<Rigidbody>()->SetIsKinematic(true);

        const float lift = state == State::Falling ? 3.0f : 0.0f;
        grains.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const float x = -half + (static_cast<float>(i % side) + 0.5f) * spacing;
            const float z = -half + (static_cast<float>(i / side) + 0.5f) * spacing;
            const bool onPlatform = std::fabs(x - platformHome.x) < 0.95f && std::fabs(z - platformHome.z) < 0.95f;
            SceneObject& grain = scene.CreateObject("Grain");
            grain.SetLayer(grainLayer);
            grain.GetTransform().SetPosition(Vector3(x, (onPlatform ? platformTop : 0.0f) + radius + lift, z));
            if (onPlatform) {
                grain.GetTransform().SetParent(&platform->GetTransform());
            }
            auto* body = grain.AddComponent<Rigidbody>();
            body->SetMass(0.01f);
            body->SetDrag(0.5f);
            body->SetAngularDrag(2);
            if (state == State::Resting) {
                body->SetSleepThreshold(0);
            }
            auto* sphere = grain.AddComponent<SphereCollider>();
            sphere->SetRadius(radius);
            sphere->SetFriction(0.9f);
            grains.push_back(body);
        }
        if (state == State::Falling) {
            Step();
            return;
        }
        // Touching first, then asleep as if they had lain still for long enough.
        Step();
        Step();
        if (state == State::Parked || state == State::ParkedStill) {
            for (Rigidbody* body : grains) {
                body->Sleep();
            }
        }
        if (state == State::ParkedStill) {
            // Held still, the platform and the bar fall asleep as well (Bullet would let them after two
            // seconds), and stop waking what rests on them.
            platform->GetComponent<Rigidbody>()->Sleep();
            spinner->GetComponent<Rigidbody>()->Sleep();
        }
        Step();
        Step();
    }

    /// Moves the platform and the bar, then runs one frame of one fixed step.
    void Step() {
        if (!moving) {
            engine.RunFrame(engine.FixedDeltaTime());
            return;
        }
        ++frame;
        const float t = static_cast<float>(frame) * engine.FixedDeltaTime();
        platform->GetTransform().SetPosition(platformHome + Vector3(0.3f * std::sin(t), 0, 0));
        spinner->GetTransform().SetRotation(Quaternion::Euler(0, 90 * t, 0));
        engine.RunFrame(engine.FixedDeltaTime());
    }

    Engine engine;
    std::vector<Rigidbody*> grains;
    SceneObject* platform = nullptr;
    SceneObject* spinner = nullptr;
    Vector3 platformHome;
    int frame = 0;
    /// Whether the platform and the bar move; held still, every grain ends up parked.
    bool moving;
};

void BM_Grains(benchmark::State& state, int pathIndex, State setting) {
    const int count = static_cast<int>(state.range(0));
    Carpet carpet(count, setting, paths[pathIndex]);
    const Engine::Scope use(carpet.engine);
    PhysicsWorld& world = Physics::World();
    Result result;
    int steps = 0;
    for (auto _ : state) {
        carpet.Step();
        const PhysicsWorld::StepProfile& p = world.LastStep();
        result.stepMs += p.TotalSeconds() * 1e3;
        result.bulletMs += p.simulateSeconds * 1e3;
        result.ownMs += p.OwnSeconds() * 1e3;
        ++steps;
    }
    result.stepMs /= steps;
    result.bulletMs /= steps;
    result.ownMs /= steps;
    result.asleep = world.SleepingBodyCount();
    result.parked = world.ParkedBodyCount();
    result.airborne = world.AirborneBodyCount();
    result.pairs = world.BroadphasePairCount();
    state.counters["step_ms"] = result.stepMs;
    state.counters["bullet_ms"] = result.bulletMs;
    state.counters["ours_ms"] = result.ownMs;
    state.counters["asleep"] = static_cast<double>(result.asleep);
    state.counters["parked"] = static_cast<double>(result.parked);
    state.counters["airborne"] = static_cast<double>(result.airborne);
    state.counters["broadphase_pairs"] = static_cast<double>(result.pairs);
    results[{pathIndex, count, setting}] = result;
}

const int counts[] = {1000, 5000, 20000, 50000, 100000};

void Register() {
    for (int p = 0; p < static_cast<int>(std::size(paths)); ++p) {
        for (const State s : {State::Falling, State::Resting, State::Parked, State::ParkedStill}) {
            const std::string name = std::string("grains/") + paths[p].key + "/" + Name(s);
            auto* b = benchmark::RegisterBenchmark(name.c_str(), BM_Grains, p, s);
            for (const int n : counts) {
                b->Arg(n);
            }
            // Falling grains must not land while measured: 10 steps from 3 units up.
            b->Iterations(10)->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    using namespace powder;
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nOne physics step (fixed step 0.02 s), ms; a platform carries some grains and a bar sweeps others.\n"
                "Bullet bodies: every grain a Bullet body; parked only: grains at rest leave Bullet's world;\n"
                "ours: that, and grains in free fall are moved by the world itself.\n");
    std::printf("%-13s %8s", "state", "grains");
    for (const Path& path : paths) {
        std::printf(" %14s", path.name);
    }
    std::printf(" %14s %9s\n", "Bullet / ours", "airborne");
    const int ours = static_cast<int>(std::size(paths)) - 1;
    for (const State s : {State::Falling, State::Resting, State::Parked, State::ParkedStill}) {
        for (const int n : counts) {
            const auto at = [&](int p) -> const Result* {
                auto it = results.find({p, n, s});
                return it != results.end() ? &it->second : nullptr;
            };
            if (at(0) == nullptr && at(ours) == nullptr) {
                continue;
            }
            const auto ms = [](const Result* r) { return r != nullptr ? r->stepMs : NAN; };
            std::printf("%-13s %8d", Name(s), n);
            for (int p = 0; p <= ours; ++p) {
                std::printf(" %14.3f", ms(at(p)));
            }
            std::printf(" %14.1f %9zu\n", ms(at(0)) / ms(at(ours)), at(ours) != nullptr ? at(ours)->airborne : 0);
        }
    }
    return 0;
}
