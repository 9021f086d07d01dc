#include "engine/render/SceneRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/DiagnosticsOverlay.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Drawables.h"
#include "engine/render/GlDevice.h"
#include "engine/render/PlayAreaFrame.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace powder {

struct SceneRenderer::State {
    int width = 1;
    int height = 1;
    std::vector<RenderPass*> passes;
    RenderStats stats;
    // Before the GL layer: the built-in meshes are then made while memory is laid out the same on every run, and
    // batches of different meshes, which the draw list orders by the meshes' addresses, keep one order.
    DrawListBuilder builder;
    GlDevice device;
    DrawList list;
    PlayAreaFrame frame;
    DiagnosticsOverlay overlay;

    /// The world as `camera` sees it: cleared first when `first`, drawn over the cameras before it otherwise.
    void DrawCamera(Scene& scene, Camera& camera, bool first, bool debugLines);
};

void SceneRenderer::State::DrawCamera(Scene& scene, Camera& camera, bool first, bool debugLines) {
    camera.pixelWidth = width;
    camera.pixelHeight = height;
    device.BeginCamera(first ? std::optional<Color>(camera.backgroundColor) : std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    builder.Build(scene, camera, device.Textures(), debugLines, list);
    stats.prepareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    device.Draw(list, stats);
}

SceneRenderer::SceneRenderer() : state(std::make_unique<State>()) {}

// Defined here because State is complete only in this place, and unique_ptr needs the full type to
// delete it.
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetTarget(int width, int height, unsigned framebuffer) {
    state->width = std::max(width, 1);
    state->height = std::max(height, 1);
    state->device.SetTarget(state->width, state->height, framebuffer);
}

int SceneRenderer::Width() const {
    return state->width;
}
int SceneRenderer::Height() const {
    return state->height;
}

void SceneRenderer::SetTextRasterizer(TextRasterizer* rasterizer) {
    state->device.Textures().SetTextRasterizer(rasterizer);
}

bool SceneRenderer::DrawsText() const {
    return state->device.Textures().HasTextRasterizer();
}

// A reference to live counters, reset at the start of each RenderScene; a pass reading them sees
// the counts so far.
const RenderStats& SceneRenderer::Stats() const {
    return state->stats;
}

void SceneRenderer::SetAssetsRoot(const std::filesystem::path& root) {
    state->device.Textures().SetAssetsRoot(root);
}

// A pass added twice is drawn twice; RemovePass takes out every entry for it.
void SceneRenderer::AddPass(RenderPass& pass) {
    state->passes.push_back(&pass);
}

void SceneRenderer::RemovePass(RenderPass& pass) {
    std::erase(state->passes, &pass);
}

void SceneRenderer::Begin2D() {
    state->device.Begin2D();
}

void SceneRenderer::End2D() {
    state->device.End2D();
}

void SceneRenderer::DrawQuad2D(Rect rect, Rect uv, unsigned texture, Color color) {
    state->device.DrawQuad2D(rect, uv, texture, color, state->stats);
}

TextureView SceneRenderer::LoadTexture(const std::string& path) {
    return state->device.Textures().File(path);
}

void SceneRenderer::PutTexture(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba) {
    state->device.Textures().Put(name, width, height, rgba);
}

bool SceneRenderer::HasTexture(const std::string& name) const {
    return state->device.Textures().Has(name);
}

TextureView SceneRenderer::White() const {
    return state->device.Textures().White();
}

std::optional<TextureView> SceneRenderer::TextTexture(const std::string& line, int pixelSize) {
    return state->device.Textures().Label(line, pixelSize);
}

void SceneRenderer::Render() {
    SceneHost* host = SceneHost::Active();
    if (host == nullptr) {
        return;
    }
    RenderScene(host->GetScene());
}

void SceneRenderer::RenderScene(Scene& scene) {
    // The settings, debug lines and hooks read while drawing are those of the engine that runs the scene.
    const EngineContext::Scope scope(scene.Context());
    State& s = *state;
    const auto start = std::chrono::steady_clock::now();
    s.device.BeginFrame();
    s.stats = RenderStats{};
    // The scene's own list, not a search of the scene, which may hold hundreds of thousands of grains.
    std::vector<Camera*> cameras;
    if (const Drawables* drawables = Drawables::Of(scene)) {
        for (Camera* camera : drawables->cameras.Items()) {
            if (camera != nullptr) {
                cameras.push_back(camera);
            }
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A hook may destroy or switch off a camera that has not rendered yet.
    std::vector<Ref<Camera>> order(cameras.begin(), cameras.end());
    bool first = true;
    // A hook may destroy the camera after it drew: held by handle.
    Ref<Camera> framed;
    for (const Ref<Camera>& ref : order) {
        Camera* camera = ref.Get();
        if (camera == nullptr || !camera->IsActiveAndEnabled() || camera->IsDestroying()) {
            continue;
        }
        camera->Render([&](Camera& c) { s.DrawCamera(scene, c, first, debugLines); });
        if (first) {
            framed = ref;
        }
        first = false;
    }
    if (first) {
        // No camera: nothing of the world shows, the interface still does.
        s.device.ClearTarget();
    }
    s.frame.Draw(*this, scene, framed.Get());
    // Passes may add or remove passes: walk a copy.
    const std::vector<RenderPass*> passes = s.passes;
    for (RenderPass* pass : passes) {
        pass->Draw(*this, scene);
    }
    s.overlay.Draw(*this, scene);
    s.list.DropEmptyBatches();
    s.device.EndFrame();
    s.stats.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace powder
