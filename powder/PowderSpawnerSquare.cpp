/*
 * Scatters candidate points over a turned rectangle around the spawner.
 */
#include "powder/PowderSpawnerSquare.h"

#include "powder/PoissonDiscSampling.h"

namespace powder {

std::vector<Vector3> PowderSpawnerSquare::GeneratePoints() {
    const Vector3 origin = GetTransform().Position();
    std::vector<Vector3> points;
    for (const Vector2& p : PoissonDiscSampling::GeneratePointsQ(0.01f, size, rotateAngle, 30)) {
        // Unlike the circle, no half-size shift: each sample is added as it comes, as an offset
        // from the origin.
        points.push_back(origin + Vector3(p.x, 0, p.y));
    }
    return points;
}

} // namespace powder
