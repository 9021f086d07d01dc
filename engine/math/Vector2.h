#pragma once

#include "engine/math/Mathf.h"

#include <cmath>
#include <stdexcept>

namespace powder {

/// 2D float vector. Default-constructed to (0, 0).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    /// Component by index (0 = x, 1 = y); throws std::out_of_range otherwise.
    float& operator[](int index) {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw std::out_of_range("Vector2 index");
        }
    }
    float operator[](int index) const {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw std::out_of_range("Vector2 index");
        }
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    /// Unit vector in the same direction; zero when the magnitude is 1e-5 or less.
    Vector2 normalized() const {
        const float length = magnitude();
        return length > 1e-5f ? Vector2(x / length, y / length) : zero();
    }
    /// Makes this vector unit length in place (zero if too short to have a direction).
    void Normalize() { *this = normalized(); }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
    /// Approximate: true when the squared distance is below 1e-10, so rounding noise still compares equal.
    friend constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).sqrMagnitude() < 1e-10f; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    /// Interpolates with t clamped to [0, 1].
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    /// Componentwise product.
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    /// Unsigned angle between the vectors in degrees, in [0, 180]; 0 if either is (near) zero.
    static float Angle(Vector2 from, Vector2 to) {
        if (from.sqrMagnitude() * to.sqrMagnitude() < 1e-30f) {
            return 0.0f;
        }
        // atan2 stays accurate for tiny and near-straight angles, where acos of the dot does not.
        return std::atan2(Mathf::Abs(from.x * to.y - from.y * to.x), Dot(from, to)) * Mathf::Rad2Deg;
    }
    /// Steps current towards target by at most maxDistanceDelta without overshooting.
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        const Vector2 delta = target - current;
        const float distance = delta.magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + delta * (maxDistanceDelta / distance);
    }
    /// v shortened to maxLength if longer, otherwise unchanged.
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        const float sqrLength = v.sqrMagnitude();
        if (sqrLength > maxLength * maxLength) {
            return v * (maxLength / std::sqrt(sqrLength));
        }
        return v;
    }
    /// Mirrors direction off the surface with the given unit normal.
    static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
        return direction - normal * (2.0f * Dot(normal, direction));
    }
};

} // namespace powder
