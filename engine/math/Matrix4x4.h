#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <array>

namespace powder {

/// A 4 by 4 matrix acting on column vectors (p' = M p), so that in A * B the matrix B applies first. Stored by
/// columns; (row, column) reads one element.
struct Matrix4x4 {
    std::array<float, 16> values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Translate(const Vector3& offset);
    /// The rotation matrix of a unit quaternion.
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    /// Translate(position) * Rotate(rotation) * Scale(scale): scales, then turns, then moves.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    /// The inverse of TRS(position, rotation, scale), composed from the inverses of its factors; a zero scale
    /// component maps to zero, so a flattened placement still gives finite local coordinates.
    static Matrix4x4 InverseTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

    float operator()(int row, int column) const { return values[static_cast<std::size_t>(column * 4 + row)]; }
    float& operator()(int row, int column) { return values[static_cast<std::size_t>(column * 4 + row)]; }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    /// The point (x, y, z, 1) through an affine matrix.
    Vector3 MultiplyPoint3x4(const Vector3& point) const;
    /// The direction (x, y, z, 0): rotated and scaled, not moved.
    Vector3 MultiplyVector(const Vector3& vector) const;
    /// The translation column.
    Vector3 GetPosition() const { return Vector3(values[12], values[13], values[14]); }
    Vector3 GetColumn3(int column) const {
        const auto base = static_cast<std::size_t>(column * 4);
        return Vector3(values[base], values[base + 1], values[base + 2]);
    }
};

} // namespace powder
