// The public world: its step, gravity, the layer matrix, ray casts, and the components' calls. It is made of
// five parts, each owning its data behind a small interface (each part's header says what it owns), all sharing
// the records of PhysicsSlots.h:
//
// - Contacts (PhysicsContacts.h): a record per manifold, the comparison after each step, suspended pairs and the
//   delivery of the hooks. It knows nothing of how bodies are kept: whoever changes Bullet's world says what the
//   touching pairs Bullet lets go of become.
// - BulletWorld: Bullet's objects as we set them up, the step count and the rules of what may touch what; the
//   other parts work on Bullet through it, and its dispatcher tells the contacts of each manifold.
// - GrainParking: grains at rest kept out of Bullet's world, with their touching pairs.
// - GrainFlight: grains in free fall moved by the world itself until they come near something.
// - Bodies (PhysicsBodies.h): the records of colliders and bodies, their shapes, the sync before a step and the
//   write-back after it; it asks the parking and the flight to give a body back before it changes one.
//
// Each uses only those listed before it.
#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/GrainFlight.h"
#include "engine/physics/GrainParking.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace powder {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner)
        : bullet(owner, contacts), parking(bullet, contacts), flight(bullet, parking),
          bodies(bullet, contacts, parking, flight) {}

    // Made in this order and let go of in the reverse: the bodies leave the others before they go.
    Contacts contacts;
    BulletWorld bullet;
    GrainParking parking;
    GrainFlight flight;
    Bodies bodies;
};

// --- PhysicsWorld --------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsDefinition& definition, const Scene* follows) {
    std::fill(std::begin(collisionMasks), std::end(collisionMasks), ~std::uint32_t{0});
    impl = std::make_unique<Impl>(*this);
    impl->contacts.scene = follows;
    impl->bodies.scene = follows;
    Apply(definition);
}

// Defined here because destroying the `unique_ptr` needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    const auto start = Clock::now();
    impl->bodies.Sync();
    // Landed grains are awake bodies like any other by the time parked ones look for movers.
    impl->flight.Fly(dt);
    impl->parking.UnparkNearMovers(dt);
    const auto synced = Clock::now();
    impl->contacts.StepBegins();
    impl->bullet.world.stepSimulation(dt, 0, dt);
    impl->contacts.StepEnded();
    const auto simulated = Clock::now();
    impl->bodies.WriteBack();
    const std::uint64_t step = impl->bullet.nextStep++;
    const auto written = Clock::now();
    impl->contacts.Compare(step);
    impl->parking.ReportStays();
    impl->contacts.EndSuspended();
    const auto compared = Clock::now();
    impl->contacts.Deliver();
    impl->parking.ParkSleepers();
    const auto delivered = Clock::now();
    profile.syncSeconds = Seconds(start, synced);
    profile.simulateSeconds = Seconds(synced, simulated);
    profile.writeBackSeconds = Seconds(simulated, written);
    profile.compareSeconds = Seconds(written, compared);
    profile.callbackSeconds = Seconds(compared, delivered);
    profile.pairs = impl->contacts.PairCount();
    profile.touching = impl->contacts.TouchingCount();
    profile.callbacks = impl->contacts.CallbackCount();
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity = value;
    // Airborne grains keep the pull they took off with.
    impl->flight.LandAll();
    impl->bullet.world.setGravity(ToBullet(value));
    impl->bodies.ApplyGravity();
}

// Reads bit `b` of the mask of `a`. IgnoreLayerCollision writes both directions, so the order of
// the arguments makes no difference.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    return ((collisionMasks[LayerBit(a)] >> LayerBit(b)) & 1u) != 0;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !LayersCollide(a, b);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= Physics::layerCount || b < 0 || b >= Physics::layerCount) {
        Log::Error("IgnoreLayerCollision: layers must be from 0 to 31, not " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    if (GetIgnoreLayerCollision(a, b) == ignore) {
        return;
    }
    const std::uint32_t bitA = 1u << a;
    const std::uint32_t bitB = 1u << b;
    if (ignore) {
        collisionMasks[a] &= ~bitB;
        collisionMasks[b] &= ~bitA;
    } else {
        collisionMasks[a] |= bitB;
        collisionMasks[b] |= bitA;
    }
    impl->bodies.LayersChanged(a, b);
}

