#include "powder/PowderSpawnerCircle.h"

#include "engine/scene/ProblemSink.h"
#include "powder/PoissonDiscSampling.h"

namespace powder {

std::vector<Vector3> PowderSpawnerCircle::GeneratePoints(float spacing) {
    const Vector3 origin = GetTransform().Position();
    std::vector<Vector3> points;
    for (const Vector2& p : PoissonDiscSampling::GeneratePointsCircle(spacing, range, 30)) {
        points.push_back(origin + Vector3(p.x - range * 0.5f, 0, p.y - range * 0.5f));
    }
    return points;
}

std::vector<Vector3> PowderSpawnerCircle::GeneratePointsOnField(float spacing, const Rect& field) {
    const Vector3 origin = GetTransform().Position();
    const Vector2 corner(origin.x - range * 0.5f, origin.z - range * 0.5f);
    const Rect keep(field.x - corner.x, field.y - corner.y, field.width, field.height);
    std::vector<Vector3> points;
    for (const Vector2& p : PoissonDiscSampling::GeneratePointsCircle(spacing, range, 30, keep)) {
        points.push_back(origin + Vector3(p.x - range * 0.5f, 0, p.y - range * 0.5f));
    }
    return points;
}

void PowderSpawnerCircle::CheckData(ProblemSink& problems) {
    problems.RequireInside(*this, "range", ProblemSink::DiscExtremes(GetTransform().Position(), range / 2),
                           "its powder");
}

} // namespace powder
