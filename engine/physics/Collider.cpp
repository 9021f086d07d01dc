/*
 * Stores a collider's settings and passes changes on to the physics world. OnEnable adds the
 * collider to its scene's world and OnDisable removes it. While `world` is null, the setters only
 * store their value.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

namespace powder {

Collider::~Collider() {
    // Normally gone already through the disable hook; this covers a collider freed without hooks.
    if (world != nullptr) {
        world->Remove(*this);
    }
}

void Collider::SetIsTrigger(bool value) {
    // Setting the same value again asks for no rebuild, unlike SetCenter.
    if (isTrigger != value) {
        isTrigger = value;
        ShapeChanged();
    }
}

void Collider::SetCenter(const Vector3& value) {
    center = value;
    ShapeChanged();
}

void Collider::SetFriction(float value) {
    friction = value;
    if (world != nullptr) {
        world->MaterialChanged(*this);
    }
}

void Collider::SetBounciness(float value) {
    bounciness = value;
    if (world != nullptr) {
        world->MaterialChanged(*this);
    }
}

Rigidbody* Collider::AttachedRigidbody() const {
    // Also null while the collider is in no world, even if its object has a body.
    return world != nullptr ? world->AttachedBody(*this) : nullptr;
}

void Collider::Fields(FieldVisitor& v) {
    v("isTrigger", isTrigger);
    v("center", center);
    v("friction", friction);
    v("bounciness", bounciness);
}

void Collider::OnEnable() {
    // This local hides the member `world`; without a PhysicsWorld service, nothing is added.
    if (PhysicsWorld* world = GetSceneObject().GetScene().Service<PhysicsWorld>()) {
        world->Add(*this);
    }
}

void Collider::OnDisable() {
    if (world != nullptr) {
        world->Remove(*this);
    }
}

void Collider::ShapeChanged() {
    if (world != nullptr) {
        world->ShapeChanged(*this);
    }
}

} // namespace powder
