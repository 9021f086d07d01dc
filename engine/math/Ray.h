#pragma once

#include "engine/math/Vector3.h"

namespace powder {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    constexpr Ray() = default;
    /// `direction` is normalised here; a zero direction stays zero.
    Ray(Vector3 origin, Vector3 direction) : origin(origin), direction(direction.normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace powder
