#include "engine/physics/PhysicsBodies.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/GrainFlight.h"
#include "engine/physics/GrainParking.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace powder {

PhysicsWorld::Bodies::Bodies(BulletWorld& bullet, Contacts& contacts, GrainParking& parking, GrainFlight& flight)
    : bullet(bullet), contacts(contacts), parking(parking), flight(flight) {}

PhysicsWorld::Bodies::~Bodies() {
    for (auto& slot : bodies) {
        if (slot->parked) {
            parking.LeaveParked(*slot, false, nullptr);
            slot->inWorld = false;
        }
    }
    for (auto& slot : bodies) {
        RemoveFromWorld(*slot);
        slot->rigidbody->world = nullptr;
        slot->rigidbody->slot = nullptr;
    }
    for (auto& slot : colliders) {
        RemoveFromWorld(*slot);
        slot->collider->world = nullptr;
        slot->collider->slot = nullptr;
    }
}

// --- Registration ----------------------------------------------------------------------------------------------

void PhysicsWorld::Bodies::Add(Collider& collider) {
    if (collider.slot != nullptr) {
        return;
    }
    auto owned = std::make_unique<ColliderSlot>();
    ColliderSlot& slot = *owned;
    slot.collider = &collider;
    slot.index = colliders.size();
    colliders.push_back(std::move(owned));
    collider.world = &bullet.owner;
    collider.slot = &slot;
    Rigidbody* rigidbody = collider.GetSceneObject().GetComponent<Rigidbody>();
    if (rigidbody != nullptr && rigidbody->slot != nullptr) {
        slot.body = rigidbody->slot;
        slot.body->parts.push_back(&slot);
        MarkDirty(*slot.body);
    } else {
        AddToStatics(slot);
        MarkDirty(slot);
    }
}

void PhysicsWorld::Bodies::Remove(Collider& collider) {
    ColliderSlot* slot = collider.slot;
    if (slot == nullptr) {
        return;
    }
    contacts.ColliderRemoved();
    if (BodySlot* body = slot->body) {
        std::erase(body->parts, slot);
        if (collider.IsTrigger() &&
            std::find(body->triggers.begin(), body->triggers.end(), slot) != body->triggers.end()) {
            RemoveFromWorld(*slot);
            std::erase(body->triggers, slot);
        } else {
            // The body's shape holds this collider's: take the body out until it is rebuilt without it.
            RemoveFromWorld(*body, true);
            std::erase(body->solids, slot);
            std::erase(body->triggers, slot);
            body->body->setCollisionShape(nullptr);
            body->compound.reset();
            MarkDirty(*body);
        }
    } else {
        RemoveFromWorld(*slot);
        RemoveFromStatics(*slot);
    }
    collider.world = nullptr;
    collider.slot = nullptr;
    const std::size_t index = slot->index;
    if (index + 1 != colliders.size()) {
        std::swap(colliders[index], colliders.back());
        colliders[index]->index = index;
    }
    colliders.pop_back();
}

void PhysicsWorld::Bodies::Add(Rigidbody& rigidbody) {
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
    slot.index = bodies.size();
    bodies.push_back(std::move(owned));
    rigidbody.world = &bullet.owner;
    rigidbody.slot = &slot;
    // Static colliders already on the object become the body's.
    for (Collider* collider : rigidbody.GetSceneObject().GetComponents<Collider>()) {
        ColliderSlot* part = collider->slot;
        if (part == nullptr || part->body != nullptr) {
            continue;
        }
        RemoveFromWorld(*part, true);
        RemoveFromStatics(*part);
        part->dirty = false;
        part->parked = false;
        part->body = &slot;
        slot.parts.push_back(part);
    }
    MarkDirty(slot);
}

void PhysicsWorld::Bodies::Remove(Rigidbody& rigidbody) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr) {
        return;
    }
    RemoveFromWorld(*slot);
    // The colliders stay, as statics, unless their object is going away too (they leave in the same pass).
    const SceneObject& object = rigidbody.GetSceneObject();
    const bool leaving = object.IsDestroying() || !object.ActiveInHierarchy();
    for (ColliderSlot* part : slot->parts) {
        part->body = nullptr;
        part->parked = leaving;
        if (!leaving) {
            AddToStatics(*part);
            MarkDirty(*part);
        }
    }
    rigidbody.world = nullptr;
    rigidbody.slot = nullptr;
    const std::size_t index = slot->index;
    if (index + 1 != bodies.size()) {
        std::swap(bodies[index], bodies.back());
        bodies[index]->index = index;
    }
    bodies.pop_back();
}

