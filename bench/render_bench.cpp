// The renderer's CPU cost per frame with 1,000, 10,000 and 100,000 grains, and its draw calls in each case:
// instancing should keep the calls the same whatever the count. Beside it, as a baseline, the bare walk over the
// scene's mesh renderers that any renderer has to make. The GPU's own work (Mesa's software rasteriser here) is
// waited for outside the measured time.
#include "engine/render/Camera.h"
#include "engine/render/HeadlessGl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/SceneRenderer.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>
#include <map>
#include <memory>

namespace powder {
namespace {

struct Figures {
    double renderMs = 0;
    double prepareMs = 0;
    double walkMs = 0;
    int drawCalls = 0;
    int meshDrawCalls = 0;
};
std::map<int, Figures> figures;

/// A field of grains seen from above: spheres with colours of their own (a third of them burning), a ground,
/// a light and a camera.
struct Field {
    HeadlessGl gl;
    Engine engine;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<SceneRenderer> renderer;

    explicit Field(int grains) {
        target = std::make_unique<OffscreenTarget>(270, 480);
        renderer = std::make_unique<SceneRenderer>();
        renderer->SetTarget(target->Width(), target->Height(), target->Framebuffer());
        Camera::CreateTopDown(engine.GetScene(), 20.0f).orthographicSize = 12.0f;
        engine.GetScene().CreateObject("Sun").AddComponent<Light>()->GetTransform().SetEulerAngles({60, 30, 0});
        SceneObject& ground = engine.GetScene().CreateObject("Ground");
        ground.GetTransform().SetLocalScale({20, 1, 20});
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<MeshFilter>()->primitive = "Cube";
        ground.AddComponent<MeshRenderer>()->material().color = Color(0.78f, 0.7f, 0.55f);
        SceneObject& field = engine.GetScene().CreateObject("PowderField");
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(grains))));
        for (int i = 0; i < grains; ++i) {
            SceneObject& grain = engine.GetScene().CreateObject("Powder");
            grain.GetTransform().SetParent(&field.GetTransform());
            const float x = (static_cast<float>(i % side) / side - 0.5f) * 18.0f;
            const float z = (static_cast<float>(i / side) / side - 0.5f) * 18.0f;
            grain.GetTransform().SetLocalPosition({x, 0.05f, z});
            grain.GetTransform().SetLocalScale({0.1f, 0.1f, 0.1f});
            grain.AddComponent<MeshFilter>()->primitive = "Sphere";
            grain.AddComponent<MeshRenderer>()->material().color =
                i % 3 == 0 ? Color(1.0f, 0.48f, 0.1f) : Color(0.29f, 0.25f, 0.21f);
        }
    }
};

void RendererFrame(benchmark::State& state) {
    const int grains = static_cast<int>(state.range(0));
    Field field(grains);
    double total = 0;
    double prepare = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        field.renderer->Render();
        prepare += field.renderer->Stats().prepareSeconds * 1000.0;
        const auto end = std::chrono::steady_clock::now();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
        total += std::chrono::duration<double, std::milli>(end - start).count();
        ++frames;
    }
    Figures& f = figures[grains];
    f.renderMs = total / frames;
    f.prepareMs = prepare / frames;
    f.drawCalls = field.renderer->Stats().drawCalls;
    f.meshDrawCalls = field.renderer->Stats().meshDrawCalls;
    state.counters["draw_calls"] = f.drawCalls;
}

void SceneWalk(benchmark::State& state) {
    const int grains = static_cast<int>(state.range(0));
    Field field(grains);
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t found = 0;
        for (MeshRenderer* r : field.engine.FindObjectsOfType<MeshRenderer>()) {
            found += r->GetSceneObject().GetComponent<MeshFilter>() != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
        const auto end = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::milli>(end - start).count();
        ++frames;
    }
    figures[grains].walkMs = total / frames;
}

BENCHMARK(RendererFrame)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SceneWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    powder::RegisterAllTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // "renderer" is the renderer's own work (scene walk, instance data, sorting); "with submission" adds the GL
    // calls, where Mesa's software rasteriser also does its vertex work on this thread.
    std::printf("\n%10s  %14s  %22s  %22s  %10s  %15s\n", "grains", "renderer (ms)", "with submission (ms)",
                "baseline: walk (ms)", "draw calls", "of them meshes");
    for (const auto& [grains, f] : powder::figures) {
        std::printf("%10d  %14.3f  %22.3f  %22.3f  %10d  %15d\n", grains, f.prepareMs, f.renderMs, f.walkMs,
                    f.drawCalls, f.meshDrawCalls);
    }
    benchmark::Shutdown();
    return 0;
}
