// The renderer's cost per frame with 1,000, 10,000 and 100,000 grains, and its draw calls in each case:
// instancing should keep the calls the same whatever the count. Two fields: one at rest (a third of its grains
// in burning colours that stay put), one burning (a tenth of its grains change colour and size every frame, as
// burning grains do). Each prints three figures: the renderer's own CPU work (gathering what is drawn and the
// data it uploads), the frame on this thread with the GL calls (where Mesa's software rasteriser also does its
// vertex work), and the frame until the GPU has finished (the software rasteriser is the floor a test machine
// has). Beside it, as a baseline, the bare walk over the scene's mesh renderers that a renderer walking the
// scene has to make.
#include "engine/assets/AssetDatabase.h"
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

#include <chrono>
#include <cmath>
#include <cstdio>
#include <epoxy/gl.h>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace powder {
namespace {

struct Figures {
    double prepareMs = 0;
    double submitMs = 0;
    double finishedMs = 0;
    double walkMs = 0;
    int drawCalls = 0;
    int meshDrawCalls = 0;
};
/// By (burning, grains).
std::map<std::pair<bool, int>, Figures> figures;

/// A field of grains seen from above, drawn as the game's grain template draws them (its material), with a
/// ground, a light and a camera at the phone's size.
struct Field {
    HeadlessGl gl;
    Engine engine;
    Engine::Scope use{engine};
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<SceneRenderer> renderer;
    std::vector<MeshRenderer*> burning;
    std::shared_ptr<Material> grainMaterial;

    Field(int grains, bool burn) {
        target = std::make_unique<OffscreenTarget>(540, 960);
        renderer = std::make_unique<SceneRenderer>();
        renderer->SetTarget(target->Width(), target->Height(), target->Framebuffer());
        Camera::CreateTopDown(engine.GetScene(), 20.0f).orthographicSize = 12.0f;
        engine.GetScene().CreateObject("Sun").AddComponent<Light>()->GetTransform().SetEulerAngles({60, 30, 0});
        SceneObject& ground = engine.GetScene().CreateObject("Ground");
        ground.GetTransform().SetLocalScale({20, 1, 20});
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<MeshFilter>()->primitive = "Cube";
        ground.AddComponent<MeshRenderer>()->material().color = Color(0.78f, 0.7f, 0.55f);
        // The grain template's own material, shared by every grain that is not burning.
        auto grainTemplate = engine.Assets().LoadTemplate("powder/grain.json");
        if (grainTemplate) {
            grainMaterial = (*grainTemplate)->GetComponent<MeshRenderer>()->Slot().Shared();
        } else {
            grainMaterial = std::make_shared<Material>();
        }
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
            MeshRenderer& r = *grain.AddComponent<MeshRenderer>();
            r.SetSharedMaterial(grainMaterial);
            if (burn ? i % 10 == 0 : i % 3 == 0) {
                r.material().color = Color(1.0f, 0.48f, 0.1f);
                burning.push_back(&r);
            }
        }
    }

    /// What burning grains do between two frames: a new colour and size.
    void Burn(int frame) {
        const float t = static_cast<float>(frame % 15) / 15.0f;
        const Color hot = Color::Lerp(grainMaterial->color, Color(1.0f, 0.48f, 0.1f), t);
        for (MeshRenderer* r : burning) {
            r->material().color = hot;
            r->GetTransform().SetLocalScale(Vector3::one() * (0.1f + 0.06f * t));
        }
    }
};

void Frame(benchmark::State& state, bool burn) {
    const int grains = static_cast<int>(state.range(0));
    Field field(grains, burn);
    Scene& scene = field.engine.GetScene();
    // The first frame uploads everything; the figures are those of the frames after it.
    field.renderer->RenderScene(scene);
    glFinish();
    double prepare = 0;
    double submit = 0;
    double finished = 0;
    int frames = 0;
    for (auto _ : state) {
        if (burn) {
            state.PauseTiming();
            field.Burn(frames);
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        field.renderer->RenderScene(scene);
        const auto submitted = std::chrono::steady_clock::now();
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        prepare += field.renderer->Stats().prepareSeconds * 1000.0;
        submit += std::chrono::duration<double, std::milli>(submitted - start).count();
        finished += std::chrono::duration<double, std::milli>(end - start).count();
        ++frames;
    }
    Figures& f = figures[{burn, grains}];
    f.prepareMs = prepare / frames;
    f.submitMs = submit / frames;
    f.finishedMs = finished / frames;
    f.drawCalls = field.renderer->Stats().drawCalls;
    f.meshDrawCalls = field.renderer->Stats().meshDrawCalls;
    state.counters["draw_calls"] = f.drawCalls;
}

void RendererFrameAtRest(benchmark::State& state) {
    Frame(state, false);
}

void RendererFrameBurning(benchmark::State& state) {
    Frame(state, true);
}

void SceneWalk(benchmark::State& state) {
    const int grains = static_cast<int>(state.range(0));
    Field field(grains, false);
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
    figures[{false, grains}].walkMs = total / frames;
}

BENCHMARK(RendererFrameAtRest)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RendererFrameBurning)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(SceneWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    powder::RegisterAllTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-8s  %8s  %14s  %16s  %16s  %14s  %10s  %8s\n", "field", "grains", "renderer (ms)", "with GL calls",
                "GPU finished", "baseline: walk", "draw calls", "meshes");
    for (const auto& [key, f] : powder::figures) {
        std::printf("%-8s  %8d  %14.3f  %16.3f  %16.3f  %14.3f  %10d  %8d\n", key.first ? "burning" : "at rest",
                    key.second, f.prepareMs, f.submitMs, f.finishedMs, f.walkMs, f.drawCalls, f.meshDrawCalls);
    }
    benchmark::Shutdown();
    return 0;
}
