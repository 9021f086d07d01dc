// Bodies and shapes: what a collision object stands for, the shapes and collision objects built from the
// components, bringing them up to date with moved transforms, and writing moved bodies back.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace powder {

BodySlot* PhysicsWorld::Impl::BodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) {
        return static_cast<BodySlot*>(object->getUserPointer());
    }
    return static_cast<ColliderSlot*>(object->getUserPointer())->body;
}

int PhysicsWorld::Impl::LayerOf(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) {
        return static_cast<const BodySlot*>(object->getUserPointer())->layer;
    }
    return static_cast<const ColliderSlot*>(object->getUserPointer())->layer;
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* object, int part) {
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

bool PhysicsWorld::Impl::MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    const BodySlot* bodyA = BodyOf(a);
    const BodySlot* bodyB = BodyOf(b);
    if ((bodyA == nullptr && bodyB == nullptr) || bodyA == bodyB) {
        return false;
    }
    // A body without a solid collider is there for its motion only.
    if ((a->getUserIndex() == KindBody && bodyA->solids.empty()) ||
        (b->getUserIndex() == KindBody && bodyB->solids.empty())) {
        return false;
    }
    return owner.LayersCollide(LayerOf(a), LayerOf(b));
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::BuildShape(const Collider& collider, const Vector3& scale) {
    const Vector3 s = Abs(scale);
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        return std::make_unique<btBoxShape>(ToBullet(Abs(Vector3::Scale(box->Size(), s)) * 0.5f));
    }
    const auto& sphere = static_cast<const SphereCollider&>(collider);
    const float largest = std::max(s.x, std::max(s.y, s.z));
    return std::make_unique<btSphereShape>(std::max(std::fabs(sphere.Radius()) * largest, 1e-4f));
}

btTransform PhysicsWorld::Impl::ShapePlacement(const Transform& transform, const Collider& collider) {
    const Quaternion rotation = transform.Rotation();
    const Vector3 position =
        transform.Position() + rotation * Vector3::Scale(collider.Center(), transform.LossyScale());
    return btTransform(ToBullet(rotation), ToBullet(position));
}

void PhysicsWorld::Impl::ApplyMaterial(btCollisionObject& object, const Collider& collider) {
    object.setFriction(std::max(collider.Friction(), 0.0f));
    object.setRestitution(std::clamp(collider.Bounciness(), 0.0f, 1.0f));
}

void PhysicsWorld::Impl::AddOwnObject(ColliderSlot& slot) {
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
    world.addCollisionObject(&object, allFilter, allFilter);
    slot.inWorld = true;
    WakeAround(object);
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& object) {
    struct Waker final : btBroadphaseAabbCallback {
        const Impl& impl;
        const btCollisionObject& object;
        Waker(const Impl& impl, const btCollisionObject& object) : impl(impl), object(object) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (other != &object && other->getUserIndex() == KindBody && !other->isStaticOrKinematicObject() &&
                !other->isActive() && impl.MayTouch(&object, other)) {
                other->activate(true);
            }
            return true;
        }
    };
    // Parked bodies are woken by triggers too: a trigger that reaches one must see it.
    UnparkAround(object);
    if (!object.hasContactResponse() || object.getBroadphaseHandle() == nullptr) {
        return;
    }
    Waker waker(*this, object);
    const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    broadphase.aabbTest(proxy.m_aabbMin, proxy.m_aabbMax, waker);
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderSlot& slot) {
    if (slot.inWorld) {
        WakeAround(*slot.object);
        world.removeCollisionObject(slot.object.get());
        slot.inWorld = false;
    }
    DropParkedPairs(slot, refreshing, nullptr);
}

