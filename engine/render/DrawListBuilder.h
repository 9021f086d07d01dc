#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace powder {

class Camera;
class Drawables;
class Light;
class MeshRenderer;
class Scene;
class SpriteRenderer;
class TextMesh;
class TextureSource;

/// Gathers what a camera draws of a scene into a draw list, without GL, so that what is drawn is known (and
/// tested) apart from how.
///
/// What is drawn comes from the scene's `Drawables`, each kind in the order it was enabled, never from a walk
/// over the scene: mesh renderers and the parts of model renderers with a mesh that has triangles and a colour
/// not wholly transparent go into batches by mesh, texture, translucency (alpha below `opaqueAlpha`), shading
/// and mirroring, whatever their colours, texture offsets and scales; sprites (by sorting order) and world
/// labels go into translucent unlit quads; particles face the camera; everything translucent is ordered far to
/// near; parts that cast shadows add flattened copies when the render settings ask for shadows; the grains come
/// from the scene's `GrainStore`, brought up to date; the first enabled directional light lights lit batches.
class DrawListBuilder {
public:
    /// A colour with less alpha than this is translucent.
    static constexpr float opaqueAlpha = 0.999f;
    /// Spheres no larger than this many pixels across are drawn with `CoarseSphere`: at the size of a grain the
    /// full sphere spends many triangles on every pixel, and the picture is the same.
    static constexpr float coarseSpherePixels = 24.0f;

    /// Makes the built-in meshes, unless something has already, and the coarse sphere.
    DrawListBuilder();

    /// Replaces `list` with what `camera` sees of `scene`, adding the lines of `DebugDraw` when `debugLines` is
    /// set. The camera's pixel size should be the target's: it sets the aspect and the size things show at.
    void Build(const Scene& scene, const Camera& camera, TextureSource& textures, bool debugLines, DrawList& list);

    /// A sphere of diameter 1 with few faces, wound as the built-in meshes are (clockwise seen from outside).
    const Mesh& CoarseSphere() const { return coarseSphere; }

private:
    /// One instance of `source` drawn with `material`, with its shadow when it casts one.
    void AddInstance(TextureSource& textures, DrawList& list, const Mesh& source, const Material& material,
                     Vector3 position, const Quaternion& rotation, Vector3 scale, bool castsShadow);
    /// Whether shadows are drawn for this camera, and the flattening along the light they are drawn with.
    void PrepareShadows(DrawList& list);
    void CollectMeshes(TextureSource& textures, DrawList& list);
    void CollectModels(TextureSource& textures, DrawList& list);
    void CollectSprites(TextureSource& textures, DrawList& list);
    void CollectWorldText(TextureSource& textures, DrawList& list);
    void CollectParticles(TextureSource& textures, DrawList& list);
    void CollectLines(DrawList& list);
    void CollectLighting(DrawList& list) const;
    /// Sorts translucent batches' instances far to near, picks the mesh each batch draws, and orders everything
    /// translucent.
    void Finish(DrawList& list);
    void OrderTranslucent(DrawList& list);

    /// One translucent instance or particle: its depth, where it comes from (`sources`) and its index there.
    struct TranslucentItem {
        float depth;
        std::uint32_t source;
        std::uint32_t index;
    };
    struct Source {
        const DrawList::BatchKey* key;
        const DrawList::MeshBatch* batch;
        unsigned texture;
        bool additive;
    };

    const Mesh* sphere = nullptr;
    Mesh coarseSphere;
    /// The built-in meshes, which never change.
    std::vector<const Mesh*> primitives;
    Drawables* drawables = nullptr;
    std::vector<const SpriteRenderer*> spriteScratch;
    DrawList::BatchKey lastKey;
    DrawList::MeshBatch* lastBatch = nullptr;
    bool shadowing = false;
    Mat4 shadowProjection;
    /// Pixels per world unit at distance 1 (perspective) or anywhere (orthographic) for the camera drawing.
    float pixelsPerUnit = 1.0f;
    bool orthographic = true;
    Mat4 view;
    std::vector<ParticleSystem::Particle> particleScratch;
    /// By texture and whether they add light rather than cover.
    std::map<std::pair<unsigned, bool>, std::vector<std::pair<float, DrawList::ParticleInstance>>> particleBatches;
    std::vector<std::size_t> orderScratch;
    std::vector<DrawList::MeshInstance> sortScratch;
    std::vector<float> depthScratch;
    /// The depth of each particle of the list, in its order.
    std::vector<float> particleDepths;
    std::vector<TranslucentItem> translucentItems;
    std::vector<Source> sources;
    std::uint32_t lastSource = 0;
};

} // namespace powder
