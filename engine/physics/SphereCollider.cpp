/*
 * Stores a sphere's radius and reports each change through ShapeChanged().
 */
#include "engine/physics/SphereCollider.h"

namespace powder {

void SphereCollider::SetRadius(float value) {
    radius = value;
    ShapeChanged();
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius);
}

} // namespace powder
