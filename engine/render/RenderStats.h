#pragma once

namespace powder {

/// What one frame cost in calls to the GPU.
struct RenderStats {
    /// Every draw call of the frame.
    int drawCalls = 0;
    /// Draw calls of mesh renderers alone: one per mesh, material kind and blending (opaque or faded).
    int meshDrawCalls = 0;
    /// Mesh renderers, sprites and particles drawn.
    int instances = 0;
    /// Seconds spent walking the scene and building what the calls draw, the GPU's own work left out.
    double prepareSeconds = 0;
    /// Seconds the whole frame's drawing took on this thread.
    double renderSeconds = 0;
};

} // namespace powder
