#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstring>

namespace powder {

class Camera;

/// A 4 by 4 matrix of floats, column-major as OpenGL reads it.
struct Mat4 {
    float m[16] = {};

    static Mat4 Identity();
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b);

    /// The third row applied to a point: for a view matrix, the point's distance along the camera's forward.
    float DepthOf(Vector3 point) const {
        return at(2, 0) * point.x + at(2, 1) * point.y + at(2, 2) * point.z + at(2, 3);
    }

    /// Writes translation, rotation and scale as 16 floats: the columns are the scaled axes, then the position.
    /// Inline: it runs once for every instance drawn.
    static void WriteTrs(float* out, Vector3 position, const Quaternion& rotation, Vector3 scale) {
        const Vector3 x = rotation * Vector3(scale.x, 0.0f, 0.0f);
        const Vector3 y = rotation * Vector3(0.0f, scale.y, 0.0f);
        const Vector3 z = rotation * Vector3(0.0f, 0.0f, scale.z);
        const float values[16] = {x.x, x.y, x.z, 0.0f, y.x,        y.y,        y.z,        0.0f,
                                  z.x, z.y, z.z, 0.0f, position.x, position.y, position.z, 1.0f};
        std::memcpy(out, values, sizeof(values));
    }
    /// World to the camera's space: x right, y up, z the distance along its forward (left-handed, as the world).
    static Mat4 View(const Camera& camera);
    /// Camera space to clip space; depth runs from -1 at the near plane to 1 at the far one, as in
    /// `Camera::WorldToViewportPoint`. Reads the camera's aspect, so its pixel size should be the target's.
    static Mat4 Projection(const Camera& camera);
};

} // namespace powder