void PhysicsWorld::Bodies::LayersChanged(int a, int b) {
    for (auto& slot : bodies) {
        if (slot->layer == a || slot->layer == b) {
            MarkDirty(*slot);
        }
    }
    for (ColliderSlot* slot : statics) {
        if (slot->layer == a || slot->layer == b) {
            MarkDirty(*slot);
        }
    }
}

std::size_t PhysicsWorld::Bodies::SleepingCount() const {
    return static_cast<std::size_t>(std::count_if(bodies.begin(), bodies.end(), [](const auto& slot) {
        return slot->inWorld && slot->body->getActivationState() == ISLAND_SLEEPING;
    }));
}

// --- Shapes and objects ----------------------------------------------------------------------------------------

std::unique_ptr<btCollisionShape> PhysicsWorld::Bodies::BuildShape(const Collider& collider, const Vector3& scale) {
    const Vector3 s = Abs(scale);
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        return std::make_unique<btBoxShape>(ToBullet(Abs(Vector3::Scale(box->Size(), s)) * 0.5f));
    }
    const auto& sphere = static_cast<const SphereCollider&>(collider);
    const float largest = std::max(s.x, std::max(s.y, s.z));
    return std::make_unique<btSphereShape>(std::max(std::fabs(sphere.Radius()) * largest, 1e-4f));
}

btTransform PhysicsWorld::Bodies::ShapePlacement(const Transform& transform, const Collider& collider) {
    const Quaternion rotation = transform.Rotation();
    const Vector3 position =
        transform.Position() + rotation * Vector3::Scale(collider.Center(), transform.LossyScale());
    return btTransform(ToBullet(rotation), ToBullet(position));
}

void PhysicsWorld::Bodies::ApplyMaterial(btCollisionObject& object, const Collider& collider) {
    object.setFriction(std::max(collider.Friction(), 0.0f));
    object.setRestitution(std::clamp(collider.Bounciness(), 0.0f, 1.0f));
}

void PhysicsWorld::Bodies::AddOwnObject(ColliderSlot& slot) {
    Collider& collider = *slot.collider;
    Transform& transform = collider.GetTransform();
    slot.builtScale = slot.body != nullptr ? slot.body->builtScale : transform.LossyScale();
    slot.layer = LayerBit(collider.GetSceneObject().Layer());
    if (slot.object) {
        slot.object->setCollisionShape(nullptr);
    }
    slot.shape = BuildShape(collider, slot.builtScale);
    if (!slot.object) {
        slot.object = std::make_unique<btCollisionObject>();
        slot.object->setUserIndex(KindCollider);
        slot.object->setUserPointer(&slot);
    }
    btCollisionObject& object = *slot.object;
    object.setCollisionShape(slot.shape.get());
    object.setWorldTransform(ShapePlacement(transform, collider));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    ApplyMaterial(object, collider);
    int flags =
        object.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (collider.IsTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (slot.body != nullptr) {
        // Moved with its body and awake with it.
        object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        object.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        // Asleep, so that its pairs with sleeping bodies cost nothing.
        object.forceActivationState(ISLAND_SLEEPING);
        slot.awake = false;
        std::erase(awakeStatics, &slot);
    }
    bullet.world.addCollisionObject(&object, allFilter, allFilter);
    slot.inWorld = true;
    WakeAround(object);
}

void PhysicsWorld::Bodies::WakeAround(const btCollisionObject& object) {
    struct Waker final : btBroadphaseAabbCallback {
        const BulletWorld& bullet;
        const btCollisionObject& object;
        Waker(const BulletWorld& bullet, const btCollisionObject& object) : bullet(bullet), object(object) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (other != &object && other->getUserIndex() == KindBody && !other->isStaticOrKinematicObject() &&
                !other->isActive() && bullet.MayTouch(&object, other)) {
                other->activate(true);
            }
            return true;
        }
    };
    // Parked bodies are woken by triggers too: a trigger that reaches one must see it.
    parking.UnparkAround(object);
    if (!object.hasContactResponse() || object.getBroadphaseHandle() == nullptr) {
        return;
    }
    Waker waker(bullet, object);
    const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    bullet.broadphase.aabbTest(proxy.m_aabbMin, proxy.m_aabbMax, waker);
}

