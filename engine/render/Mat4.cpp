#include "engine/render/Mat4.h"

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace powder {

Mat4 Mat4::Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a.at(row, k) * b.at(k, column);
            }
            r.at(row, column) = sum;
        }
    }
    return r;
}

Mat4 Mat4::View(const Camera& camera) {
    const Transform& t = camera.GetTransform();
    const Quaternion r = t.Rotation();
    const Vector3 axes[3] = {r * Vector3::right(), r * Vector3::up(), r * Vector3::forward()};
    const Vector3 eye = t.Position();
    Mat4 v = Identity();
    for (int row = 0; row < 3; ++row) {
        v.at(row, 0) = axes[row].x;
        v.at(row, 1) = axes[row].y;
        v.at(row, 2) = axes[row].z;
        v.at(row, 3) = -Vector3::Dot(axes[row], eye);
    }
    return v;
}

Mat4 Mat4::Projection(const Camera& camera) {
    const float n = camera.nearClipPlane;
    const float f = camera.farClipPlane > n ? camera.farClipPlane : n + 1.0f;
    const float aspect = camera.Aspect();
    Mat4 p;
    if (camera.orthographic) {
        const float size = camera.orthographicSize != 0.0f ? camera.orthographicSize : 1.0f;
        p.at(0, 0) = 1.0f / (size * aspect);
        p.at(1, 1) = 1.0f / size;
        p.at(2, 2) = 2.0f / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        p.at(3, 3) = 1.0f;
    } else {
        const float cot = 1.0f / std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
        p.at(0, 0) = cot / aspect;
        p.at(1, 1) = cot;
        p.at(2, 2) = (f + n) / (f - n);
        p.at(2, 3) = -2.0f * f * n / (f - n);
        p.at(3, 2) = 1.0f;
    }
    return p;
}

} // namespace powder
