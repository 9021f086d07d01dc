#include "engine/physics/SphereCollider.h"

#include "engine/scene/ProblemSink.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace powder {

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius);
}

void SphereCollider::CheckData(ProblemSink& problems) {
    const Vector3 scale = GetTransform().LossyScale();
    const float reach = radius * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const Vector3 centre = GetTransform().TransformPoint(Center());
    std::vector<Vector3> extremes;
    for (const Vector2& p : ProblemSink::DiscExtremes(centre, reach)) {
        extremes.emplace_back(p.x, centre.y, p.y);
    }
    problems.RequireBoundsInside(*this, "radius", extremes, "its collider");
}

} // namespace powder
