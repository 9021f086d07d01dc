#pragma once

#include "engine/math/Vector3.h"

#include <cstddef>
#include <span>

namespace powder {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

/// One point of a contact, seen from the object that receives the callback.
struct ContactPoint {
    Vector3 point;
    /// Points from the other collider towards this one.
    Vector3 normal;
    /// Negative when the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// The record a contact callback receives, seen from the object that receives it. It is valid only during the
/// callback: keep a `Ref` to what must outlive it.
struct Collision {
    /// The collider on the other side.
    Collider* collider = nullptr;
    /// The other side's body; null when it is static.
    Rigidbody* rigidbody = nullptr;
    SceneObject* sceneObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the other side relative to this one, as it was before the step that reports the contact.
    Vector3 relativeVelocity;
    /// The touching points; empty when the contact ends.
    std::span<const ContactPoint> contacts;

    SceneObject& GetSceneObject() const { return *sceneObject; }
    std::size_t ContactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(std::size_t index) const { return contacts[index]; }
};

} // namespace powder
