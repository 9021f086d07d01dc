/*
 * Passes placement calls on a component to its transform, so callers need not fetch the transform
 * themselves. Whole-value setters call the transform directly, while single-axis setters go
 * through `TransformUtils`. Nothing is stored here.
 */
#include "routines/ComponentUtils.h"

#include "engine/scene/Transform.h"
#include "routines/TransformUtils.h"

namespace powder {

void ComponentUtils::SetScale(Component& c, Vector3 scale) {
    c.GetTransform().SetLocalScale(scale);
}
// One factor fills all three axes, so earlier proportions are lost: a scale of (1, 2, 1) set with
// 3 becomes (3, 3, 3).
void ComponentUtils::SetScale(Component& c, float s) {
    c.GetTransform().SetLocalScale(Vector3(s, s, s));
}
// Works in world space; `SetLocalPosition` takes the same kind of vector relative to the parent,
// so the two differ under a moved parent.
void ComponentUtils::SetPosition(Component& c, Vector3 position) {
    c.GetTransform().SetPosition(position);
}
void ComponentUtils::SetLocalPosition(Component& c, Vector3 position) {
    c.GetTransform().SetLocalPosition(position);
}
void ComponentUtils::SetRotation(Component& c, Quaternion rotation) {
    c.GetTransform().SetRotation(rotation);
}
void ComponentUtils::SetLocalRotation(Component& c, Quaternion rotation) {
    c.GetTransform().SetLocalRotation(rotation);
}

void ComponentUtils::SetScaleX(Component& c, float value) {
    TransformUtils::SetScaleX(c.GetTransform(), value);
}
void ComponentUtils::SetScaleY(Component& c, float value) {
    TransformUtils::SetScaleY(c.GetTransform(), value);
}
void ComponentUtils::SetScaleZ(Component& c, float value) {
    TransformUtils::SetScaleZ(c.GetTransform(), value);
}
// The X, Y and Z here are world axes; the `SetLocalPosition` variants below use the parent's.
void ComponentUtils::SetPositionX(Component& c, float value) {
    TransformUtils::SetPositionX(c.GetTransform(), value);
}
void ComponentUtils::SetPositionY(Component& c, float value) {
    TransformUtils::SetPositionY(c.GetTransform(), value);
}
void ComponentUtils::SetPositionZ(Component& c, float value) {
    TransformUtils::SetPositionZ(c.GetTransform(), value);
}
void ComponentUtils::SetLocalPositionX(Component& c, float value) {
    TransformUtils::SetLocalPositionX(c.GetTransform(), value);
}
void ComponentUtils::SetLocalPositionY(Component& c, float value) {
    TransformUtils::SetLocalPositionY(c.GetTransform(), value);
}
void ComponentUtils::SetLocalPositionZ(Component& c, float value) {
    TransformUtils::SetLocalPositionZ(c.GetTransform(), value);
}

} // namespace powder