void PhysicsWorld::Bodies::RemoveFromWorld(ColliderSlot& slot, bool rebuild) {
    const Contacts::PartingScope parting(contacts, rebuild ? Contacts::Parting::Suspends : Contacts::Parting::Silent);
    if (slot.inWorld) {
        WakeAround(*slot.object);
        bullet.world.removeCollisionObject(slot.object.get());
        slot.inWorld = false;
    }
    parking.DropPairs(slot, rebuild, nullptr);
}

void PhysicsWorld::Bodies::RemoveFromWorld(BodySlot& slot, bool rebuild) {
    const Contacts::PartingScope parting(contacts, rebuild ? Contacts::Parting::Suspends : Contacts::Parting::Silent);
    if (slot.airborne >= 0) {
        // Nothing of it is in Bullet's world, and it touches nothing.
        flight.Leave(slot);
        slot.inWorld = false;
    } else if (slot.parked) {
        parking.Remove(slot, rebuild);
        slot.inWorld = false;
    } else if (slot.inWorld) {
        WakeAround(*slot.body);
        bullet.world.removeRigidBody(slot.body.get());
        slot.inWorld = false;
    }
    parking.DropPairs(slot, rebuild, nullptr);
    for (ColliderSlot* trigger : slot.triggers) {
        RemoveFromWorld(*trigger, rebuild);
    }
}

void PhysicsWorld::Bodies::AddToStatics(ColliderSlot& slot) {
    slot.staticIndex = static_cast<std::int32_t>(statics.size());
    statics.push_back(&slot);
}

void PhysicsWorld::Bodies::RemoveFromStatics(ColliderSlot& slot) {
    if (slot.staticIndex < 0) {
        return;
    }
    const auto index = static_cast<std::size_t>(slot.staticIndex);
    statics[index] = statics.back();
    statics[index]->staticIndex = static_cast<std::int32_t>(index);
    statics.pop_back();
    slot.staticIndex = -1;
    std::erase(awakeStatics, &slot);
    slot.awake = false;
}

void PhysicsWorld::Bodies::BuildBody(BodySlot& slot) {
    Rigidbody& rigidbody = *slot.rigidbody;
    Transform& transform = rigidbody.GetTransform();
    RemoveFromWorld(slot, true);
    slot.builtScale = transform.LossyScale();
    slot.layer = LayerBit(rigidbody.GetSceneObject().Layer());
    slot.solids.clear();
    slot.triggers.clear();
    for (ColliderSlot* part : slot.parts) {
        (part->collider->IsTrigger() ? slot.triggers : slot.solids).push_back(part);
    }

    btRigidBody& body = *slot.body;
    body.setCollisionShape(nullptr);
    slot.compound.reset();
    for (ColliderSlot* solid : slot.solids) {
        solid->shape = BuildShape(*solid->collider, slot.builtScale);
        solid->layer = slot.layer;
        solid->builtScale = slot.builtScale;
    }
    if (slot.solids.size() == 1 && slot.solids[0]->collider->Center() == Vector3::zero()) {
        body.setCollisionShape(slot.solids[0]->shape.get());
    } else {
        slot.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(slot.solids.size()));
        for (ColliderSlot* solid : slot.solids) {
            const Vector3 offset = Vector3::Scale(solid->collider->Center(), slot.builtScale);
            slot.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBullet(offset)),
                                         solid->shape.get());
        }
        body.setCollisionShape(slot.compound.get());
    }
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (slot.solids.empty()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    body.setCollisionFlags(flags);
    ApplySettings(slot);
    if (!slot.solids.empty()) {
        ApplyMaterial(body, *slot.solids[0]->collider);
    }
    const btTransform placement(ToBullet(transform.Rotation()), ToBullet(transform.Position()));
    body.setWorldTransform(placement);
    body.setInterpolationWorldTransform(placement);
    bullet.Enter(slot);
    slot.inWorld = true;
    for (ColliderSlot* trigger : slot.triggers) {
        AddOwnObject(*trigger);
    }
    PlaceTriggers(slot);
    slot.sphereGrain = !rigidbody.isKinematic && slot.triggers.empty() && slot.solids.size() == 1 &&
                       slot.compound == nullptr && dynamic_cast<const SphereCollider*>(slot.solids[0]->collider);
    if (slot.sphereGrain) {
        // Made in mid-air, as drawn powder is: it may fall by our hand from the coming step.
        flight.Candidate(rigidbody);
    }
}

