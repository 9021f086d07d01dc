// The powder simulation's costs: sampling, neighbour search against a linear scan and a k-d tree, and burning.
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "powder/PoissonDiscSampling.h"
#include "powder/Powder.h"
#include "powder/PowderController.h"
#include "routines/CoroutineUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <nanoflann.hpp>
#include <string>
#include <vector>

namespace powder {
namespace {

// Times point sampling, three ways of finding the grains near a point, and the burning of large
// powder fields. The search benchmarks share one lazily built SearchWorld, so the field, the
// linear scan and the k-d tree answer the same queries over the same positions. The burning
// benchmarks build a new BurnWorld for each iteration, since a burn uses the grains up, and keep
// its setup and teardown out of the timing. FigureReporter collects each benchmark's time in the
// figures map and, once all have run, prints the search methods side by side.
std::map<std::string, double> figures;

// --- Sampling ----------------------------------------------------------------------------------------------

void BM_SampleDetonatorDisc(benchmark::State& state) {
    std::size_t points = 0;
    for (auto _ : state) {
        // Seeding inside the loop makes every iteration draw the same random sequence and do the
        // same work. The item count below depends on it, because it multiplies the last point
        // count by the number of iterations.
        Random::InitState(666);
        points = PoissonDiscSampling::GeneratePointsCircle(0.01f, 1, 30).size();
    }
    state.counters["points"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(points));
}
BENCHMARK(BM_SampleDetonatorDisc)->Unit(benchmark::kMillisecond);

void BM_SampleRectangle(benchmark::State& state) {
    std::size_t points = 0;
    for (auto _ : state) {
        Random::InitState(666);
        points = PoissonDiscSampling::GeneratePointsQ(1, Vector2(100, 100), 30).size();
    }
    state.counters["points"] = static_cast<double>(points);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(points));
}
BENCHMARK(BM_SampleRectangle)->Unit(benchmark::kMillisecond);

// --- Neighbour search --------------------------------------------------------------------------------------

constexpr int side = 316; // 316 x 316 grains, about 100,000, 0.1 apart
constexpr float spacing = 0.1f;
// Three grain spacings, so a search circle covers about 28 grains (pi times 3 squared).
constexpr float reach = 0.3f;

/// A field of about 100,000 bodiless grains 0.1 apart on chunks of 1, and the query points to search from.
struct SearchWorld {
    Engine engine;
    // The controller is given a pointer to this member, so the world has to stay at one address
    // while the field is in use.
    PowderSpaceSettings settings;
    PowderController* field = nullptr;
    std::vector<Vector3> grains;
    std::vector<Vector3> queries;

    SearchWorld() {
        // Half the grain spacing, so neighbouring grid points lie further apart than this minimum.
        settings.minPowderSpawnDistance = 0.05f;
        SceneObject& grainTemplate = engine.Templates().CreateObject("Grain");
        Powder* grain = grainTemplate.AddComponent<Powder>();
        SceneObject& fieldObject = engine.GetScene().CreateObject("Field");
        // The object stays inactive until the controller has its sizes, settings and prefab, so
        // that activation finds them complete.
        fieldObject.SetActive(false);
        field = fieldObject.AddComponent<PowderController>();
        // 316 grains at 0.1 take 31.6 units, rounded up to 32 chunks of size 1; the offset below
        // is half of that, 16.
        const int chunks = static_cast<int>(std::ceil(side * spacing));
        field->powderChunksCount = Vector2Int(chunks, chunks);
        field->powderChunkSize = 1;
        field->powderFieldOffset = Vector2(chunks / 2.0f, chunks / 2.0f);
        field->spaceSettings = &settings;
        field->powderPrefab = grain;
        fieldObject.SetActive(true);
        field->SetCanSpawn(true);
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j) {
                const Vector3 p(0.05f + spacing * static_cast<float>(i), 0, 0.05f + spacing * static_cast<float>(j));
                field->SpawnPowderInPoint(p, 0);
                // The same positions are kept in a plain list, which the linear scan and the k-d
                // tree search in place of the field.
                grains.push_back(p);
            }
        }
        Random::InitState(1);
        // Queries keep 0.5 away from the field's edges, more than the reach of 0.3, so no search
        // circle runs over the border and finds fewer grains for that reason. The fixed seed gives
        // the same 4096 points in every run.
        for (int i = 0; i < 4096; ++i) {
            queries.emplace_back(Random::Range(0.5f, side * spacing - 0.5f), 0,
                                 Random::Range(0.5f, side * spacing - 0.5f));
        }
    }
};

