#include "engine/math/LineUtility.h"

#include <cstddef>
#include <utility>

namespace powder {

namespace {

/// Distance from p to the segment a-b; to a itself when the two ends meet, as in a closed loop.
float DistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float lengthSquared = ab.sqrMagnitude();
    if (lengthSquared == 0.0f) {
        return (p - a).magnitude();
    }
    const float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / lengthSquared);
    return (p - (a + ab * t)).magnitude();
}

} // namespace

void LineUtility::Simplify(const std::vector<Vector3>& points, float tolerance, std::vector<Vector3>& simplified) {
    const std::size_t count = points.size();
    if (count < 3) {
        if (&simplified != &points) {
            simplified = points;
        }
        return;
    }
    std::vector<bool> keep(count, false);
    keep.front() = true;
    keep.back() = true;
    // An explicit stack of spans rather than recursion, so long lines cannot exhaust the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, count - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        float farthest = 0.0f;
        std::size_t index = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const float distance = DistanceToSegment(points[i], points[first], points[last]);
            if (distance > farthest) {
                farthest = distance;
                index = i;
            }
        }
        if (index != first && farthest > tolerance) {
            keep[index] = true;
            spans.emplace_back(first, index);
            spans.emplace_back(index, last);
        }
    }
    std::vector<Vector3> result;
    for (std::size_t i = 0; i < count; ++i) {
        if (keep[i]) {
            result.push_back(points[i]);
        }
    }
    simplified = std::move(result);
}

} // namespace powder
