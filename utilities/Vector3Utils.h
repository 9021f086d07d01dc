#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <vector>

namespace powder {

/// Component-wise edits and conversions of Vector3 values; every operation returns a new value.
class Vector3Utils {
public:
    /// The default tolerance of the comparisons.
    static constexpr float defaultError = 0.001f;

    static constexpr Vector3 SetX(Vector3 v, float x) { return {x, v.y, v.z}; }
    static constexpr Vector3 SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
    static constexpr Vector3 SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    static constexpr Vector3 MoveX(Vector3 v, float x) { return {v.x + x, v.y, v.z}; }
    static constexpr Vector3 MoveY(Vector3 v, float y) { return {v.x, v.y + y, v.z}; }
    static constexpr Vector3 MoveZ(Vector3 v, float z) { return {v.x, v.y, v.z + z}; }
    /// Component-wise quotient; a zero component of `divisor` gives an infinity or NaN.
    static constexpr Vector3 ScaleInverse(Vector3 v, Vector3 divisor) {
        return {v.x / divisor.x, v.y / divisor.y, v.z / divisor.z};
    }
    static constexpr Vector3 Scaled(Vector3 v, Vector3 scale) { return Vector3::Scale(v, scale); }
    static constexpr std::array<float, 3> ToArray(Vector3 v) { return {v.x, v.y, v.z}; }
    static std::vector<float> ToList(Vector3 v) { return {v.x, v.y, v.z}; }
    /// The rotation with these Euler angles in degrees.
    static Quaternion ToEuler(Vector3 v) { return Quaternion::Euler(v); }
    /// v turned by `angle` degrees about that world axis.
    static Vector3 RotateX(Vector3 v, float angle) { return Quaternion::AngleAxis(angle, Vector3::right()) * v; }
    static Vector3 RotateY(Vector3 v, float angle) { return Quaternion::AngleAxis(angle, Vector3::up()) * v; }
    static Vector3 RotateZ(Vector3 v, float angle) { return Quaternion::AngleAxis(angle, Vector3::forward()) * v; }
    /// Every component strictly within `error` of zero.
    static bool IsNearZero(Vector3 v, float error = defaultError);
    /// (x, z): the projection on the ground plane.
    static constexpr Vector2 ToVector2(Vector3 v) { return {v.x, v.z}; }
    /// Three draws of the engine's generator in [-1, 1], for x, y and z in that order, normalised. Not uniform
    /// over directions.
    static Vector3 RandomDirection();
};

} // namespace powder
