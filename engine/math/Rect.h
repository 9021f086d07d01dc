#pragma once

#include "engine/math/Vector2.h"

namespace powder {

/// An axis-aligned rectangle: position of its lower-left corner, width and height.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}

    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }

    /// Lower edges included, upper edges excluded.
    constexpr bool Contains(Vector2 point) const {
        return point.x >= xMin() && point.x < xMax() && point.y >= yMin() && point.y < yMax();
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    /// Lets data files and template copies see the four values.
    template <class Visitor>
    void Fields(Visitor& v) {
        v("x", x);
        v("y", y);
        v("width", width);
        v("height", height);
    }
};

} // namespace powder
