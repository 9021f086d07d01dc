#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

#include <cmath>
#include <stdexcept>

namespace powder {

/// 2D integer vector, e.g. grid cells and pixel coordinates. Default-constructed to (0, 0).
struct Vector2Int {
    int x = 0;
    int y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    static constexpr Vector2Int up() { return {0, 1}; }
    static constexpr Vector2Int down() { return {0, -1}; }
    static constexpr Vector2Int left() { return {-1, 0}; }
    static constexpr Vector2Int right() { return {1, 0}; }

    /// Component by index (0 = x, 1 = y); throws std::out_of_range otherwise.
    int& operator[](int index) {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw std::out_of_range("Vector2Int index");
        }
    }
    int operator[](int index) const {
        switch (index) {
        case 0:
            return x;
        case 1:
            return y;
        default:
            throw std::out_of_range("Vector2Int index");
        }
    }

    /// Widening conversion, so integer vectors can be used wherever float ones are expected.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(static_cast<float>(x) * x + static_cast<float>(y) * y); }

    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int& operator+=(Vector2Int o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2Int& operator-=(Vector2Int o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2Int& operator*=(int s) {
        x *= s;
        y *= s;
        return *this;
    }

    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2Int operator*(Vector2Int v, int s) { return {v.x * s, v.y * s}; }
    friend constexpr Vector2Int operator*(int s, Vector2Int v) { return {v.x * s, v.y * s}; }
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) = default;

    /// Componentwise product.
    static constexpr Vector2Int Scale(Vector2Int a, Vector2Int b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2Int Min(Vector2Int a, Vector2Int b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2Int Max(Vector2Int a, Vector2Int b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }

    /// Components rounded down; each must fit in int.
    static Vector2Int FloorToInt(Vector2 v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    /// Components rounded up; each must fit in int.
    static Vector2Int CeilToInt(Vector2 v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
    /// Components rounded to nearest, halves to even; each must fit in int.
    static Vector2Int RoundToInt(Vector2 v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
};

} // namespace powder
