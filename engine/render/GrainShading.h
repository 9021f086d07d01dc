#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <string>

namespace powder {

/// How a grain of powder looks, in one place for the GPU's shaders and for whoever checks what they draw: a lit
/// round dot a little lighter or darker than its colour (each grain its own shade, from its seed), that glows
/// through a hot ramp while it burns, white-yellow to orange to dark red, with an additive glow around it.
struct GrainShading {
    /// Spread of the grains' shades: a grain's colour is multiplied by 1 - spread / 2 to 1 + spread / 2.
    static constexpr float shadeSpread = 0.16f;
    /// The ramp's keys, at heats 0, 1/3, 2/3 and 1.
    static constexpr float ramp[4][3] = {
        {1.0f, 0.95f, 0.72f}, {1.0f, 0.62f, 0.14f}, {0.78f, 0.2f, 0.05f}, {0.3f, 0.06f, 0.03f}};
    /// How much of a burning grain's colour is the ramp's (it glows; the rest is its lit colour).
    static constexpr float rampWeight = 0.85f;
    /// How much larger than its body a grain is drawn, so that a laid trail reads as one line of powder.
    static constexpr float drawnScale = 1.3f;
    /// The glow's reach, in grain sizes, and its strength at its peak heat.
    static constexpr float glowReach = 5.0f;
    static constexpr float glowStrength = 0.55f;

    /// A grain's shade from its seed (0 to 255).
    static float Shade(std::uint8_t seed);
    /// The seed of an object's grain, fixed by its identity so that its shade never changes as it moves.
    static std::uint8_t SeedOf(std::uint64_t instanceId);
    /// The ramp at `heat` (0 to 1).
    static Color Ramp(float heat);
    /// What a grain shows at its centre seen from its light's side, lit by `light` with `ambient` besides:
    /// its colour in its shade, lit, with the ramp laid over it while it burns (`heat` above 0).
    static Color Centre(Color color, std::uint8_t seed, float heat, Color light, Color ambient);
    /// The light a burning grain's glow adds `r` of its reach from its centre (0 to 1): what lies there, the
    /// grain itself included, is brightened by it.
    static Color Glow(float heat, float r);
    /// How far a colour has gone from `rest` towards `burnt`: 0 at rest, 1 burnt, measured along the way
    /// between them; any change at all counts as burning when the two are the same.
    static float Heat(Color color, Color rest, Color burnt);
    /// The shaders' own copy of the constants above, as GLSL declarations.
    static std::string Glsl();
};

} // namespace powder
