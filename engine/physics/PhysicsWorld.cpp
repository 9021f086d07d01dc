// The public world: its step, gravity, the layer matrix, ray casts, and the components' calls.
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorldImpl.h"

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

// --- PhysicsWorld --------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsDefinition& definition, const Scene* follows) {
    std::fill(std::begin(collisionMasks), std::end(collisionMasks), ~std::uint32_t{0});
    impl = std::make_unique<Impl>(*this);
    impl->scene = follows;
    Apply(definition);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    const auto start = Clock::now();
    impl->Sync();
    // Landed grains are awake bodies like any other by the time parked ones look for movers.
    impl->FlyAirborne(dt);
    impl->UnparkNearMovers(dt);
    const auto synced = Clock::now();
    impl->stepping = true;
    Impl::steppingWorld = impl.get();
    impl->world.stepSimulation(dt, 0, dt);
    Impl::steppingWorld = nullptr;
    impl->stepping = false;
    const auto simulated = Clock::now();
    impl->WriteBack();
    ++impl->nextStep;
    const auto written = Clock::now();
    impl->Compare();
    impl->EndSuspended();
    const auto compared = Clock::now();
    impl->Deliver();
    impl->ParkSleepers();
    const auto delivered = Clock::now();
    profile.syncSeconds = Seconds(start, synced);
    profile.simulateSeconds = Seconds(synced, simulated);
    profile.writeBackSeconds = Seconds(simulated, written);
    profile.compareSeconds = Seconds(written, compared);
    profile.callbackSeconds = Seconds(compared, delivered);
    profile.pairs = impl->records.size();
    profile.touching = impl->touchingCount;
    profile.callbacks = impl->callbackCount;
}

void PhysicsWorld::SetGravity(const Vector3& value) {
    gravity = value;
    // Airborne grains keep the pull they took off with.
    impl->LandAll();
    impl->world.setGravity(ToBullet(value));
    for (auto& slot : impl->bodies) {
        impl->ApplyGravity(*slot);
    }
}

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
    // Pairs are chosen when they form: enter the objects of both layers again at the next sync.
    for (auto& slot : impl->bodies) {
        if (slot->layer == a || slot->layer == b) {
            impl->MarkDirty(*slot);
        }
    }
    for (ColliderSlot* slot : impl->statics) {
        if (slot->layer == a || slot->layer == b) {
            impl->MarkDirty(*slot);
        }
    }
}

void PhysicsWorld::Apply(const PhysicsDefinition& definition) {
    SetGravity(definition.gravity);
    queriesHitTriggers = definition.queriesHitTriggers;
    parkRestingGrains = definition.parkRestingGrains;
    integrateFallingGrains = definition.integrateFallingGrains;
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
        impl->broadphase.getBroadphaseAabb(low, high);
        if (impl->parkedTree.m_root != nullptr) {
            low.setMin(impl->parkedTree.m_root->volume.Mins());
            high.setMax(impl->parkedTree.m_root->volume.Maxs());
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
    Impl::RayCallback callback(from, to, *impl, layerMask, countTriggers);
    impl->world.rayTest(from, to, callback);
    impl->RayTestParked(from, to, callback);
    impl->RayTestAirborne(from, to, callback);
    if (!callback.hasHit()) {
        return false;
    }
    Collider* collider = Impl::ColliderOf(callback.m_collisionObject, callback.part);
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
    impl->Sync();
}

std::size_t PhysicsWorld::BodyCount() const {
    return impl->bodies.size();
}

std::size_t PhysicsWorld::SleepingBodyCount() const {
    return static_cast<std::size_t>(std::count_if(impl->bodies.begin(), impl->bodies.end(), [](const auto& slot) {
        return slot->inWorld && slot->body->getActivationState() == ISLAND_SLEEPING;
    }));
}

std::size_t PhysicsWorld::ParkedBodyCount() const {
    return impl->parkedCount;
}

std::size_t PhysicsWorld::AirborneBodyCount() const {
    return impl->airborne.size();
}

std::size_t PhysicsWorld::BroadphasePairCount() const {
    return static_cast<std::size_t>(impl->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

// --- Registration ----------------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    if (collider.slot != nullptr) {
        return;
    }
    auto owned = std::make_unique<ColliderSlot>();
    ColliderSlot& slot = *owned;
    slot.collider = &collider;
    slot.index = impl->colliders.size();
    impl->colliders.push_back(std::move(owned));
    collider.world = this;
    collider.slot = &slot;
    Rigidbody* rigidbody = collider.GetSceneObject().GetComponent<Rigidbody>();
    if (rigidbody != nullptr && rigidbody->slot != nullptr) {
        slot.body = rigidbody->slot;
        slot.body->parts.push_back(&slot);
        impl->MarkDirty(*slot.body);
    } else {
        impl->AddToStatics(slot);
        impl->MarkDirty(slot);
    }
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderSlot* slot = collider.slot;
    if (slot == nullptr) {
        return;
    }
    ++impl->removals;
    if (BodySlot* body = slot->body) {
        std::erase(body->parts, slot);
        if (collider.IsTrigger() &&
            std::find(body->triggers.begin(), body->triggers.end(), slot) != body->triggers.end()) {
            impl->RemoveFromWorld(*slot);
            std::erase(body->triggers, slot);
        } else {
            // The body's shape holds this collider's: take the body out until it is rebuilt without it.
            impl->refreshing = true;
            impl->RemoveFromWorld(*body);
            impl->refreshing = false;
            std::erase(body->solids, slot);
            std::erase(body->triggers, slot);
            body->body->setCollisionShape(nullptr);
            body->compound.reset();
            impl->MarkDirty(*body);
        }
    } else {
        impl->RemoveFromWorld(*slot);
        impl->RemoveFromStatics(*slot);
    }
    collider.world = nullptr;
    collider.slot = nullptr;
    const std::size_t index = slot->index;
    auto& list = impl->colliders;
    if (index + 1 != list.size()) {
        std::swap(list[index], list.back());
        list[index]->index = index;
    }
    list.pop_back();
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
    if (rigidbody.slot != nullptr) {
        return;
    }
    auto owned = std::make_unique<BodySlot>();
    BodySlot& slot = *owned;
    slot.rigidbody = &rigidbody;
    slot.transform = &rigidbody.GetTransform();
    slot.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, nullptr));
    slot.body->setUserIndex(KindBody);
    slot.isBody = true;
    slot.body->setUserPointer(&slot);
    slot.index = impl->bodies.size();
    impl->bodies.push_back(std::move(owned));
    rigidbody.world = this;
    rigidbody.slot = &slot;
    // Static colliders already on the object become the body's.
    for (Collider* collider : rigidbody.GetSceneObject().GetComponents<Collider>()) {
        ColliderSlot* part = collider->slot;
        if (part == nullptr || part->body != nullptr) {
            continue;
        }
        impl->refreshing = true;
        impl->RemoveFromWorld(*part);
        impl->refreshing = false;
        impl->RemoveFromStatics(*part);
        part->dirty = false;
        part->parked = false;
        part->body = &slot;
        slot.parts.push_back(part);
    }
    impl->MarkDirty(slot);
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return;
    }
    impl->RemoveFromWorld(*slot);
    // The colliders stay, as statics, unless their object is going away too (they leave in the same pass).
    const SceneObject& object = rigidbody.GetSceneObject();
    const bool leaving = object.IsDestroying() || !object.ActiveInHierarchy();
    for (ColliderSlot* part : slot->parts) {
        part->body = nullptr;
        part->parked = leaving;
        if (!leaving) {
            impl->AddToStatics(*part);
            impl->MarkDirty(*part);
        }
    }
    rigidbody.world = nullptr;
    rigidbody.slot = nullptr;
    const std::size_t index = slot->index;
    auto& list = impl->bodies;
    if (index + 1 != list.size()) {
        std::swap(list[index], list.back());
        list[index]->index = index;
    }
    list.pop_back();
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (collider.slot != nullptr) {
        impl->MarkDirty(*collider.slot);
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
            Impl::ApplyMaterial(*slot->object, collider);
        }
    }
    if (slot->body != nullptr && !slot->body->solids.empty() && slot->body->solids[0] == slot) {
        Impl::ApplyMaterial(*slot->body->body, collider);
    }
}