void PhysicsWorld::Apply(const PhysicsDefinition& definition) {
    SetGravity(definition.gravity);
    queriesHitTriggers = definition.queriesHitTriggers;
    parkRestingGrains = definition.parkRestingGrains;
    integrateFallingGrains = definition.integrateFallingGrains;
    // Sets each pair back to touching first, so that pairs ignored by an earlier definition do not
    // linger. Starting `b` at `a` visits (3, 5) but not (5, 3), which is the same pair.
    for (int a = 0; a < Physics::layerCount; ++a) {
        for (int b = a; b < Physics::layerCount; ++b) {
            IgnoreLayerCollision(a, b, false);
        }
    }
    for (const Vector2Int& pair : definition.ignoredLayerPairs) {
        IgnoreLayerCollision(pair.x, pair.y, true);
    }
}

void PhysicsWorld::Apply(const PhysicsSettings& settings) {
    Apply(settings.Definition());
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, Physics::QueryTriggerInteraction triggers) {
    const float length = direction.magnitude();
    if (!(length > 0) || !(maxDistance > 0)) {
        return false;
    }
    SyncTransforms();
    const Vector3 unit = direction / length;
    // An endless ray ends just past everything there is, so that the hit fraction keeps its precision.
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        btVector3 low;
        btVector3 high;
        impl->bullet.broadphase.getBroadphaseAabb(low, high);
        if (const btDbvtNode* parked = impl->parking.Tree().m_root) {
            low.setMin(parked->volume.Mins());
            high.setMax(parked->volume.Maxs());
        }
        const Vector3 lo = FromBullet(low);
        const Vector3 hi = FromBullet(high);
        const Vector3 corner(std::max(std::fabs(lo.x - origin.x), std::fabs(hi.x - origin.x)),
                             std::max(std::fabs(lo.y - origin.y), std::fabs(hi.y - origin.y)),
                             std::max(std::fabs(lo.z - origin.z), std::fabs(hi.z - origin.z)));
        reach = corner.magnitude() + 1;
    }
    const bool countTriggers = triggers == Physics::QueryTriggerInteraction::Collide ||
                               (triggers == Physics::QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + unit * reach);
    BulletWorld::RayCallback callback(from, to, layerMask, countTriggers);
    impl->bullet.world.rayTest(from, to, callback);
    impl->parking.RayTest(from, to, callback);
    impl->flight.RayTest(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    Collider* collider = ColliderOf(callback.m_collisionObject, callback.part);
    if (collider == nullptr) {
        return false;
    }
    hit.collider = collider;
    hit.rigidbody = collider->AttachedRigidbody();
    hit.transform = &collider->GetTransform();
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    hit.normal = FromBullet(callback.m_hitNormalWorld).normalized();
    return true;
}

void PhysicsWorld::SyncTransforms() {
    impl->bodies.Sync();
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl->bodies.Count();
}

std::size_t PhysicsWorld::SleepingBodyCount() const {
    return impl->bodies.SleepingCount();
}

std::size_t PhysicsWorld::ParkedBodyCount() const {
    return impl->parking.Count();
}

std::size_t PhysicsWorld::AirborneBodyCount() const {
    return impl->flight.Count();
}

std::size_t PhysicsWorld::BroadphasePairCount() const {
    return static_cast<std::size_t>(impl->bullet.broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

// --- The components' calls ----------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    impl->bodies.Add(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    impl->bodies.Remove(collider);
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
    impl->bodies.Add(rigidbody);
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
    impl->bodies.Remove(rigidbody);
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (collider.slot != nullptr) {
        impl->bodies.MarkDirty(*collider.slot);
    }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
    const ColliderSlot* slot = collider.slot;
    return slot != nullptr && slot->body != nullptr ? slot->body->rigidbody : nullptr;
}

void PhysicsWorld::MaterialChanged(Collider& collider) {
    ColliderSlot* slot = collider.slot;
    if (slot == nullptr) {
        return;
    }
    if (slot->body == nullptr || slot->object != nullptr) {
        if (slot->object) {
            Bodies::ApplyMaterial(*slot->object, collider);
        }
    }
    if (slot->body != nullptr && !slot->body->solids.empty() && slot->body->solids[0] == slot) {
        Bodies::ApplyMaterial(*slot->body->body, collider);
    }
}

void PhysicsWorld::SettingsChanged(Rigidbody& rigidbody, bool kinematicChanged) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return;
    }
    if (kinematicChanged) {
        impl->bodies.MarkDirty(*slot);
        return;
    }
    if (slot->airborne >= 0) {
        impl->flight.Land(*slot);
    }
    Bodies::ApplySettings(*slot);
    impl->bullet.ApplyGravity(*slot);
}

