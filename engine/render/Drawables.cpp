#include "engine/render/Drawables.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace powder {

namespace {

bool DrawsAsGrain(const MeshRenderer& renderer) {
    return renderer.sharedMaterial().shader == "Grain";
}

} // namespace

Drawables* Drawables::Of(const Scene& scene) {
    if (!scene.IsRunning()) {
        return nullptr;
    }
    return const_cast<Scene&>(scene).Service<Drawables>();
}

Drawables* Drawables::OfObject(const Component& component) {
    return Of(component.GetSceneObject().GetScene());
}

void Drawables::Enable(MeshRenderer& renderer) {
    if (renderer.listed != MeshRenderer::Listed::No) {
        return;
    }
    if (DrawsAsGrain(renderer)) {
        grains.Add(renderer);
    } else {
        AddMesh(renderer);
    }
}

void Drawables::AddMesh(MeshRenderer& renderer) {
    renderer.listed = MeshRenderer::Listed::AsMesh;
    renderer.listIndex = static_cast<std::int32_t>(meshes.size());
    meshes.push_back(&renderer);
}

void Drawables::Disable(MeshRenderer& renderer) {
    if (renderer.listed == MeshRenderer::Listed::AsGrain) {
        grains.Remove(renderer);
    } else if (renderer.listed == MeshRenderer::Listed::AsMesh) {
        meshes[static_cast<std::size_t>(renderer.listIndex)] = nullptr;
        ++meshHoles;
        renderer.listed = MeshRenderer::Listed::No;
        renderer.listIndex = -1;
    }
}

void Drawables::Refresh(double now, std::uint64_t marksGeneration) {
    // A mesh whose material has become a grain's moves over; the others keep their order.
    std::size_t out = 0;
    for (MeshRenderer* renderer : meshes) {
        if (renderer == nullptr) {
            continue;
        }
        if (DrawsAsGrain(*renderer)) {
            renderer->listed = MeshRenderer::Listed::No;
            grains.Add(*renderer);
            continue;
        }
        renderer->listIndex = static_cast<std::int32_t>(out);
        meshes[out++] = renderer;
    }
    meshes.resize(out);
    meshHoles = 0;
    leftGrains.clear();
    grains.Prepare(now, marksGeneration, leftGrains);
    for (MeshRenderer* renderer : leftGrains) {
        AddMesh(*renderer);
    }
    cameras.Compact();
    lights.Compact();
    sprites.Compact();
    texts.Compact();
    particles.Compact();
    models.Compact();
    icons.Compact();
}

} // namespace powder
