#include "engine/math/Quaternion.h"

#include <cmath>

namespace powder {

namespace {

/// Wraps degrees into [0, 360).
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // A tiny negative input rounds up to exactly 360 when 360 is added.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

/// Quaternion of the rotation matrix whose columns are the images of X, Y and Z (an orthonormal, right-turning
/// basis). Picks the largest of w, x, y, z to divide by, which keeps the result accurate for every rotation.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f; // 4w
        return {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f; // 4x
        return {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f; // 4y
        return {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f; // 4z
    return {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
}

} // namespace

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    const float length = axis.magnitude();
    if (length == 0.0f) {
        return identity();
    }
    const float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half) / length;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    const float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    const float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx);
    const float sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    // Expanded product qY * qX * qZ.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::eulerAngles() const {
    // With half angles hx, hy, hz of Euler(x, y, z), P = hy + hz and M = hy - hz, the product qY * qX * qZ satisfies
    //   w + x = cos M (cos hx + sin hx)    y - z = sin M (cos hx + sin hx)
    //   w - x = cos P (cos hx - sin hx)    y + z = sin P (cos hx - sin hx)
    // Reading hx from the two lengths and P, M from the two angles inverts this exactly for hx in [-45, 45] degrees,
    // without the ill-conditioned asin of the usual matrix method.
    float lengthPlus = std::hypot(w + x, y - z);  // cos hx + sin hx, scaled by |q|
    float lengthMinus = std::hypot(w - x, y + z); // cos hx - sin hx, scaled by |q|
    float m = std::atan2(y - z, w + x);
    float p = std::atan2(y + z, w - x);
    // Near gimbal lock one of the angles is noise that barely affects the rotation: fold all the turn about the
    // vertical into y (z = 0) so the reading is clean.
    constexpr float lockTolerance = 1e-6f;
    const float scale = lengthPlus + lengthMinus;
    if (lengthMinus <= lockTolerance * scale) {
        lengthMinus = 0.0f;
        p = m;
    } else if (lengthPlus <= lockTolerance * scale) {
        lengthPlus = 0.0f;
        m = p;
    }
    const float xAngle = 2.0f * std::atan2(lengthPlus - lengthMinus, lengthPlus + lengthMinus);
    return {WrapDegrees(xAngle * Mathf::Rad2Deg), WrapDegrees((p + m) * Mathf::Rad2Deg),
            WrapDegrees((p - m) * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    const Vector3 imaginary(x, y, z);
    const float sine = imaginary.magnitude(); // sin(angle / 2) scaled by |q|
    if (sine == 0.0f) {
        angleDegrees = w < 0.0f ? 360.0f : 0.0f;
        axis = Vector3::right();
        return;
    }
    angleDegrees = 2.0f * std::atan2(sine, w) * Mathf::Rad2Deg;
    axis = imaginary / sine;
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(sqrMagnitude());
    if (length < 1e-15f) {
        return identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const float forwardLength = forward.magnitude();
    if (forwardLength < 1e-15f) {
        return identity();
    }
    const Vector3 zAxis = forward / forwardLength;
    Vector3 xAxis = Vector3::Cross(up, zAxis);
    // Relative test so a short but valid up still counts; a zero up fails it too.
    if (xAxis.sqrMagnitude() <= 1e-12f * up.sqrMagnitude()) {
        return FromToRotation(Vector3::forward(), zAxis);
    }
    xAxis = xAxis / xAxis.magnitude();
    const Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
    return FromBasis(xAxis, yAxis, zAxis).normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const float fromLength = from.magnitude();
    const float toLength = to.magnitude();
    if (fromLength < 1e-15f || toLength < 1e-15f) {
        return identity();
    }
    const Vector3 a = from / fromLength;
    const Vector3 b = to / toLength;
    const Vector3 axis = Vector3::Cross(a, b);
    if (Vector3::Dot(a, b) < 0.0f && axis.sqrMagnitude() < 1e-12f) {
        // Opposite directions: any half turn about a perpendicular axis does.
        const Vector3 perpendicular = Vector3::AnyPerpendicular(a);
        return {perpendicular.x, perpendicular.y, perpendicular.z, 0.0f};
    }
    // (a x b, 1 + a.b) normalised is the rotation by the angle between a and b. 1 + a.b is taken as |a + b|^2 / 2,
    // which keeps its precision when a and b are nearly opposite.
    const float w = (a + b).sqrMagnitude() * 0.5f;
    return Quaternion(axis.x, axis.y, axis.z, w).normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const Quaternion relative = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    const float sine = Vector3(relative.x, relative.y, relative.z).magnitude();
    // atan2 of both parts is exact for small angles, where acos of the dot loses most digits.
    return 2.0f * std::atan2(sine, Mathf::Abs(relative.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0.0f) {
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
    }
    return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t)
        .normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {
        b = Quaternion(-b.x, -b.y, -b.z, -b.w);
        cosine = -cosine;
    }
    if (cosine > 1.0f - 1e-6f) {
        // sin(angle) is nearly zero here; the chord and the arc coincide anyway.
        return LerpUnclamped(a, b, t);
    }
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    const float wa = std::sin((1.0f - t) * angle) / sine;
    const float wb = std::sin(t * angle) / sine;
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w).normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

} // namespace powder