void PhysicsWorld::Bodies::ApplySettings(BodySlot& slot) {
    const Rigidbody& rigidbody = *slot.rigidbody;
    btRigidBody& body = *slot.body;
    const int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rigidbody.isKinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // Zero mass marks a body static; a kinematic one is not, so that Bullet lets it fall asleep when it
        // stops moving (and bodies resting on it with it), and wakes it when it is moved.
        body.setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        const btScalar mass = std::max(rigidbody.mass, 1e-7f);
        btVector3 inertia(0, 0, 0);
        if (body.getCollisionShape() != nullptr) {
            body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
    }
    body.updateInertiaTensor();
    body.setDamping(1 - std::exp(-std::max(rigidbody.drag, 0.0f)),
                    1 - std::exp(-std::max(rigidbody.angularDrag, 0.0f)));
    // A mass-normalised energy e is a speed of sqrt(2 e).
    const float speed = std::sqrt(2 * std::max(rigidbody.sleepThreshold, 0.0f));
    body.setSleepingThresholds(speed, speed);
    body.setFlags(rigidbody.useGravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                       : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
}

void PhysicsWorld::Bodies::ApplyGravity() {
    for (auto& slot : bodies) {
        bullet.ApplyGravity(*slot);
    }
}

void PhysicsWorld::Bodies::PlaceTriggers(BodySlot& slot) {
    if (slot.triggers.empty()) {
        return;
    }
    const btTransform& placement = slot.body->getWorldTransform();
    for (ColliderSlot* trigger : slot.triggers) {
        const Vector3 offset = Vector3::Scale(trigger->collider->Center(), slot.builtScale);
        const btTransform at = placement * btTransform(btQuaternion::getIdentity(), ToBullet(offset));
        trigger->object->setWorldTransform(at);
        trigger->object->setInterpolationWorldTransform(at);
        bullet.world.updateSingleAabb(trigger->object.get());
    }
}

void PhysicsWorld::Bodies::PushBody(BodySlot& slot) {
    if (slot.parked) {
        parking.Unpark(slot);
    }
    if (slot.airborne >= 0) {
        flight.Land(slot);
    }
    const Transform& transform = slot.rigidbody->GetTransform();
    const btTransform placement(ToBullet(transform.Rotation()), ToBullet(transform.Position()));
    btRigidBody& body = *slot.body;
    if (body.isKinematicObject()) {
        // What rested on it where it was must notice that it has gone.
        WakeAround(body);
    }
    body.setWorldTransform(placement);
    // The previous placement too: a kinematic body moved this way gains no velocity from the move.
    body.setInterpolationWorldTransform(placement);
    body.activate(true);
    bullet.Awoken(slot);
    bullet.world.updateSingleAabb(&body);
    PlaceTriggers(slot);
    if (body.isKinematicObject()) {
        // And what lies parked where it now is.
        parking.UnparkAround(body);
    }
}

void PhysicsWorld::Bodies::PushStatic(ColliderSlot& slot) {
    btCollisionObject& object = *slot.object;
    WakeAround(object);
    object.setWorldTransform(ShapePlacement(slot.collider->GetTransform(), *slot.collider));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    bullet.world.updateSingleAabb(&object);
    parking.UnparkAround(object);
    // While it moves it counts as kinematic and awake: bodies resting on it wake, and sleeping bodies it
    // reaches are tested against it.
    slot.movedForStep = bullet.nextStep;
    if (!slot.awake) {
        slot.awake = true;
        object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(ACTIVE_TAG);
        awakeStatics.push_back(&slot);
    }
}

void PhysicsWorld::Bodies::SettleStatics() {
    std::erase_if(awakeStatics, [this](ColliderSlot* slot) {
        if (slot->movedForStep >= bullet.nextStep) {
            return false;
        }
        btCollisionObject& object = *slot->object;
        object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                                 btCollisionObject::CF_STATIC_OBJECT);
        object.forceActivationState(ISLAND_SLEEPING);
        slot->awake = false;
        return true;
    });
}

void PhysicsWorld::Bodies::MarkDirty(BodySlot& slot) {
    if (!slot.dirty) {
        slot.dirty = true;
        dirtyBodies.emplace_back(slot.rigidbody);
    }
}

void PhysicsWorld::Bodies::MarkDirty(ColliderSlot& slot) {
    if (slot.body != nullptr) {
        MarkDirty(*slot.body);
    } else if (!slot.dirty && !slot.parked) {
        slot.dirty = true;
        dirtyStatics.emplace_back(slot.collider);
    }
}

