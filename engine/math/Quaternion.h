#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace powder {

/// Rotation as a unit quaternion (x, y, z imaginary, w real).
///
/// Conventions: the space is left-handed (X right, Y up, Z forward). AngleAxis(a, n) is (n sin(a/2), cos(a/2)) and
/// q * v computes q v q^-1 with the Hamilton product, so (a * b) * v == a * (b * v): b is applied first. With these
/// formulas AngleAxis(90, up) turns forward to right, AngleAxis(90, right) turns up to forward and
/// AngleAxis(90, forward) turns right to up. All angles are in degrees.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    /// The identity rotation (0, 0, 0, 1), so an unset rotation does nothing rather than collapsing vectors.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    /// Rotation by angleDegrees about axis (normalised here); identity for a zero axis.
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    /// Rotation applying z about Z first, then x about X, then y about Y: AngleAxis(y, up) * AngleAxis(x, right) *
    /// AngleAxis(z, forward).
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Rotation taking +Z to forward with +Y as close to up as possible; identity for zero forward. When forward is
    /// parallel to up (or up is zero) it is the shortest rotation from +Z to forward.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    /// Shortest rotation turning the direction of from onto the direction of to; identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    /// Euler angles (x, y, z) in degrees, each in [0, 360), with Euler(eulerAngles()) the same rotation. x is read
    /// back in [0, 90] or [270, 360); at x = 90 or 270 (gimbal lock) all of the turn about the vertical goes to y and
    /// z is 0.
    Vector3 eulerAngles() const;
    /// Angle in degrees in [0, 360] and unit axis; the axis is right (1, 0, 0) when the angle is 0.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    /// Same rotation with unit length; identity when the length is too small to have a direction.
    Quaternion normalized() const;
    void Normalize() { *this = normalized(); }

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// Reverse rotation: the conjugate over the squared length (the plain conjugate for unit quaternions); identity
    /// for a zero quaternion.
    static constexpr Quaternion Inverse(Quaternion q) {
        const float sqrLength = q.sqrMagnitude();
        if (sqrLength == 0.0f) {
            return identity();
        }
        return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
    }
    /// Same as Inverse(*this).
    constexpr Quaternion Inverse() const { return Inverse(*this); }
    /// Angle in degrees, in [0, 180], of the rotation from a to b.
    static float Angle(Quaternion a, Quaternion b);

    /// Normalised componentwise blend along the shorter way round, t clamped to [0, 1].
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Constant angular speed interpolation along the shorter way round, t clamped to [0, 1].
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    /// Turns from towards to by at most maxDegreesDelta without overshooting; a negative delta turns away.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

    /// Hamilton product: the rotation b followed by a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    /// Rotates v by the unit quaternion q.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
        // v + w t + u x t with t = 2 u x v expands q v q^-1 for unit q without building a matrix.
        const Vector3 u(q.x, q.y, q.z);
        const Vector3 t = 2.0f * Vector3::Cross(u, v);
        return v + q.w * t + Vector3::Cross(u, t);
    }
    /// Same rotation within tolerance: |Dot| > 1 - 1e-6, so q and -q compare equal.
    friend constexpr bool operator==(Quaternion a, Quaternion b) { return Mathf::Abs(Dot(a, b)) > 1.0f - 1e-6f; }
};

} // namespace powder