void PhysicsWorld::SettingsChanged(Rigidbody& rigidbody, bool kinematicChanged) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return;
    }
    if (kinematicChanged) {
        impl->MarkDirty(*slot);
        return;
    }
    if (slot->airborne >= 0) {
        impl->Land(*slot);
    }
    Impl::ApplySettings(*slot);
    impl->ApplyGravity(*slot);
}

Vector3 PhysicsWorld::GetPosition(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || !slot->inWorld) {
        return rigidbody.GetTransform().Position();
    }
    return FromBullet(impl->PlacementOf(*slot).getOrigin());
}

Quaternion PhysicsWorld::GetRotation(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || !slot->inWorld) {
        return rigidbody.GetTransform().Rotation();
    }
    return FromBullet(impl->PlacementOf(*slot).getRotation());
}

void PhysicsWorld::Teleport(Rigidbody& rigidbody, const Vector3* position, const Quaternion* rotation) {
    Transform& transform = rigidbody.GetTransform();
    transform.SetPositionAndRotation(position != nullptr ? *position : GetPosition(rigidbody),
                                     rotation != nullptr ? *rotation : GetRotation(rigidbody));
    BodySlot* slot = rigidbody.slot;
    if (slot != nullptr && slot->inWorld) {
        impl->PushBody(*slot);
        transform.hasChanged = false;
    }
}

Vector3 PhysicsWorld::GetVelocity(const Rigidbody& rigidbody, bool angular) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return Vector3::zero();
    }
    if (!angular && slot->airborne >= 0) {
        return FromBullet(impl->airborne[static_cast<std::size_t>(slot->airborne)].velocity);
    }
    return FromBullet(angular ? slot->body->getAngularVelocity() : slot->body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rigidbody, const Vector3& value, bool angular) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || rigidbody.isKinematic) {
        return;
    }
    if (slot->parked) {
        impl->Unpark(*slot);
    }
    if (slot->airborne >= 0) {
        impl->Land(*slot);
    }
    if (angular) {
        slot->body->setAngularVelocity(ToBullet(value));
    } else {
        slot->body->setLinearVelocity(ToBullet(value));
    }
    slot->body->activate(true);
    impl->Awoken(*slot);
}

void PhysicsWorld::AddForce(Rigidbody& rigidbody, const Vector3& force, Rigidbody::ForceMode mode) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || rigidbody.isKinematic) {
        return;
    }
    if (slot->parked) {
        impl->Unpark(*slot);
    }
    if (slot->airborne >= 0) {
        impl->Land(*slot);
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
    impl->Awoken(*slot);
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
        impl->Land(*slot);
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
            impl->Unpark(*slot);
        }
        body.activate(true);
        impl->Awoken(*slot);
    }
}

} // namespace powder
