#pragma once

#include "engine/math/Vector3.h"

namespace powder {

class Collider;
class Rigidbody;
class Transform;

/// What a ray cast hit first.
struct RaycastHit {
    Collider* collider = nullptr;
    /// The hit collider's body; null when it is static.
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    Vector3 point;
    /// The surface normal at `point`.
    Vector3 normal;
    /// From the ray's origin to `point`.
    float distance = 0;
};

} // namespace powder