void PhysicsWorld::Impl::RemoveFromWorld(BodySlot& slot) {
    if (slot.airborne >= 0) {
        // Nothing of it is in Bullet's world, and it touches nothing.
        LeaveAirborne(slot);
        slot.inWorld = false;
    } else if (slot.parked) {
        // What rests on it comes back; so do the parked bodies it touched, as in Bullet's islands.
        const btDbvtVolume bounds = slot.parkedLeaf->volume;
        std::vector<BodySlot*> others;
        LeaveParked(slot, refreshing, &others);
        UnparkIn(bounds.Mins(), bounds.Maxs(), *slot.body);
        for (BodySlot* other : others) {
            Unpark(*other);
        }
        slot.inWorld = false;
    } else if (slot.inWorld) {
        WakeAround(*slot.body);
        world.removeRigidBody(slot.body.get());
        slot.inWorld = false;
    }
    DropParkedPairs(slot, refreshing, nullptr);
    for (ColliderSlot* trigger : slot.triggers) {
        RemoveFromWorld(*trigger);
    }
}

void PhysicsWorld::Impl::AddToStatics(ColliderSlot& slot) {
    slot.staticIndex = static_cast<std::int32_t>(statics.size());
    statics.push_back(&slot);
}

void PhysicsWorld::Impl::RemoveFromStatics(ColliderSlot& slot) {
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

void PhysicsWorld::Impl::BuildBody(BodySlot& slot) {
    Rigidbody& rigidbody = *slot.rigidbody;
    Transform& transform = rigidbody.GetTransform();
    refreshing = true;
    RemoveFromWorld(slot);
    refreshing = false;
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
    world.addRigidBody(&body, allFilter, allFilter);
    ApplyGravity(slot);
    body.activate(true);
    Awoken(slot);
    slot.inWorld = true;
    for (ColliderSlot* trigger : slot.triggers) {
        AddOwnObject(*trigger);
    }
    PlaceTriggers(slot);
    slot.sphereGrain = !rigidbody.isKinematic && slot.triggers.empty() && slot.solids.size() == 1 &&
                       slot.compound == nullptr && dynamic_cast<const SphereCollider*>(slot.solids[0]->collider);
    if (slot.sphereGrain && owner.integrateFallingGrains) {
        // Made in mid-air, as drawn powder is: it may fall by our hand from the coming step.
        takeOffCandidates.emplace_back(slot.rigidbody);
    }
}

void PhysicsWorld::Impl::ApplySettings(BodySlot& slot) {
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

void PhysicsWorld::Impl::ApplyGravity(BodySlot& slot) {
    const bool pulled = slot.rigidbody->useGravity && !slot.rigidbody->isKinematic;
    slot.body->setGravity(pulled ? ToBullet(owner.gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::PlaceTriggers(BodySlot& slot) {
    if (slot.triggers.empty()) {
        return;
    }
    const btTransform& placement = slot.body->getWorldTransform();
    for (ColliderSlot* trigger : slot.triggers) {
        const Vector3 offset = Vector3::Scale(trigger->collider->Center(), slot.builtScale);
        const btTransform at = placement * btTransform(btQuaternion::getIdentity(), ToBullet(offset));
        trigger->object->setWorldTransform(at);
        trigger->object->setInterpolationWorldTransform(at);
        world.updateSingleAabb(trigger->object.get());
    }
}

void PhysicsWorld::Impl::PushBody(BodySlot& slot) {
    if (slot.parked) {
        Unpark(slot);
    }
    if (slot.airborne >= 0) {
        Land(slot);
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
    Awoken(slot);
    world.updateSingleAabb(&body);
    PlaceTriggers(slot);
    if (body.isKinematicObject()) {
        // And what lies parked where it now is.
        UnparkAround(body);
    }
}

void PhysicsWorld::Impl::PushStatic(ColliderSlot& slot) {
    btCollisionObject& object = *slot.object;
    WakeAround(object);
    object.setWorldTransform(ShapePlacement(slot.collider->GetTransform(), *slot.collider));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    world.updateSingleAabb(&object);
    UnparkAround(object);
    // While it moves it counts as kinematic and awake: bodies resting on it wake, and sleeping bodies it
    // reaches are tested against it.
    slot.movedForStep = nextStep;
    if (!slot.awake) {
        slot.awake = true;
        object.setCollisionFlags((object.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(ACTIVE_TAG);
        awakeStatics.push_back(&slot);
    }
}

void PhysicsWorld::Impl::SettleStatics() {
    std::erase_if(awakeStatics, [this](ColliderSlot* slot) {
        if (slot->movedForStep >= nextStep) {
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

void PhysicsWorld::Impl::MarkDirty(BodySlot& slot) {
    if (!slot.dirty) {
        slot.dirty = true;
        dirtyBodies.emplace_back(slot.rigidbody);
    }
}

void PhysicsWorld::Impl::MarkDirty(ColliderSlot& slot) {
    if (slot.body != nullptr) {
        MarkDirty(*slot.body);
    } else if (!slot.dirty && !slot.parked) {
        slot.dirty = true;
        dirtyStatics.emplace_back(slot.collider);
    }
}

void PhysicsWorld::Impl::Sync() {
    SettleStatics();
    if (PlacementStamp() == seenStamp && dirtyBodies.empty() && dirtyStatics.empty()) {
        return;
    }
    changed.clear();
    SyncWatched();
    const auto syncBody = [this](BodySlot& slot) {
        Transform& transform = slot.rigidbody->GetTransform();
        if (LayerBit(slot.rigidbody->GetSceneObject().Layer()) != slot.layer) {
            MarkDirty(slot);
        } else if (transform.hasChanged) {
            changed.push_back(&transform);
            if (transform.LossyScale() == slot.builtScale) {
                PushBody(slot);
            } else {
                MarkDirty(slot);
            }
        }
    };
    if (parkedCount == 0 && airborne.empty()) {
        for (auto& owned : bodies) {
            if (owned->inWorld) {
                syncBody(*owned);
            }
        }
    } else {
        // Parked and airborne bodies change only through what `SyncWatched` saw; the others are all in
        // Bullet's list, so those cost nothing here.
        btAlignedObjectArray<btRigidBody*>& inWorld = world.getNonStaticRigidBodies();
        for (int i = 0; i < inWorld.size(); ++i) {
            syncBody(*static_cast<BodySlot*>(inWorld[i]->getUserPointer()));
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
        refreshing = true;
        RemoveFromWorld(slot);
        refreshing = false;
        AddOwnObject(slot);
        collider->GetTransform().hasChanged = false;
    }
    seenStamp = PlacementStamp();
}

void PhysicsWorld::Impl::Awoken(BodySlot& slot) const {
    slot.body->setUserIndex2(1);
    slot.velocityAtStart[nextStep & 1] = FromBullet(slot.body->getLinearVelocity());
}

void PhysicsWorld::Impl::WriteBack() {
    bool movedChildren = false;
    // Bullet's own list of the bodies in the world, so that a sleeping body costs one look at its state.
    btAlignedObjectArray<btRigidBody*>& inWorld = world.getNonStaticRigidBodies();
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
                slot.velocityAtStart[(nextStep + 1) & 1] = FromBullet(body.getLinearVelocity());
                if (slot.sphereGrain && slot.pairedWith.empty() && owner.integrateFallingGrains) {
                    // Bullet found nothing near it: it may fall by our hand.
                    takeOffCandidates.emplace_back(slot.rigidbody);
                }
            } else {
                slot.velocityAtStart[0] = slot.velocityAtStart[1] = Vector3::zero();
            }
            body.setUserIndex2(active ? 1 : 0);
        } else if (owner.parkRestingGrains) {
            // Asleep through the whole step: park it once the step's news is out.
            parkCandidates.emplace_back(static_cast<BodySlot*>(body.getUserPointer())->rigidbody);
        }
    }
    // Nothing but our own writes moved since the sync, unless children moved with their bodies.
    if (!movedChildren && !airborneMovedChildren) {
        seenStamp = PlacementStamp();
    }
}

} // namespace powder
