/*
 * Solves quadratics and the geometry of lines, segments, circles and spheres in single precision.
 * The methods share no state and none calls another. Those on lines describe a point as start +
 * direction * t, so an intersection becomes a value of t and a segment is the range 0 to 1.
 */
#include "utilities/MathUtils.h"

#include <cmath>
#include <limits>

namespace powder {

float MathUtils::Pow(float f, int p) {
    float result = 1.0f;
    for (int i = 0; i < p; ++i) {
        result *= f;
    }
    return result;
}

std::array<float, 2> MathUtils::SolveSquareEquation(float a, float b, float c) {
    const float d = b * b - 4.0f * a * c;
    const float root = std::sqrt(d);
    // For a > 0 the larger root comes first: x^2 - 3x + 2 gives d = 1 and {2, 1}.
    return {(root - b) / (2.0f * a), (-b - root) / (2.0f * a)};
}

std::vector<Vector3> MathUtils::FindLineSphereIntersections(Vector3 linePoint0, Vector3 lineDirection,
                                                            Vector3 circleCenter, float circleRadius) {
    // Putting the line into the sphere's equation leaves a quadratic in t. From (-2, 0, 0) along
    // (4, 0, 0) with a unit sphere at the origin, a = 16, b = -16, c = 3 and d = 64, so t is 0.25
    // and 0.75; that is a tie, and (1, 0, 0) comes first.
    const Vector3 offset = linePoint0 - circleCenter;
    const float a = lineDirection.sqrMagnitude();
    const float b = 2.0f * Vector3::Dot(offset, lineDirection);
    const float c = offset.sqrMagnitude() - circleRadius * circleRadius;
    const float d = b * b - 4.0f * a * c;
    if (d < 0.0f) {
        return {};
    }
    const float t1 = (-b - std::sqrt(d)) / (2.0f * a);
    const Vector3 first = linePoint0 + lineDirection * t1;
    if (d == 0.0f) {
        return {first};
    }
    const float t2 = (std::sqrt(d) - b) / (2.0f * a);
    const Vector3 second = linePoint0 + lineDirection * t2;
    // The point nearer the middle of the segment from linePoint0 to linePoint0 + lineDirection comes first.
    if (std::fabs(t1 - 0.5f) < std::fabs(t2 - 0.5f)) {
        return {first, second};
    }
    return {second, first};
}

int MathUtils::FindLineCircleIntersections(Vector2 cp, float radius, Vector2 p1, Vector2 p2, Vector2& intersection1,
                                           Vector2& intersection2) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Vector2 d = p2 - p1;
    const float a = d.sqrMagnitude();
    const float b = 2.0f * Vector2::Dot(p1 - cp, d);
    const float c = (p1 - cp).sqrMagnitude() - radius * radius;
    const float det = b * b - 4.0f * a * c;
    // Tested before any division by a, the squared distance of p1 and p2: points closer than about
    // 0.0003 count as coinciding.
    if (a <= 1e-7f || det < 0.0f) {
        intersection1 = Vector2(nan, nan);
        intersection2 = Vector2(nan, nan);
        return 0;
    }
    if (det == 0.0f) {
        intersection1 = p1 + d * (-b / (2.0f * a));
        intersection2 = Vector2(nan, nan);
        return 1;
    }
    // The first output takes the larger t, the point farther along from p1 towards p2.
    intersection1 = p1 + d * ((-b + std::sqrt(det)) / (2.0f * a));
    intersection2 = p1 + d * ((-b - std::sqrt(det)) / (2.0f * a));
    return 2;
}

bool MathUtils::LinesIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, Vector2& intersection) {
    intersection = Vector2(0.0f, 0.0f);
    const Vector2 r = p2 - p1;
    const Vector2 s = p4 - p3;
    const float den = r.x * s.y - r.y * s.x;
    if (std::fabs(den) < 0.001f) {
        return false;
    }
    // u is the position along p3-p4, t below the one along p1-p2. For (0, 0)-(2, 2) and (0, 2)-(2,
    // 0), den = -8 and both are 0.5, which gives (1, 1).
    const float u = (r.y * (p3.x - p1.x) - r.x * (p3.y - p1.y)) / den;
    if (u > 1.0f || u < 0.0f) {
        return false;
    }
    const float t = ((p3.x - p1.x) * s.y - (p3.y - p1.y) * s.x) / den;
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    intersection = p1 + r * t;
    return true;
}

float MathUtils::DistanceToLine(Vector2 p, Vector2 p1, Vector2 p2) {
    const Vector2 e = p1 - p2;
    // t is 0 at p2 and 1 at p1; clamping makes an end point the nearest one when p projects beyond
    // it.
    const float t = Mathf::Clamp01(Vector2::Dot(p - p2, e) / e.sqrMagnitude());
    return Vector2::Distance(p, p2 + e * t);
}

} // namespace powder
