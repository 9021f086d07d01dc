#pragma once

#include "engine/math/Vector3.h"

namespace powder {

/// An axis-aligned box given by its centre and half-extents.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    /// `size` is the full size; the half-extents are half of it.
    constexpr Bounds(Vector3 center, Vector3 size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }

    /// Faces included.
    constexpr bool Contains(Vector3 point) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }
};

} // namespace powder
