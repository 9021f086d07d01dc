#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

#include <cmath>
#include <stdexcept>

namespace powder {

/// 3D float vector in the engine's left-handed space: X right, Y up, Z forward. Default-constructed to (0, 0, 0).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    /// Lifts a 2D vector into the XY plane.
    explicit constexpr Vector3(Vector2 v, float z = 0.0f) : x(v.x), y(v.y), z(z) {}

    /// Drops z.
    constexpr Vector2 ToVector2() const { return {x, y}; }

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    /// Component by index (0 = x, 1 = y, 2 = z); throws std::out_of_range otherwise.
    float& operator[](int index) {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw std::out_of_range("Vector3 index");
        }
    }
    float operator[](int index) const {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        default:
            throw std::out_of_range("Vector3 index");
        }
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
    Vector3 normalized() const {
        const float length = magnitude();
        return length > 1e-5f ? Vector3(x / length, y / length, z / length) : zero();
    }
    /// Makes this vector unit length in place (zero if too short to have a direction).
    void Normalize() { *this = normalized(); }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
    friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
    /// Approximate: true when the squared distance is below 1e-10, so rounding noise still compares equal.
    friend constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    /// Standard cross product; in this left-handed space Cross(up, forward) == right.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    /// Interpolates with t clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }

    /// Turns the direction of a towards b by the fraction t (clamped to [0, 1]) of the angle between them while the
    /// length goes linearly from |a| to |b|. Falls back to Lerp when either vector is zero; opposite vectors turn
    /// through an arbitrary perpendicular.
    static Vector3 Slerp(Vector3 a, Vector3 b, float t) {
        t = Mathf::Clamp01(t);
        const float lengthA = a.magnitude();
        const float lengthB = b.magnitude();
        if (lengthA < 1e-5f || lengthB < 1e-5f) {
            return LerpUnclamped(a, b, t);
        }
        const Vector3 dirA = a / lengthA;
        const Vector3 dirB = b / lengthB;
        // Unit vector perpendicular to dirA in the plane of the turn.
        Vector3 perpendicular = dirB - dirA * Dot(dirA, dirB);
        if (perpendicular.sqrMagnitude() < 1e-12f) {
            if (Dot(dirA, dirB) > 0.0f) {
                return dirA * Mathf::LerpUnclamped(lengthA, lengthB, t);
            }
            perpendicular = AnyPerpendicular(dirA);
        }
        perpendicular.Normalize();
        const float angle = std::atan2(Cross(dirA, dirB).magnitude(), Dot(dirA, dirB)) * t;
        const Vector3 direction = dirA * std::cos(angle) + perpendicular * std::sin(angle);
        return direction * Mathf::LerpUnclamped(lengthA, lengthB, t);
    }

    /// A unit vector perpendicular to the (non-zero) vector v.
    static Vector3 AnyPerpendicular(Vector3 v) {
        // Cross with the axis least aligned with v, so the result never degenerates.
        const Vector3 ax(Mathf::Abs(v.x), Mathf::Abs(v.y), Mathf::Abs(v.z));
        const Vector3 axis = ax.x <= ax.y && ax.x <= ax.z ? right() : (ax.y <= ax.z ? up() : forward());
        return Cross(v, axis).normalized();
    }

    /// Componentwise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    /// The part of v along onNormal (any length); zero if onNormal is zero.
    static constexpr Vector3 Project(Vector3 v, Vector3 onNormal) {
        const float sqrLength = onNormal.sqrMagnitude();
        if (sqrLength < 1e-30f) {
            return zero();
        }
        return onNormal * (Dot(v, onNormal) / sqrLength);
    }
    /// v with its component along planeNormal removed.
    static constexpr Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
    /// Unsigned angle between the vectors in degrees, in [0, 180]; 0 if either is (near) zero.
    static float Angle(Vector3 from, Vector3 to) {
        if (from.sqrMagnitude() * to.sqrMagnitude() < 1e-30f) {
            return 0.0f;
        }
        // atan2 stays accurate for tiny and near-straight angles, where acos of the dot does not.
        return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
    }
    /// Steps current towards target by at most maxDistanceDelta without overshooting.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        const Vector3 delta = target - current;
        const float distance = delta.magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta * (maxDistanceDelta / distance);
    }
    /// v shortened to maxLength if longer, otherwise unchanged.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
        const float sqrLength = v.sqrMagnitude();
        if (sqrLength > maxLength * maxLength) {
            return v * (maxLength / std::sqrt(sqrLength));
        }
        return v;
    }
    /// Mirrors direction off the surface with the given unit normal.
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
};

} // namespace powder
