#pragma once

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <cstdint>

namespace powder {

/// RGBA colour with 8-bit components, as stored in textures and vertex data. Default-constructed to (0, 0, 0, 0).
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r(r), g(g), b(b), a(a) {}

    /// Each component clamped to [0, 1] (NaN as 0), scaled to 255 and rounded to nearest (halves up).
    static Color32 FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
    /// Each component divided by 255.
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(Color32 x, Color32 y) = default;

    /// Interpolates each component with t clamped to [0, 1], rounded to nearest (halves up).
    static Color32 Lerp(Color32 x, Color32 y, float t) {
        t = Mathf::Clamp01(t);
        return {LerpByte(x.r, y.r, t), LerpByte(x.g, y.g, t), LerpByte(x.b, y.b, t), LerpByte(x.a, y.a, t)};
    }

private:
    static std::uint8_t ToByte(float v) {
        // Written so NaN lands on 0 instead of an undefined float-to-int cast.
        const float clamped = v > 0.0f ? Mathf::Min(v, 1.0f) : 0.0f;
        return static_cast<std::uint8_t>(std::round(clamped * 255.0f));
    }
    static std::uint8_t LerpByte(std::uint8_t from, std::uint8_t to, float t) {
        return static_cast<std::uint8_t>(std::round(from + (to - from) * t));
    }
};

} // namespace powder
