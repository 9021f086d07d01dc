#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/DrawList.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlTextures.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace powder {

class GrainStore;
struct RenderStats;

/// The renderer's GL layer: the shaders, buffers, meshes and textures on the GPU, and the calls that draw a draw
/// list and flat quads into the target. The only part of the renderer that calls OpenGL; it keeps to what OpenGL
/// ES 3.0 has, so that WebGL 2 runs it too. Needs a current context, reached through libepoxy, from construction
/// to destruction. Main thread only.
class GlDevice {
public:
    GlDevice();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// The framebuffer drawn into and its size in pixels.
    void SetTarget(int width, int height, unsigned framebuffer);
    GlTextures& Textures() { return textures; }

    /// Starts a frame; `EndFrame` frees what no frame has drawn for a while, so that meshes built in code and
    /// changing labels do not pile up.
    void BeginFrame();
    void EndFrame();

    /// Binds the target for a camera, depth tested: clears colour (to `background`) and depth, or depth alone
    /// when `background` is empty, for a camera drawn over another.
    void BeginCamera(std::optional<Color> background);
    /// Clears the whole target to black, for a frame without a camera.
    void ClearTarget();
    /// Draws a camera's list: opaque mesh batches, then everything translucent far to near, then lines.
    void Draw(const DrawList& list, RenderStats& stats);

    /// Flat drawing in target pixels from the lower left, blended, without depth.
    void Begin2D();
    void DrawQuad2D(Rect rect, Rect uv, unsigned texture, Color color, RenderStats& stats);
    void End2D();

private:
    void UploadInstances(const DrawList& list);
    void UseMeshProgram(const DrawList& list);
    void UseParticleProgram(const DrawList& list);
    /// Instances `first` to `first + count` of one batch.
    void DrawBatch(const DrawList::BatchKey& key, const DrawList::MeshBatch& batch, std::size_t first,
                   std::size_t count, RenderStats& stats);
    void DrawOpaque(const DrawList& list, RenderStats& stats);
    void DrawTranslucent(const DrawList& list, RenderStats& stats);
    /// Brings the GPU's copy of the grains and their marks up to date with the list's store.
    void UploadGrains(const GrainStore& grains);
    void DrawGrains(const DrawList& list, RenderStats& stats);
    void DrawShadows(const DrawList& list, RenderStats& stats);
    void UseEffectProgram(const DrawList& list, int kind);
    /// Effects of `kind` from `buffer`, `count` of them from the start.
    void DrawEffects(unsigned buffer, std::size_t count, RenderStats& stats);
    void DrawFire(const DrawList& list, bool glowsAndMarks, RenderStats& stats);
    void DrawLines(const DrawList& list, RenderStats& stats);
    void SetFog(const GlProgram& program, const DrawList& list) const;

    int width = 1;
    int height = 1;
    unsigned framebuffer = 0;
    GlProgram mesh;
    GlProgram particle;
    GlProgram line;
    GlProgram ui;
    GlProgram grain;
    GlProgram effect;
    /// Every mesh batch's instances of a camera, one range per batch.
    unsigned instanceBuffer = 0;
    unsigned particleVao = 0;
    unsigned particleCorners = 0;
    unsigned particleBuffer = 0;
    unsigned lineVao = 0;
    unsigned lineBuffer = 0;
    unsigned uiVao = 0;
    unsigned uiBuffer = 0;
    unsigned stripCorners = 0;
    /// The grains of the last store drawn, kept between frames, and what they were copied from.
    unsigned grainVao = 0;
    unsigned grainBuffer = 0;
    std::size_t grainCapacity = 0;
    std::uint64_t grainSerial = 0;
    std::uint64_t grainVersion = 0;
    /// The same for the store's scorch marks.
    unsigned markBuffer = 0;
    std::size_t markCapacity = 0;
    std::uint64_t markVersion = 0;
    /// Glows, sparks and smoke, written anew each frame; one vertex array reads whichever buffer is bound.
    unsigned effectVao = 0;
    unsigned effectStream = 0;
    GlTextures textures;
    GlMeshCache meshes;
    /// Each batch's mesh on the GPU, resolved before the batches are drawn.
    std::unordered_map<const DrawList::MeshBatch*, const GlMeshCache::GpuMesh*> batchMeshes;
};

} // namespace powder