// Built on the first call and kept until the program exits. Each search benchmark calls it before
// its timed loop, so the cost of spawning about 100,000 grains is never measured.
SearchWorld& World() {
    static SearchWorld world;
    return world;
}

void BM_FindNeighbors(benchmark::State& state) {
    SearchWorld& w = World();
    std::vector<Powder*> found;
    std::size_t i = 0;
    std::size_t total = 0;
    for (auto _ : state) {
        // The index wraps round the query list, so any number of iterations works and successive
        // searches fall in different places. The vector is reused to spare an allocation per
        // query.
        w.field->FindNeighbors(w.queries[i++ % w.queries.size()], reach, false, found);
        total += found.size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindNeighbors);

void BM_LinearScan(benchmark::State& state) {
    SearchWorld& w = World();
    std::vector<std::size_t> found;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3 q = w.queries[i++ % w.queries.size()];
        found.clear();
        for (std::size_t g = 0; g < w.grains.size(); ++g) {
            const float dx = w.grains[g].x - q.x;
            const float dz = w.grains[g].z - q.z;
            // Compares squared distances, which needs no square root, and ignores y because the
            // grains lie in a plane. A grain exactly at the reach counts as found.
            if (dx * dx + dz * dz <= reach * reach) {
                found.push_back(g);
            }
        }
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinearScan);

// Shows the grain list to nanoflann as a two-dimensional point set, with x as dimension 0 and z as
// dimension 1. It only points to the list, which must outlive it.
struct PlanarCloud {
    const std::vector<Vector3>* points;
    std::size_t kdtree_get_point_count() const { return points->size(); }
    float kdtree_get_pt(std::size_t i, std::size_t dim) const { return dim == 0 ? (*points)[i].x : (*points)[i].z; }
    template <class Box>
    bool kdtree_get_bbox(Box&) const {
        // Returning false tells nanoflann to work out the bounding box from the points itself.
        return false;
    }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, PlanarCloud>, PlanarCloud, 2>;

void BM_KdTree(benchmark::State& state) {
    SearchWorld& w = World();
    PlanarCloud cloud{&w.grains};
    // The tree keeps a reference to the cloud, so the cloud is declared first and outlives it.
    // Building happens before the loop: only queries are timed.
    KdTree tree(2, cloud, nanoflann::KDTreeSingleIndexAdaptorParams(10));
    tree.buildIndex();
    std::vector<std::pair<unsigned int, float>> found;
    std::size_t i = 0;
    for (auto _ : state) {
        const Vector3 q = w.queries[i++ % w.queries.size()];
        const float at[2] = {q.x, q.z};
        found.clear();
        // With this L2 metric nanoflann measures squared distances, so the radius is squared too:
        // 0.09 for a reach of 0.3. The last argument turns off sorting of the matches, work that
        // the other two searches are not asked for either.
        tree.radiusSearch(at, reach * reach, found, nanoflann::SearchParams(32, 0, false));
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KdTree);

// --- Burning -----------------------------------------------------------------------------------------------

/// A line of `count` bodiless grains 0.1 apart, on a field long enough for it.
struct BurnWorld {
    Engine engine;
    PowderSpaceSettings settings;
    PowderController* field = nullptr;

    // Columns run along x and rows along z. One chunk is added on each axis beyond the rounded-up
    // size: 100 rows by 1000 columns measure 10 by 100 units and get 11 by 101 chunks.
    BurnWorld(int rows, int columns) {
        // This setting is shared by the whole process, not held by the world. It must be on before
        // any grain is lit, so that tweens advance with the fixed step.
        CoroutineUtils::useFixedUpdate = true;
        settings.minPowderSpawnDistance = 0.05f;
        SceneObject& grainTemplate = engine.Templates().CreateObject("Grain");
        Powder* grain = grainTemplate.AddComponent<Powder>();
        SceneObject& fieldObject = engine.GetScene().CreateObject("Field");
        fieldObject.SetActive(false);
        field = fieldObject.AddComponent<PowderController>();
        const float width = static_cast<float>(columns) * spacing;
        const float depth = static_cast<float>(rows) * spacing;
        field->powderChunksCount =
            Vector2Int(static_cast<int>(std::ceil(width)) + 1, static_cast<int>(std::ceil(depth)) + 1);
        field->powderChunkSize = 1;
        field->powderFieldOffset = Vector2(static_cast<float>(field->powderChunksCount.x) / 2,
                                           static_cast<float>(field->powderChunksCount.y) / 2);
        field->spaceSettings = &settings;
        field->powderPrefab = grain;
        fieldObject.SetActive(true);
        field->SetCanSpawn(true);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                field->SpawnPowderInPoint(
                    Vector3(0.05f + spacing * static_cast<float>(c), 0, 0.05f + spacing * static_cast<float>(r)), 0);
            }
        }
    }
    // Counts the field's children at each call, so it falls as burnt grains are destroyed; both
    // burn loops use it to know when to stop.
    std::size_t Grains() const { return static_cast<std::size_t>(field->GetTransform().ChildCount()); }
};

void BM_StepWhile10000Burn(benchmark::State& state) {
    long long steps = 0;
    double seconds = 0;
    std::size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<BurnWorld>(100, 100);
        // Light every grain at once: the steps then carry 10,000 burns, up to and including every grain's
        // destruction at the end of its burn.
        for (Transform* child : world->field->GetTransform().Children()) {
            child->GetSceneObject().GetComponent<Powder>()->BlowUp();
        }
        // The first frame after lighting is run with the timer paused, so it is in neither the
        // time nor the step count.
        world->engine.RunFrame(0.02f);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // Ends when the last grain is gone, or after 200 frames, 4 s of simulated time. If the
        // limit comes first, the remaining grains show up in the grains_left counter.
        for (int i = 0; i < 200 && world->Grains() > 0; ++i) {
            world->engine.RunFrame(0.02f);
            ++steps;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        left += world->Grains();
        state.PauseTiming();
        // The world is destroyed while the timer is paused; leaving it to the end of the scope
        // would put the teardown into the measured time.
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(steps);
    state.counters["per_step_us"] = seconds / static_cast<double>(steps) * 1e6;
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    // Every grain burned out and went within the measured steps.
    state.counters["grains_left"] = static_cast<double>(left);
}
BENCHMARK(BM_StepWhile10000Burn)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Burn100000Trail(benchmark::State& state) {
    double simulated = 0;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<BurnWorld>(100, 1000);
        // The circle is centred on the corner grain and its radius is half the spacing, so it
        // holds that grain alone. The other 99,999 have to catch fire from the trail.
        world->field->BlowUpRange(Vector3(0.05f, 0, 0.05f), 0.05f);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        // The frame limit, 20,000 s of simulated time, ends the loop if the fire dies out before
        // it has reached every grain.
        while (world->Grains() > 0 && frames < 1000000) {
            world->engine.RunFrame(0.02f);
            ++frames;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += frames * 0.02;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    // Above 1 the burn runs faster than real time: 60 simulated seconds computed in 20 give 3.
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
    figures["burn"] = simulated / wall;
}
BENCHMARK(BM_Burn100000Trail)->Unit(benchmark::kMillisecond)->Iterations(1);

class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The time is in the unit each benchmark was registered with. The searches set none
            // and so report nanoseconds, which the 1e9 in Finalize relies on. Options such as
            // Iterations add a suffix to the name, so giving one to a search would change the key
            // looked up there.
            figures[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double field = figures["BM_FindNeighbors"];
        const double scan = figures["BM_LinearScan"];
        const double tree = figures["BM_KdTree"];
        // A search that was filtered out reads as 0 from the map, and the comparison is then
        // skipped instead of dividing by it. With 500 ns for the field and 100,000 ns for the
        // scan, it prints 2,000,000 against 10,000 queries/s, a factor of 200.
        if (field > 0 && scan > 0 && tree > 0) {
            std::printf("FindNeighbors: %.0f queries/s; linear scan %.0f queries/s (field is %.0fx the scan); "
                        "k-d tree %.0f queries/s (field is %.2fx the tree)\n",
                        1e9 / field, 1e9 / scan, scan / field, 1e9 / tree, tree / field);
        }
    }
};

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    powder::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
