#include "engine/render/GrainShading.h"

#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace powder {

float GrainShading::Shade(std::uint8_t seed) {
    return 1.0f - shadeSpread * 0.5f + shadeSpread * (static_cast<float>(seed) / 255.0f);
}

std::uint8_t GrainShading::SeedOf(std::uint64_t instanceId) {
    // splitmix64's finaliser: neighbouring identities get unrelated shades.
    std::uint64_t z = instanceId + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return static_cast<std::uint8_t>((z ^ (z >> 31)) & 0xff);
}

Color GrainShading::Ramp(float heat) {
    const float t = Mathf::Clamp01(heat) * 3.0f;
    const int i = std::min(static_cast<int>(t), 2);
    const float f = t - static_cast<float>(i);
    return {Mathf::LerpUnclamped(ramp[i][0], ramp[i + 1][0], f), Mathf::LerpUnclamped(ramp[i][1], ramp[i + 1][1], f),
            Mathf::LerpUnclamped(ramp[i][2], ramp[i + 1][2], f), 1.0f};
}

Color GrainShading::Centre(Color color, std::uint8_t seed, float heat, Color light, Color ambient) {
    const float shade = Shade(seed);
    Color lit{color.r * shade * (ambient.r + light.r), color.g * shade * (ambient.g + light.g),
              color.b * shade * (ambient.b + light.b), 1.0f};
    if (heat <= 0.0f) {
        return lit;
    }
    const Color hot = Ramp(heat);
    return {Mathf::LerpUnclamped(lit.r, hot.r, rampWeight), Mathf::LerpUnclamped(lit.g, hot.g, rampWeight),
            Mathf::LerpUnclamped(lit.b, hot.b, rampWeight), 1.0f};
}

Color GrainShading::Glow(float heat, float r) {
    if (heat <= 0.0f || r >= 1.0f) {
        return Color::black();
    }
    const Color c = Ramp(heat * 0.7f);
    const float k = glowStrength * std::sin(Mathf::PI * Mathf::Clamp01(heat)) * (1.0f - r) * (1.0f - r);
    return {c.r * k, c.g * k, c.b * k, 1.0f};
}

float GrainShading::Heat(Color color, Color rest, Color burnt) {
    const float dr = burnt.r - rest.r;
    const float dg = burnt.g - rest.g;
    const float db = burnt.b - rest.b;
    const float length = dr * dr + dg * dg + db * db;
    const float cr = color.r - rest.r;
    const float cg = color.g - rest.g;
    const float cb = color.b - rest.b;
    if (length < 1e-8f) {
        return cr * cr + cg * cg + cb * cb > 1e-8f ? 1.0f : 0.0f;
    }
    return Mathf::Clamp01((cr * dr + cg * dg + cb * db) / length);
}

std::string GrainShading::Glsl() {
    char text[512];
    std::snprintf(text, sizeof text,
                  "const float shadeSpread = %.6f;\n"
                  "const vec3 ramp0 = vec3(%.6f, %.6f, %.6f);\n"
                  "const vec3 ramp1 = vec3(%.6f, %.6f, %.6f);\n"
                  "const vec3 ramp2 = vec3(%.6f, %.6f, %.6f);\n"
                  "const vec3 ramp3 = vec3(%.6f, %.6f, %.6f);\n"
                  "const float rampWeight = %.6f;\n"
                  "const float drawnScale = %.6f;\n"
                  "const float glowReach = %.6f;\n"
                  "const float glowStrength = %.6f;\n",
                  shadeSpread, ramp[0][0], ramp[0][1], ramp[0][2], ramp[1][0], ramp[1][1], ramp[1][2], ramp[2][0],
                  ramp[2][1], ramp[2][2], ramp[3][0], ramp[3][1], ramp[3][2], rampWeight, drawnScale, glowReach,
                  glowStrength);
    return text;
}

} // namespace powder
