#pragma once

namespace powder {

/// The renderer's shader sources: one text for both OpenGL 3.3 core and OpenGL ES 3.0 (WebGL 2), without a
/// version line, which `GlProgram` puts in front at run time.
struct GlShaders {
    const char* vertex;
    const char* fragment;

    /// Instanced meshes, lit by one directional light and the ambient light, with linear fog.
    static const GlShaders mesh;
    /// Instanced camera-facing quads, with fog.
    static const GlShaders particle;
    /// Coloured lines.
    static const GlShaders line;
    /// Flat textured quads in target pixels.
    static const GlShaders ui;
    /// Grains: camera-facing quads shaded as small balls, glowing through the hot ramp as they burn
    /// (`GrainShading`).
    static const GlShaders grain;
    /// What fire leaves around grains (`GrainStore`): glows, scorch marks, sparks and smoke, by the uniform
    /// `uKind` (0 to 3).
    static const GlShaders effect;
};

} // namespace powder
