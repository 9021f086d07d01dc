// A frame of a real level while the player draws and the trail burns: the bundled field scene made into a
// benchmark level with a field of 30 x 30 units, trails of 1,000 to 50,000 grains laid along a generated path
// one disc per frame (as a finger drawing at 60 frames a second would), then lit at the start. Per frame: the
// physics steps, everything else (the burn, game logic and routines, which run interleaved in the frame) and
// the whole, in milliseconds and as a share of a 16.7 ms frame.
#include "app/AllTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Engine.h"
#include "powder/PowderController.h"
#include "routines/CoroutineUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace powder {
namespace {

constexpr float frame = 1.0f / 60.0f;
constexpr double budgetMs = 1000.0 / 60.0;

/// Adds up the physics steps of a frame: it runs after the physics world in each fixed step.
class PhysicsProbe final : public EngineSystem {
public:
    explicit PhysicsProbe(PhysicsWorld& world) : world(world) {}
    void FixedStep(float) override { seconds += world.LastStep().TotalSeconds(); }
    PhysicsWorld& world;
    double seconds = 0;
};

/// The bundled assets with one more scene: the field scene on a 32 x 32 ground with 30 x 30 chunks.
std::filesystem::path BenchAssets() {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "powder-game-bench-assets";
    std::filesystem::remove_all(root);
    std::filesystem::copy(POWDER_ASSETS_DIR, root, std::filesystem::copy_options::recursive);
    std::ifstream in(root / "scenes/field.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const auto swap = [&scene](const std::string& from, const std::string& to) {
        const std::size_t at = scene.find(from);
        if (at == std::string::npos) {
            std::fprintf(stderr, "game_bench: scenes/field.json no longer holds %s\n", from.c_str());
            std::exit(1);
        }
        scene.replace(at, from.size(), to);
    };
    swap("\"size\": [12, 1, 12]", "\"size\": [32, 1, 32]");
    swap("\"powderChunksCount\": [10, 10]", "\"powderChunksCount\": [30, 30]");
    std::ofstream(root / "scenes/bench_field.json") << scene;
    return root;
}

struct Phase {
    double physicsMs = 0;
    double otherMs = 0;
    int frames = 0;
};
struct Figures {
    Phase drawing;
    Phase burning;
    std::size_t grains = 0;
    std::size_t burned = 0;
};
std::map<int, Figures> figures;

void BM_GameFrames(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    static const std::filesystem::path assets = BenchAssets();
    for (auto _ : state) {
        Engine engine;
        engine.SetAssetsRoot(assets);
        RegisterAllTypes();
        CoroutineUtils::useFixedUpdate = true;
        auto loaded = engine.Assets().LoadScene("scenes/bench_field.json");
        if (!loaded) {
            state.SkipWithError(loaded.Error().Message().c_str());
            return;
        }
        auto* field = engine.FindObjectOfType<PowderController>();
        Random::InitState(666);
        field->SetCanSpawn(true);
        PhysicsProbe probe(Physics::World());
        engine.AddSystem(probe);
        const auto run = [&](Phase& phase) {
            probe.seconds = 0;
            const auto start = std::chrono::steady_clock::now();
            engine.RunFrame(frame);
            const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            phase.physicsMs += probe.seconds * 1e3;
            phase.otherMs += (total - probe.seconds) * 1e3;
            ++phase.frames;
        };
        Figures result;
        // A serpentine over the field, rows 1.2 apart, 0.3 further each frame.
        float along = 0;
        Vector3 start;
        bool first = true;
        while (static_cast<int>(field->GetTransform().ChildCount()) < target && result.drawing.frames < 20000) {
            const float span = 26;
            const int row = static_cast<int>(along / span);
            const float x = std::fmod(along, span);
            const Vector3 at(row % 2 == 0 ? -13 + x : 13 - x, 0, -13 + 1.2f * static_cast<float>(row));
            if (first) {
                start = at;
                first = false;
            }
            field->SpawnRangePowderInPoint(at);
            along += 0.3f;
            run(result.drawing);
        }
        result.grains = field->GetTransform().ChildCount();
        // Let the last grains land, then light the trail where it began.
        for (int i = 0; i < 60; ++i) {
            engine.RunFrame(frame);
        }
        field->BlowUpRange(start, 1);
        for (int i = 0; i < 600 && field->GetTransform().ChildCount() > 0; ++i) {
            run(result.burning);
        }
        result.burned = result.grains - field->GetTransform().ChildCount();
        CoroutineUtils::useFixedUpdate = false;
        figures[target] = result;
        const auto perFrame = [](const Phase& p) { return (p.physicsMs + p.otherMs) / std::max(p.frames, 1); };
        state.counters["drawing_ms_per_frame"] = perFrame(result.drawing);
        state.counters["burning_ms_per_frame"] = perFrame(result.burning);
        state.counters["grains"] = static_cast<double>(result.grains);
        state.counters["burned"] = static_cast<double>(result.burned);
    }
}
BENCHMARK(BM_GameFrames)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

void Print(const char* what, int target, const Figures& f, const Phase& p) {
    const double n = std::max(p.frames, 1);
    const double physics = p.physicsMs / n;
    const double other = p.otherMs / n;
    std::printf("%-8s %6d grains (%6zu laid): %4d frames; physics %7.3f ms (%5.1f%%), burn, logic, routines and the "
                "rest %7.3f ms (%5.1f%%), frame %7.3f ms (%5.1f%% of 16.7 ms)\n",
                what, target, f.grains, p.frames, physics, physics / budgetMs * 100, other, other / budgetMs * 100,
                physics + other, (physics + other) / budgetMs * 100);
}

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nThe field scene as a 30 x 30 benchmark level, frames of 1/60 s, averages per frame:\n");
    for (const auto& [target, f] : powder::figures) {
        powder::Print("drawing", target, f, f.drawing);
        powder::Print("burning", target, f, f.burning);
        std::printf("         %zu of the %zu grains burned and went in the %d burning frames\n", f.burned, f.grains,
                    f.burning.frames);
    }
    return 0;
}
