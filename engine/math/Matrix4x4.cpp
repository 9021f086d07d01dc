/*
 * Builds 4 by 4 transforms from a position, a rotation and a scale, and carries points and
 * directions through them. The builders start from the identity that a default matrix holds and
 * overwrite only the elements they need, so the bottom row stays 0, 0, 0, 1. TRS and InverseTRS
 * both take their 3 by 3 part from Rotate and fill in the position last, which avoids two general
 * matrix products.
 */
#include "engine/math/Matrix4x4.h"

namespace powder {

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    Matrix4x4 m;
    m(0, 3) = offset.x;
    m(1, 3) = offset.y;
    m(2, 3) = offset.z;
    return m;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 m;
    // These terms assume a unit quaternion; nothing here normalises it, and another length would
    // distort the result. For 90 degrees about Y, yy and wy are 0.5, so forward (0, 0, 1) maps to
    // (1, 0, 0).
    m(0, 0) = 1 - 2 * (yy + zz);
    m(0, 1) = 2 * (xy - wz);
    m(0, 2) = 2 * (xz + wy);
    m(1, 0) = 2 * (xy + wz);
    m(1, 1) = 1 - 2 * (xx + zz);
    m(1, 2) = 2 * (yz - wx);
    m(2, 0) = 2 * (xz - wy);
    m(2, 1) = 2 * (yz + wx);
    m(2, 2) = 1 - 2 * (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    Matrix4x4 m;
    m(0, 0) = scale.x;
    m(1, 1) = scale.y;
    m(2, 2) = scale.z;
    return m;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // The rotation's columns scaled, with the position beside them: the product written out.
    Matrix4x4 m = Rotate(rotation);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            m(row, column) *= s[column];
        }
    }
    m(0, 3) = position.x;
    m(1, 3) = position.y;
    m(2, 3) = position.z;
    return m;
}

Matrix4x4 Matrix4x4::InverseTRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // (T R S)^-1 = S^-1 R^T T^-1: the transposed rotation's rows scaled, then the position taken back.
    const Matrix4x4 r = Rotate(rotation);
    const float inverse[3] = {scale.x != 0 ? 1 / scale.x : 0, scale.y != 0 ? 1 / scale.y : 0,
                              scale.z != 0 ? 1 / scale.z : 0};
    Matrix4x4 m;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            m(row, column) = r(column, row) * inverse[row];
        }
    }
    // Needs the finished 3 by 3 part above. With no rotation, scale 2 and position x = 10 this
    // gives -5, so x = 14 maps to 7 - 5 = 2.
    for (int row = 0; row < 3; ++row) {
        m(row, 3) = -(m(row, 0) * position.x + m(row, 1) * position.y + m(row, 2) * position.z);
    }
    return m;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 m;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a(row, k) * b(k, column);
            }
            m(row, column) = sum;
        }
    }
    return m;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& m = *this;
    // The bottom row is not read and nothing is divided by w, so a projection matrix would give
    // wrong points.
    return Vector3(m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3),
                   m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3),
                   m(2, 0) * p.x + m(2, 1) * p.y + m(2, 2) * p.z + m(2, 3));
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& m = *this;
    return Vector3(m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                   m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z);
}

} // namespace powder
