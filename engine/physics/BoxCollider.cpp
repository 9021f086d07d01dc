/*
 * Holds the box's size; SetSize reports a shape change even for an equal value.
 */
#include "engine/physics/BoxCollider.h"

namespace powder {

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    ShapeChanged();
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("size", size);
}

} // namespace powder
