#pragma once

#include "engine/math/Color.h"

#include <array>

namespace powder {

/// Colour value functions.
class ColorUtil {
public:
    ColorUtil() = delete;

    /// `color`'s red, green and blue with the given alpha.
    static constexpr Color SetAlpha(const Color& color, float alpha) { return {color.r, color.g, color.b, alpha}; }
    /// Red, green, blue, alpha.
    static constexpr std::array<float, 4> ToArray(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

} // namespace powder
