#pragma once

#include "engine/render/GrainStore.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace powder {

class Camera;
class Component;
class Light;
class MeshRenderer;
class ModelRenderer;
class ParticleSystem;
class Scene;
class ScreenIcon;
class SpriteRenderer;
class TextMesh;

/// What a running scene draws: its cameras, lights and drawables while they are enabled on active objects, each
/// kind in the order it was enabled, and its grains kept apart in a `GrainStore`. Drawing reads these lists
/// rather than walking the scene, which may hold hundreds of thousands of grains. Each drawable adds itself
/// when enabled and takes itself out when disabled or destroyed.
class Drawables {
public:
    /// A list in the order of enabling; taking one out leaves a hole until the next `Compact`, so that a walk in
    /// progress is never disturbed.
    template <class T>
    class List {
    public:
        void Add(T* item) { items.push_back(item); }
        void Remove(T* item) {
            // The most recently added go first (short-lived effects).
            const auto it = std::find(items.rbegin(), items.rend(), item);
            if (it != items.rend()) {
                *it = nullptr;
                ++holes;
            }
        }
        void Compact() {
            if (holes > 0) {
                std::erase(items, nullptr);
                holes = 0;
            }
        }
        /// May hold nulls (holes) before `Compact`.
        const std::vector<T*>& Items() const { return items; }

    private:
        std::vector<T*> items;
        std::size_t holes = 0;
    };

    Drawables() = default;
    Drawables(const Drawables&) = delete;
    Drawables& operator=(const Drawables&) = delete;

    /// The drawables of `scene`; null for a scene no engine runs (held templates), which draws nothing.
    static Drawables* Of(const Scene& scene);
    /// Adds `item` to (or takes it out of) its kind's list in its scene, if the scene has drawables.
    template <class T>
    static void Enlist(T& item, List<T> Drawables::*list, bool add);

    void Enable(MeshRenderer& renderer);
    void Disable(MeshRenderer& renderer);

    /// Fills the holes, moves mesh renderers between the meshes and the grains as their materials now say, and
    /// brings the grains up to date (`GrainStore::Prepare`) at game time `now`. Drawing calls it once a frame.
    void Refresh(double now, std::uint64_t marksGeneration);

    /// Mesh renderers drawn as meshes, in the order they were enabled.
    const std::vector<MeshRenderer*>& Meshes() const { return meshes; }
    GrainStore& Grains() { return grains; }
    const GrainStore& Grains() const { return grains; }

    List<Camera> cameras;
    List<Light> lights;
    List<SpriteRenderer> sprites;
    List<TextMesh> texts;
    List<ParticleSystem> particles;
    List<ModelRenderer> models;
    List<ScreenIcon> icons;

private:
    static Drawables* OfObject(const Component& component);
    void AddMesh(MeshRenderer& renderer);

    std::vector<MeshRenderer*> meshes;
    std::size_t meshHoles = 0;
    GrainStore grains;
    std::vector<MeshRenderer*> leftGrains;
};

template <class T>
void Drawables::Enlist(T& item, List<T> Drawables::*list, bool add) {
    if (Drawables* drawables = OfObject(item)) {
        if (add) {
            (drawables->*list).Add(&item);
        } else {
            (drawables->*list).Remove(&item);
        }
    }
}

} // namespace powder
