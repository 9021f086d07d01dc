// What the physics world keeps for each collider and body it holds, and what a Bullet collision object stands
// for. Every part of the world (PhysicsWorld.cpp lists them) finds its way by these records. Private to the
// physics module: Bullet's types stay in it.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace powder {

namespace physics_internal {

inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBullet(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}
inline Vector3 Abs(const Vector3& v) {
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

/// Bullet's user index on our collision objects says what the user pointer is; the second user index of a body
/// says whether it was awake when the coming step began.
enum ObjectKind : int { KindBody = 1, KindCollider = 2 };

/// Pairs are chosen by our own filter, so Bullet's group and mask let everything through.
constexpr int allFilter = -1;

inline int LayerBit(int layer) {
    return static_cast<int>(static_cast<unsigned>(layer) & 31u);
}

} // namespace physics_internal

using namespace physics_internal;

namespace internal {

struct BodySlot;

/// What both kinds of slot keep for the broadphase and for parked bodies.
struct SharedSlot {
    /// The proxies this object's proxy is paired with, so that taking it out of the broadphase costs its own
    /// pairs rather than a walk over every pair.
    std::vector<btBroadphaseProxy*> pairedWith;
    /// The parked pairs (by number) this object takes part in; kept by the grain parking alone.
    std::vector<std::uint32_t> parkedPairs;
    bool isBody = false;
};

/// A registered collider: either part of its body's shape, or a collision object of its own (a static
/// collider, or a trigger that rides on its body).
struct ColliderSlot : SharedSlot {
    Collider* collider = nullptr;
    BodySlot* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool dirty = false;
    /// Its body left with its object, and so will it, in the same pass: it waits outside the world.
    bool parked = false;
    Vector3 builtScale;
    int layer = 0;
    std::size_t index = 0;
    /// Position in the world's list of static colliders, or -1.
    std::int32_t staticIndex = -1;
    /// The step for which this static last moved; while it moves it counts as kinematic and awake.
    std::uint64_t movedForStep = 0;
    bool awake = false;
};

struct BodySlot : SharedSlot {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btRigidBody> body;
    /// Used when the shape is not one collider centred on the object, or when there is none.
    std::unique_ptr<btCompoundShape> compound;
    /// Colliders on the body's object; split into solids (the body's shape) and triggers (riding on it).
    std::vector<ColliderSlot*> parts;
    std::vector<ColliderSlot*> solids;
    std::vector<ColliderSlot*> triggers;
    Transform* transform = nullptr;
    bool inWorld = false;
    bool dirty = false;
    /// The velocity each step starts from, by the step's parity (zero while asleep): the write-back of one step
    /// fills the next step's entry while the comparison still reads its own.
    Vector3 velocityAtStart[2];
    Vector3 builtScale;
    int layer = 0;
    std::size_t index = 0;
    /// Out of Bullet's world at rest, kept by the grain parking until something could disturb it.
    bool parked = false;
    btDbvtNode* parkedLeaf = nullptr;
    /// Out of Bullet's world in free fall, moved by the grain flight: its place in the flight's list, or -1.
    std::int32_t airborne = -1;
    /// A grain: a dynamic body whose one collider is a sphere at its centre, with no triggers riding on it.
    bool sphereGrain = false;
};

} // namespace internal

using internal::BodySlot;
using internal::ColliderSlot;
using internal::SharedSlot;

namespace physics_internal {

// --- What a collision object stands for ---------------------------------------------------------------------

/// The body `object` is or rides on; null for a static collider.
inline BodySlot* BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) {
        return static_cast<BodySlot*>(object->getUserPointer());
    }
    return static_cast<ColliderSlot*>(object->getUserPointer())->body;
}

inline int LayerOf(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) {
        return static_cast<const BodySlot*>(object->getUserPointer())->layer;
    }
    return static_cast<const ColliderSlot*>(object->getUserPointer())->layer;
}

/// The collider of `object` that a contact or hit names; `part` is the child of a compound body.
inline Collider* ColliderOf(const btCollisionObject* object, int part) {
    if (object->getUserIndex() == KindCollider) {
        return static_cast<ColliderSlot*>(object->getUserPointer())->collider;
    }
    const auto* body = static_cast<const BodySlot*>(object->getUserPointer());
    if (body->solids.empty()) {
        return nullptr;
    }
    const bool valid = part >= 0 && static_cast<std::size_t>(part) < body->solids.size();
    return body->solids[valid ? static_cast<std::size_t>(part) : 0]->collider;
}

/// A body without a solid collider is there for its motion only: nothing touches it.
inline bool Hollow(const btCollisionObject* object) {
    return object->getUserIndex() == KindBody && static_cast<const BodySlot*>(object->getUserPointer())->solids.empty();
}

} // namespace physics_internal

} // namespace powder
