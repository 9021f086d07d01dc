#include "engine/physics/BoxCollider.h"

#include "engine/scene/ProblemSink.h"
#include "engine/scene/Transform.h"

namespace powder {

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("size", size);
}

void BoxCollider::CheckData(ProblemSink& problems) {
    problems.RequireBoundsInside(*this, "size", ProblemSink::BoxCorners(GetTransform(), Center(), size),
                                 "its collider");
}

} // namespace powder
