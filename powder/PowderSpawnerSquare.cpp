#include "powder/PowderSpawnerSquare.h"

#include "engine/scene/ProblemSink.h"
#include "powder/PoissonDiscSampling.h"

#include <cmath>

namespace powder {

std::vector<Vector3> PowderSpawnerSquare::GeneratePoints(float spacing) {
    const Vector3 origin = GetTransform().Position();
    std::vector<Vector3> points;
    for (const Vector2& p : PoissonDiscSampling::GeneratePointsQ(spacing, size, rotateAngle, 30)) {
        points.push_back(origin + Vector3(p.x, 0, p.y));
    }
    return points;
}

void PowderSpawnerSquare::CheckData(ProblemSink& problems) {
    // The corners of the patch, turned as the sampler turns them.
    const Vector3 origin = GetTransform().Position();
    const float angle = rotateAngle * 3.1415927f / 180.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    std::vector<Vector2> corners;
    for (const float sx : {-0.5f, 0.5f}) {
        for (const float sz : {-0.5f, 0.5f}) {
            const float dx = size.x * sx;
            const float dz = size.y * sz;
            corners.emplace_back(origin.x + dx * c + dz * s, origin.z - dx * s + dz * c);
        }
    }
    problems.RequireInside(*this, "size", corners, "its powder");
}

} // namespace powder