Vector3 PhysicsWorld::GetPosition(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || !slot->inWorld) {
        return rigidbody.GetTransform().Position();
    }
    return FromBullet(impl->flight.PlacementOf(*slot).getOrigin());
}

Quaternion PhysicsWorld::GetRotation(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || !slot->inWorld) {
        return rigidbody.GetTransform().Rotation();
    }
    return FromBullet(impl->flight.PlacementOf(*slot).getRotation());
}

void PhysicsWorld::Teleport(Rigidbody& rigidbody, const Vector3* position, const Quaternion* rotation) {
    Transform& transform = rigidbody.GetTransform();
    transform.SetPositionAndRotation(position != nullptr ? *position : GetPosition(rigidbody),
                                     rotation != nullptr ? *rotation : GetRotation(rigidbody));
    BodySlot* slot = rigidbody.slot;
    if (slot != nullptr && slot->inWorld) {
        impl->bodies.PushBody(*slot);
        transform.hasChanged = false;
    }
}

Vector3 PhysicsWorld::GetVelocity(const Rigidbody& rigidbody, bool angular) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return Vector3::zero();
    }
    if (!angular && slot->airborne >= 0) {
        return FromBullet(impl->flight.VelocityOf(*slot));
    }
    return FromBullet(angular ? slot->body->getAngularVelocity() : slot->body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rigidbody, const Vector3& value, bool angular) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || rigidbody.isKinematic) {
        return;
    }
    if (slot->parked) {
        impl->parking.Unpark(*slot);
    }
    if (slot->airborne >= 0) {
        impl->flight.Land(*slot);
    }
    if (angular) {
        slot->body->setAngularVelocity(ToBullet(value));
    } else {
        slot->body->setLinearVelocity(ToBullet(value));
    }
    slot->body->activate(true);
    impl->bullet.Awoken(*slot);
}

void PhysicsWorld::AddForce(Rigidbody& rigidbody, const Vector3& force, Rigidbody::ForceMode mode) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || rigidbody.isKinematic) {
        return;
    }
    if (slot->parked) {
        impl->parking.Unpark(*slot);
    }
    if (slot->airborne >= 0) {
        impl->flight.Land(*slot);
    }
    btRigidBody& body = *slot->body;
    const btScalar mass = std::max(rigidbody.mass, 1e-7f);
    switch (mode) {
    case Rigidbody::ForceMode::Force:
        body.applyCentralForce(ToBullet(force));
        break;
    case Rigidbody::ForceMode::Acceleration:
        body.applyCentralForce(ToBullet(force * mass));
        break;
    case Rigidbody::ForceMode::Impulse:
        body.applyCentralImpulse(ToBullet(force));
        break;
    case Rigidbody::ForceMode::VelocityChange:
        body.setLinearVelocity(body.getLinearVelocity() + ToBullet(force));
        break;
    }
    body.activate(true);
    impl->bullet.Awoken(*slot);
}

bool PhysicsWorld::IsSleeping(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    return slot != nullptr && slot->inWorld && slot->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetSleeping(Rigidbody& rigidbody, bool sleeping) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return;
    }
    if (slot->airborne >= 0) {
        impl->flight.Land(*slot);
    }
    btRigidBody& body = *slot->body;
    if (sleeping) {
        body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setUserIndex2(0);
        body.clearForces();
        slot->velocityAtStart[0] = slot->velocityAtStart[1] = Vector3::zero();
    } else {
        if (slot->parked) {
            impl->parking.Unpark(*slot);
        }
        body.activate(true);
        impl->bullet.Awoken(*slot);
    }
}

} // namespace powder
