#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mat4.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace powder {

class GrainStore;
struct Mesh;

/// What one camera draws in a frame, gathered from the scene without GL (by `DrawListBuilder`) and drawn by the GL
/// layer as it stands: the camera's matrices, the lighting, instanced mesh batches, camera-facing particles, the
/// order in which everything translucent is drawn, and debug lines. Kept from frame to frame so that its storage
/// is reused.
struct DrawList {
    /// When a batch is drawn. Opaque batches first, writing depth; translucent ones after them, blended over what
    /// lies behind, reading depth without writing it, far to near across every translucent batch and particle
    /// (`translucentRuns`).
    enum class Queue : std::uint8_t { Opaque, Translucent };
    /// How a batch's surfaces are shaded. In this order within a queue: unlit before lit.
    enum class Shading : std::uint8_t { Unlit, Lit };

    /// One instance of a mesh batch, laid out as the GL layer uploads it.
    struct MeshInstance {
        /// Translation, rotation and scale (`Mat4::WriteTrs`).
        float model[16];
        /// The material's colour, multiplied with the texture and the vertex colours.
        float color[4];
        /// Texture coordinates are scaled by the first two, then offset by the last two.
        float uvScaleOffset[4];
    };
    static_assert(sizeof(MeshInstance) == 24 * sizeof(float));

    /// What the instances of one instanced call share; batches are drawn in the order of their keys, different
    /// meshes in the order of their addresses.
    struct BatchKey {
        Queue queue = Queue::Opaque;
        Shading shading = Shading::Lit;
        const Mesh* mesh = nullptr;
        /// The texture's handle from the `TextureSource`.
        unsigned texture = 0;
        /// A mirroring scale (an odd number of negative axes) turns the winding round.
        bool mirrored = false;

        bool operator<(const BatchKey& o) const {
            return std::tie(queue, shading, mesh, texture, mirrored) <
                   std::tie(o.queue, o.shading, o.mesh, o.texture, o.mirrored);
        }
        bool operator==(const BatchKey& o) const = default;
    };

    struct MeshBatch {
        /// The mesh drawn: the key's, or a coarser stand-in for spheres that show small.
        const Mesh* mesh = nullptr;
        /// Whether `mesh` is built in and never changes, so that it is uploaded once and never checked for edits.
        bool fixedMesh = false;
        std::vector<MeshInstance> instances;
        /// Translucent batches only: each instance's distance along the camera's forward, the order they are
        /// sorted by (sprites add their sorting order to it).
        std::vector<float> depths;
        /// How large the largest instance of a sphere batch shows on the target, in pixels.
        float largestPixels = 0.0f;
        /// Where this batch's instances start among all batches' instances, in the order of the batches' keys:
        /// the GL layer uploads them in one buffer.
        std::size_t firstInstance = 0;
    };

    struct ParticleInstance {
        /// World position, then size in world units.
        float positionSize[4];
        float color[4];
    };
    /// Consecutive particles drawn by one call, with one texture and one way of blending.
    struct ParticleRange {
        unsigned texture = 0;
        std::size_t first = 0;
        std::size_t count = 0;
        /// Added to what lies behind (fire, sparks: the material's shader "Additive") rather than laid over it.
        bool additive = false;
    };

    /// Consecutive translucent things drawn by one call: instances `first` to `first + count` of a mesh batch, or
    /// particles `first` to `first + count` of `particles` (all of one texture).
    struct TranslucentRun {
        /// The batch drawn; null for particles.
        const BatchKey* batch = nullptr;
        const MeshBatch* meshBatch = nullptr;
        /// The particles' texture.
        unsigned texture = 0;
        std::size_t first = 0;
        std::size_t count = 0;
        /// Particles that add light.
        bool additive = false;
    };

    struct LineVertex {
        float position[3];
        float color[4];
    };

    /// Light from the first directional light and the scene's ambient light and fog.
    struct Lighting {
        /// Where the light shines to; straight down without a light.
        Vector3 direction = Vector3::down();
        /// The light's colour times its intensity; black without a light.
        Color color = Color::clear();
        Color ambient = Color::black();
        bool fog = false;
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
        Color fogColor = Color::black();
    };

    Mat4 view = Mat4::Identity();
    Mat4 viewProjection = Mat4::Identity();
    /// The camera's right and up in the world, which particles face along, and where it looks.
    Vector3 cameraRight = Vector3::right();
    Vector3 cameraUp = Vector3::up();
    Vector3 cameraForward = Vector3::forward();
    Lighting lighting;
    /// Game time of the frame, in seconds: what sparks and smoke are aged by.
    double time = 0.0;
    /// The scene's grains, brought up to date for this frame; null for a scene that has none listed.
    const GrainStore* grains = nullptr;

    /// Keyed batches in drawing order. A batch left empty by a camera stays until `DropEmptyBatches`, keeping its
    /// storage for the next camera or frame.
    std::map<BatchKey, MeshBatch> meshBatches;
    /// Shadows on the ground: meshes flattened along the light (the instances' transforms do the flattening),
    /// drawn after everything opaque, each ground pixel darkened once however many shadows fall on it.
    std::map<BatchKey, MeshBatch> shadowBatches;
    /// What the shadows multiply the ground by.
    Color shadowColor = Color::white();
    /// Far to near within each range; ranges by texture handle.
    std::vector<ParticleInstance> particles;
    std::vector<ParticleRange> particleRanges;
    /// Every translucent instance and particle far to near (sprites by sorting order first), in runs that one call
    /// each draws. Ties keep batches in key order, then particles.
    std::vector<TranslucentRun> translucentRuns;
    /// Pairs of vertices; the first hidden by nearer geometry, the second drawn over everything.
    std::vector<LineVertex> depthTestedLines;
    std::vector<LineVertex> overlaidLines;

    /// Empties every batch and list for the next camera, keeping their storage.
    void Clear();
    /// Frees the batches that the last camera left empty.
    void DropEmptyBatches();
    /// Mesh instances in all batches.
    std::size_t MeshInstanceCount() const;
};

} // namespace powder