void PhysicsWorld::Bodies::Sync() {
    SettleStatics();
    if (PlacementStamp() == seenStamp && dirtyBodies.empty() && dirtyStatics.empty()) {
        return;
    }
    changed.clear();
    SyncWatched();
    if (parking.Count() == 0 && flight.Empty()) {
        for (auto& owned : bodies) {
            if (owned->inWorld) {
                Follow(*owned, owned->rigidbody->GetTransform());
            }
        }
    } else {
        // Parked and airborne bodies change only through what `SyncWatched` saw; the others are all in
        // Bullet's list, so those cost nothing here.
        btAlignedObjectArray<btRigidBody*>& inWorld = bullet.world.getNonStaticRigidBodies();
        for (int i = 0; i < inWorld.size(); ++i) {
            BodySlot& slot = *static_cast<BodySlot*>(inWorld[i]->getUserPointer());
            Follow(slot, slot.rigidbody->GetTransform());
        }
    }
    for (ColliderSlot* slot : statics) {
        if (!slot->inWorld) {
            continue;
        }
        Transform& transform = slot->collider->GetTransform();
        if (LayerBit(slot->collider->GetSceneObject().Layer()) != slot->layer) {
            MarkDirty(*slot);
        } else if (transform.hasChanged) {
            changed.push_back(&transform);
            if (transform.LossyScale() == slot->builtScale) {
                PushStatic(*slot);
            } else {
                MarkDirty(*slot);
            }
        }
    }
    WakeResized();
    // Cleared only now: several colliders may share one transform.
    for (Transform* transform : changed) {
        transform->hasChanged = false;
    }
    std::vector<Ref<Rigidbody>> bodiesNow;
    std::swap(bodiesNow, dirtyBodies);
    for (const Ref<Rigidbody>& ref : bodiesNow) {
        Rigidbody* rigidbody = ref.Get();
        if (rigidbody != nullptr && rigidbody->slot != nullptr && rigidbody->slot->dirty) {
            rigidbody->slot->dirty = false;
            BuildBody(*rigidbody->slot);
            rigidbody->GetTransform().hasChanged = false;
        }
    }
    std::vector<Ref<Collider>> staticsNow;
    std::swap(staticsNow, dirtyStatics);
    for (const Ref<Collider>& ref : staticsNow) {
        Collider* collider = ref.Get();
        if (collider == nullptr || collider->slot == nullptr || !collider->slot->dirty) {
            continue;
        }
        ColliderSlot& slot = *collider->slot;
        slot.dirty = false;
        if (slot.body != nullptr || slot.parked) {
            continue;
        }
        RemoveFromWorld(slot, true);
        AddOwnObject(slot);
        collider->GetTransform().hasChanged = false;
    }
    seenStamp = PlacementStamp();
}

void PhysicsWorld::Bodies::Follow(BodySlot& slot, Transform& transform) {
    if (LayerBit(slot.rigidbody->GetSceneObject().Layer()) != slot.layer) {
        MarkDirty(slot);
        return;
    }
    if (!transform.hasChanged) {
        return;
    }
    changed.push_back(&transform);
    const Vector3 scale = transform.LossyScale();
    if (scale != slot.builtScale) {
        if (!slot.sphereGrain) {
            MarkDirty(slot);
            return;
        }
        if (slot.parked || (slot.inWorld && slot.airborne < 0 && slot.body->getActivationState() == ISLAND_SLEEPING)) {
            // A grain at rest that starts to change size comes into Bullet's world afresh; in an order of its
            // own, so that a parked grain and one asleep in Bullet's world come in alike.
            wakingResized.emplace_back(slot.rigidbody);
            return;
        }
        // A grain that grows or shrinks (a burning one does, every step) keeps its body and its pairs.
        Resize(slot, scale);
    }
    if (slot.airborne >= 0) {
        // Moved with its parent, or placed: it goes on from there at its velocity, as a pushed body would.
        flight.Push(slot);
    } else {
        PushBody(slot);
    }
}

