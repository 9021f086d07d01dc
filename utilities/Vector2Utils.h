#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace powder {

/// Component-wise edits of Vector2 values, and a Vector2 read as a range (x to y).
class Vector2Utils {
public:
    /// The default tolerance of the comparisons.
    static constexpr float defaultError = 0.001f;

    static constexpr Vector2 SetX(Vector2 v, float x) { return {x, v.y}; }
    static constexpr Vector2 SetY(Vector2 v, float y) { return {v.x, y}; }
    /// (v.x, v.y, z).
    static constexpr Vector3 SetZ(Vector2 v, float z) { return {v.x, v.y, z}; }
    static constexpr Vector2 MoveX(Vector2 v, float x) { return {v.x + x, v.y}; }
    static constexpr Vector2 MoveY(Vector2 v, float y) { return {v.x, v.y + y}; }
    /// v.x + (v.y - v.x) * t, with t clamped to 0..1.
    static constexpr float Lerp(Vector2 v, float t) { return Mathf::Lerp(v.x, v.y, t); }
    /// Component-wise quotient; a zero component of `divisor` gives an infinity or NaN.
    static constexpr Vector2 ScaleInverse(Vector2 v, Vector2 divisor) { return {v.x / divisor.x, v.y / divisor.y}; }
    /// A draw of the engine's generator between v.x and v.y, both included.
    static float Random(Vector2 v);
    /// (v.x, 0, v.y): a plane vector laid on the ground.
    static constexpr Vector3 XYXZ(Vector2 v) { return {v.x, 0.0f, v.y}; }
    static bool IsNearZero(Vector2 v, float error = defaultError);
    /// Both component differences strictly within `error`.
    static bool IsNear(Vector2 v, Vector2 other, float error = defaultError);
    /// Whether p lies on the segment between lp1 and lp2, within `error`: the two directions from the ends to p
    /// cancel out. An end point itself does not count, unless both ends and p coincide.
    static bool IsLinePoint(Vector2 p, Vector2 lp1, Vector2 lp2, float error = defaultError);
};

} // namespace powder
