#pragma once

#include "engine/math/Vector2.h"

#include <cstddef>
#include <span>

namespace powder {

class Collider2D;
class SceneObject;

/// One point of a planar contact, seen from the object that receives the callback.
struct ContactPoint2D {
    Vector2 point;
    /// Points from the other collider towards this one.
    Vector2 normal;
    float separation = 0;
};

/// The record a planar contact callback receives, seen from the object that receives it; valid only during the
/// callback.
struct Collision2D {
    /// The collider on the other side.
    Collider2D* collider = nullptr;
    /// This object's own collider.
    Collider2D* otherCollider = nullptr;
    SceneObject* sceneObject = nullptr;
    Vector2 relativeVelocity;
    std::span<const ContactPoint2D> contacts;

    SceneObject& GetSceneObject() const { return *sceneObject; }
    std::size_t ContactCount() const { return contacts.size(); }
};

} // namespace powder