void PhysicsWorld::Bodies::Resize(BodySlot& slot, const Vector3& scale) {
    ColliderSlot& solid = *slot.solids[0];
    const auto& sphere = static_cast<const SphereCollider&>(*solid.collider);
    const Vector3 s = Abs(scale);
    const float largest = std::max(s.x, std::max(s.y, s.z));
    static_cast<btSphereShape&>(*solid.shape).setUnscaledRadius(std::max(std::fabs(sphere.Radius()) * largest, 1e-4f));
    slot.builtScale = scale;
    solid.builtScale = scale;
    btRigidBody& body = *slot.body;
    const btScalar mass = std::max(slot.rigidbody->mass, 1e-7f);
    btVector3 inertia(0, 0, 0);
    solid.shape->calculateLocalInertia(mass, inertia);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    if (slot.airborne >= 0) {
        flight.Resized(slot);
    } else if (slot.inWorld && !slot.parked && body.getBroadphaseHandle() != nullptr) {
        // Its pairs stay, but each contact manifold is left as a new one would be for the new size: kept points
        // lie on the old surface (they would hold a shrinking grain in contact), and the distance at which
        // contacts are made and broken follows the size of the shapes.
        btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        for (btBroadphaseProxy* other : slot.pairedWith) {
            btBroadphasePair* pair = bullet.pairCache.findPair(proxy, other);
            if (pair == nullptr || pair->m_algorithm == nullptr) {
                continue;
            }
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int i = 0; i < manifolds.size(); ++i) {
                btPersistentManifold& manifold = *manifolds[i];
                manifold.clearManifold();
                manifold.setContactBreakingThreshold(std::min(
                    manifold.getBody0()->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                    manifold.getBody1()->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold)));
            }
        }
    }
    // Its bounds follow with the move that comes next (`PushBody` or the flight's push).
}

void PhysicsWorld::Bodies::WakeResized() {
    if (wakingResized.empty()) {
        return;
    }
    std::sort(wakingResized.begin(), wakingResized.end(), [](const Ref<Rigidbody>& a, const Ref<Rigidbody>& b) {
        return a.Get()->GetInstanceID() < b.Get()->GetInstanceID();
    });
    for (const Ref<Rigidbody>& ref : wakingResized) {
        BodySlot& slot = *ref.Get()->slot;
        if (slot.parked) {
            parking.Unpark(slot);
        } else if (slot.inWorld && slot.airborne < 0) {
            RemoveFromWorld(slot, true);
            bullet.Enter(slot);
            slot.inWorld = true;
        }
        Resize(slot, slot.transform->LossyScale());
        PushBody(slot);
    }
    wakingResized.clear();
}

void PhysicsWorld::Bodies::SyncWatched() {
    while (!bullet.watched.empty()) {
        Transform* transform = bullet.watched.back();
        bullet.watched.pop_back();
        transform->watchQueued = false;
        Rigidbody* rigidbody = transform->GetSceneObject().GetComponent<Rigidbody>();
        if (rigidbody == nullptr || rigidbody->slot == nullptr ||
            (!rigidbody->slot->parked && rigidbody->slot->airborne < 0)) {
            continue;
        }
        Follow(*rigidbody->slot, *transform);
    }
}

void PhysicsWorld::Bodies::WriteBack() {
    bool movedChildren = false;
    // Bullet's own list of the bodies in the world, so that a sleeping body costs one look at its state.
    btAlignedObjectArray<btRigidBody*>& inWorld = bullet.world.getNonStaticRigidBodies();
    for (int i = 0; i < inWorld.size(); ++i) {
        btRigidBody& body = *inWorld[i];
        if (body.isStaticOrKinematicObject()) {
            continue;
        }
        const bool active = body.isActive();
        // A body that fell asleep in this step still moved in it.
        if (active || body.getUserIndex2() != 0) {
            BodySlot& slot = *static_cast<BodySlot*>(body.getUserPointer());
            const btTransform& placement = body.getWorldTransform();
            Transform& transform = *slot.transform;
            transform.SetPositionAndRotation(FromBullet(placement.getOrigin()), FromBullet(placement.getRotation()));
            transform.hasChanged = false;
            movedChildren = movedChildren || transform.ChildCount() > 0;
            PlaceTriggers(slot);
            if (active) {
                slot.velocityAtStart[(bullet.nextStep + 1) & 1] = FromBullet(body.getLinearVelocity());
                if (slot.sphereGrain && slot.pairedWith.empty()) {
                    // Bullet found nothing near it: it may fall by our hand.
                    flight.Candidate(*slot.rigidbody);
                }
            } else {
                slot.velocityAtStart[0] = slot.velocityAtStart[1] = Vector3::zero();
            }
            body.setUserIndex2(active ? 1 : 0);
        } else {
            // Asleep through the whole step: park it once the step's news is out.
            parking.Candidate(*static_cast<BodySlot*>(body.getUserPointer())->rigidbody);
        }
    }
    // Nothing but our own writes moved since the sync, unless children moved with their bodies.
    if (!movedChildren && !flight.MovedChildren()) {
        seenStamp = PlacementStamp();
    }
}

} // namespace powder
