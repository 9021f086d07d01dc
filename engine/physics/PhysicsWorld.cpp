// The rigid-body world on Bullet (single precision). Bullet's types stay in this file.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace powder {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vector3 FromBullet(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}
Vector3 Abs(const Vector3& v) {
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// Contacts mix both sides' materials by their mean, so a slippery side is slippery against anything.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

/// Bullet's user index on our collision objects says what the user pointer is; the second user index of a body
/// says whether it was awake when the coming step began.
enum ObjectKind : int { KindBody = 1, KindCollider = 2 };

/// Pairs are chosen by our own filter, so Bullet's group and mask let everything through.
constexpr int allFilter = -1;

int LayerBit(int layer) {
    return static_cast<int>(static_cast<unsigned>(layer) & 31u);
}

} // namespace

namespace internal {

struct BodySlot;

/// A registered collider: either part of its body's shape, or a collision object of its own (a static
/// collider, or a trigger that rides on its body).
struct ColliderSlot {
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

struct BodySlot {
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
};

} // namespace internal

using internal::BodySlot;
using internal::ColliderSlot;

struct PhysicsWorld::Impl {
    /// Keeps one record per contact manifold, made and released with it.
    class Dispatcher final : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration* configuration, Impl& impl)
            : btCollisionDispatcher(configuration), impl(impl) {}
        btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
            btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
            impl.ManifoldCreated(manifold);
            return manifold;
        }
        void releaseManifold(btPersistentManifold* manifold) override {
            impl.ManifoldReleased(manifold);
            btCollisionDispatcher::releaseManifold(manifold);
        }

    private:
        Impl& impl;
    };

    /// Bullet's world, but a sleeping body is not moved forward: it has no velocity, and skipping it keeps a
    /// sleeping world cheap.
    class DynamicsWorld final : public btDiscreteDynamicsWorld {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    protected:
        // Bullet walks every body in several passes of each step. A body asleep since before the step (the
        // write-back keeps "awake when the step began" in the second user index) has nothing to do in them:
        // its velocities were zeroed and its forces cleared when it fell asleep, and only waking it (which
        // marks it awake, or leaves it no longer asleep) gives it new ones. So the first pass notes the other
        // bodies, and the later passes walk only those. A body that the solver wakes in the middle of a step
        // has no force to clear yet, and joins the list at the next step.
        static bool AsleepThroughout(const btRigidBody& body) {
            return body.getActivationState() == ISLAND_SLEEPING && body.getUserIndex2() == 0;
        }

        void predictUnconstraintMotion(btScalar timeStep) override {
            awake.clear();
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
                btRigidBody* body = m_nonStaticRigidBodies[i];
                if (AsleepThroughout(*body)) {
                    continue;
                }
                awake.push_back(body);
                if (!body->isStaticOrKinematicObject() && body->isActive()) {
                    body->applyDamping(timeStep);
                    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
                }
            }
        }

        // Statics, triggers riding on bodies and moved kinematic bodies have their bounds updated when they
        // are placed; the bodies that move by themselves are the awake ones.
        void updateAabbs() override {
            for (btRigidBody* body : awake) {
                if (body->isActive()) {
                    updateSingleAabb(body);
                }
            }
        }

        void updateActivationState(btScalar timeStep) override {
            for (btRigidBody* body : awake) {
                body->updateDeactivation(timeStep);
                if (!body->wantsSleeping()) {
                    if (body->getActivationState() != DISABLE_DEACTIVATION) {
                        body->setActivationState(ACTIVE_TAG);
                    }
                } else if (body->isStaticOrKinematicObject()) {
                    body->setActivationState(ISLAND_SLEEPING);
                } else {
                    if (body->getActivationState() == ACTIVE_TAG) {
                        body->setActivationState(WANTS_DEACTIVATION);
                    }
                    if (body->getActivationState() == ISLAND_SLEEPING) {
                        body->setLinearVelocity(btVector3(0, 0, 0));
                        body->setAngularVelocity(btVector3(0, 0, 0));
                    }
                }
            }
        }

        void clearForces() override {
            for (btRigidBody* body : awake) {
                body->clearForces();
            }
        }

        // Kinematic bodies are only ever placed, with their previous placement set to the new one: the
        // velocity Bullet would work out from the two is zero, which is what they keep.
        void saveKinematicState(btScalar) override {}
        // No body has a motion state; Bullet would still look at each one.
        void synchronizeMotionStates() override {}
        // No body sweeps (continuous detection stays off), so there are no predictive contacts to make.
        void createPredictiveContacts(btScalar) override {}

    private:
        std::vector<btRigidBody*> awake;
    };

    /// Pairs form only where a side has a body, the sides are not parts of one body, and their layers touch.
    class Filter final : public btOverlapFilterCallback {
    public:
        explicit Filter(Impl& impl) : impl(impl) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return impl.MayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                 static_cast<const btCollisionObject*>(p1->m_clientObject));
        }

    private:
        Impl& impl;
    };

    /// Nearest hit on the listed layers, triggers as asked, remembering which part of a compound it was.
    class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
    public:
        RayCallback(const btVector3& from, const btVector3& to, const Impl& impl, int layerMask, bool triggers)
            : ClosestRayResultCallback(from, to), impl(impl), layerMask(layerMask), triggers(triggers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() == KindBody &&
                static_cast<const BodySlot*>(object->getUserPointer())->solids.empty()) {
                return false;
            }
            if (!triggers && !object->hasContactResponse()) {
                return false;
            }
            return ((static_cast<unsigned>(layerMask) >> LayerOf(object)) & 1u) != 0;
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            // Parts of a compound report their child index as the "triangle".
            part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        int part = -1;

    private:
        const Impl& impl;
        int layerMask;
        bool triggers;
    };

    struct PairRecord {
        btPersistentManifold* manifold = nullptr;
        /// The colliders as named when the contact began (a compound body names the part that touched).
        Collider* a = nullptr;
        Collider* b = nullptr;
        /// Whether the manifold holds points now, kept up to date by Bullet's started and ended callbacks.
        bool nowTouching = false;
        // Noted when the contact begins, and good while the record lives (it goes with either side).
        Ref<Collider> refA;
        Ref<Collider> refB;
        const BodySlot* bodyA = nullptr;
        const BodySlot* bodyB = nullptr;
        const SceneObject* objectA = nullptr;
        const SceneObject* objectB = nullptr;
        bool touching = false;
        bool trigger = false;
        /// Whether each object has a behaviour that hears contacts, as of `seenListenerStamp`.
        bool listenA = false;
        bool listenB = false;
    };

    enum class Phase : std::uint8_t { Enter, Stay, Exit };

    /// A callback to deliver, held by handles so that changes made by earlier callbacks are seen.
    struct PendingCallback {
        Phase phase;
        bool trigger;
        Ref<Collider> a;
        Ref<Collider> b;
        /// Velocity of b relative to a.
        Vector3 relativeVelocity;
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
        /// Which sides had listeners when the list was made; looked at again if listeners changed since.
        bool listenA = true;
        bool listenB = true;
    };

    struct RawPoint {
        Vector3 point;
        /// From b towards a.
        Vector3 normal;
        float separation;
    };

    explicit Impl(PhysicsWorld& owner)
        : owner(owner), dispatcher(&configuration, *this), filter(*this),
          world(&dispatcher, &broadphase, &solver, &configuration) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bounds of sleeping and static objects are updated when they move, not every step.
        world.setForceUpdateAllAabbs(false);
        // Bullet tests spheres against boxes with its general convex test unless told otherwise; the dedicated
        // one is several times cheaper, and grains are spheres on boxes.
        boxSphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
        world.setGravity(ToBullet(owner.gravity));
        gContactStartedCallback = &ContactStarted;
        gContactEndedCallback = &ContactEnded;
        gCalculateCombinedFrictionCallback = &MeanFriction;
        gCalculateCombinedRestitutionCallback = &MeanRestitution;
    }

    ~Impl() {
        // Components leave before the world does; anything still here is let go without callbacks.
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

    // --- What a collision object stands for ---------------------------------------------------------------

    static BodySlot* BodyOf(const btCollisionObject* object) {
        if (object->getUserIndex() == KindBody) {
            return static_cast<BodySlot*>(object->getUserPointer());
        }
        return static_cast<ColliderSlot*>(object->getUserPointer())->body;
    }
    static int LayerOf(const btCollisionObject* object) {
        if (object->getUserIndex() == KindBody) {
            return static_cast<const BodySlot*>(object->getUserPointer())->layer;
        }
        return static_cast<const ColliderSlot*>(object->getUserPointer())->layer;
    }
    /// The collider of `object` that a contact or hit names; `part` is the child of a compound body.
    static Collider* ColliderOf(const btCollisionObject* object, int part) {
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

    bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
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

    // --- Manifold records -----------------------------------------------------------------------------------

    void ManifoldCreated(btPersistentManifold* manifold) {
        PairRecord record;
        record.manifold = manifold;
        record.trigger = !manifold->getBody0()->hasContactResponse() || !manifold->getBody1()->hasContactResponse();
        recordIndex.emplace(manifold, records.size());
        records.push_back(record);
    }

    static void ContactStarted(btPersistentManifold* const& manifold) {
        if (steppingWorld != nullptr) {
            steppingWorld->TouchChanged(manifold, true);
        }
    }
    static void ContactEnded(btPersistentManifold* const& manifold) {
        if (steppingWorld != nullptr) {
            steppingWorld->TouchChanged(manifold, false);
        }
    }
    void TouchChanged(const btPersistentManifold* manifold, bool touching) {
        auto it = recordIndex.find(manifold);
        if (it != recordIndex.end()) {
            records[it->second].nowTouching = touching;
        }
    }

    void ManifoldReleased(btPersistentManifold* manifold) {
        auto it = recordIndex.find(manifold);
        if (it == recordIndex.end()) {
            return;
        }
        const std::size_t index = it->second;
        recordIndex.erase(it);
        const PairRecord& record = records[index];
        // Bullet drops a pair during the step when the sides part; a pair rebuilt for a layer, shape or body
        // change ends too. Only a side taken out of the world (destroyed or deactivated) ends in silence; and a
        // side going away during a rebuild hears nothing either, as delivery checks that both are still here.
        if (record.touching && (stepping || refreshing)) {
            // A rebuild between steps only suspends the pair: touching again after the next step, it goes on.
            (stepping ? endedExits : suspended)
                .push_back(PendingCallback{Phase::Exit, record.trigger, record.refA, record.refB, Vector3::zero()});
        }
        if (index + 1 != records.size()) {
            records[index] = records.back();
            recordIndex[records[index].manifold] = index;
        }
        records.pop_back();
    }

    // --- Shapes and objects ---------------------------------------------------------------------------------

    static std::unique_ptr<btCollisionShape> BuildShape(const Collider& collider, const Vector3& scale) {
        const Vector3 s = Abs(scale);
        if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
            return std::make_unique<btBoxShape>(ToBullet(Abs(Vector3::Scale(box->Size(), s)) * 0.5f));
        }
        const auto& sphere = static_cast<const SphereCollider&>(collider);
        const float largest = std::max(s.x, std::max(s.y, s.z));
        return std::make_unique<btSphereShape>(std::max(std::fabs(sphere.Radius()) * largest, 1e-4f));
    }

    /// A static collider's world placement: its object's, shifted to the shape's centre.
    static btTransform ShapePlacement(const Transform& transform, const Collider& collider) {
        const Quaternion rotation = transform.Rotation();
        const Vector3 position =
            transform.Position() + rotation * Vector3::Scale(collider.Center(), transform.LossyScale());
        return btTransform(ToBullet(rotation), ToBullet(position));
    }

    static void ApplyMaterial(btCollisionObject& object, const Collider& collider) {
        object.setFriction(std::max(collider.Friction(), 0.0f));
        object.setRestitution(std::clamp(collider.Bounciness(), 0.0f, 1.0f));
    }

    /// Enters a collider with its own collision object: a static one, or a trigger riding on a body.
    void AddOwnObject(ColliderSlot& slot) {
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
        int flags = object.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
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

    /// Wakes the bodies whose bounds meet `object`'s and that may touch it: Bullet leaves sleeping bodies alone
    /// when what they rest on goes, or when something appears where they lie.
    void WakeAround(const btCollisionObject& object) {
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
        if (!object.hasContactResponse() || object.getBroadphaseHandle() == nullptr) {
            return;
        }
        Waker waker(*this, object);
        const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
        broadphase.aabbTest(proxy.m_aabbMin, proxy.m_aabbMax, waker);
    }

    void RemoveFromWorld(ColliderSlot& slot) {
        if (slot.inWorld) {
            WakeAround(*slot.object);
            world.removeCollisionObject(slot.object.get());
            slot.inWorld = false;
        }
    }

    void RemoveFromWorld(BodySlot& slot) {
        if (slot.inWorld) {
            WakeAround(*slot.body);
            world.removeRigidBody(slot.body.get());
            slot.inWorld = false;
        }
        for (ColliderSlot* trigger : slot.triggers) {
            RemoveFromWorld(*trigger);
        }
    }

    void AddToStatics(ColliderSlot& slot) {
        slot.staticIndex = static_cast<std::int32_t>(statics.size());
        statics.push_back(&slot);
    }

    void RemoveFromStatics(ColliderSlot& slot) {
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

    /// Builds the body's shape from its colliders and (re)enters it into the world at its transform.
    void BuildBody(BodySlot& slot) {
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
    }

    /// Mass, kinematic flag, drag, gravity switch and sleep threshold from the component.
    static void ApplySettings(BodySlot& slot) {
        const Rigidbody& rigidbody = *slot.rigidbody;
        btRigidBody& body = *slot.body;
        const int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rigidbody.isKinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // Zero mass marks a body static; a kinematic one is not, so that Bullet lets it fall asleep when it
            // stops moving (and bodies resting on it with it), and wakes it when it is moved.
            body.setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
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

    void ApplyGravity(BodySlot& slot) {
        const bool pulled = slot.rigidbody->useGravity && !slot.rigidbody->isKinematic;
        slot.body->setGravity(pulled ? ToBullet(owner.gravity) : btVector3(0, 0, 0));
    }

    /// Triggers that ride on a body take its placement, shifted to their centres.
    void PlaceTriggers(BodySlot& slot) {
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

    /// Moves the body to its transform at once; it keeps its velocity.
    void PushBody(BodySlot& slot) {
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
    }

    void PushStatic(ColliderSlot& slot) {
        btCollisionObject& object = *slot.object;
        WakeAround(object);
        object.setWorldTransform(ShapePlacement(slot.collider->GetTransform(), *slot.collider));
        object.setInterpolationWorldTransform(object.getWorldTransform());
        world.updateSingleAabb(&object);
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

    /// Statics that have not moved since the last step go back to sleep.
    void SettleStatics() {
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

    void MarkDirty(BodySlot& slot) {
        if (!slot.dirty) {
            slot.dirty = true;
            dirtyBodies.emplace_back(slot.rigidbody);
        }
    }
    void MarkDirty(ColliderSlot& slot) {
        if (slot.body != nullptr) {
            MarkDirty(*slot.body);
        } else if (!slot.dirty && !slot.parked) {
            slot.dirty = true;
            dirtyStatics.emplace_back(slot.collider);
        }
    }

    void Sync() {
        SettleStatics();
        if (internal::placementStamp == seenStamp && dirtyBodies.empty() && dirtyStatics.empty()) {
            return;
        }
        changed.clear();
        for (auto& owned : bodies) {
            BodySlot& slot = *owned;
            if (!slot.inWorld) {
                continue;
            }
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
        seenStamp = internal::placementStamp;
    }

    // --- The step -------------------------------------------------------------------------------------------

    /// A body about to take part in the next step as it is now: awake, at its present velocity.
    void Awoken(BodySlot& slot) const {
        slot.body->setUserIndex2(1);
        slot.velocityAtStart[nextStep & 1] = FromBullet(slot.body->getLinearVelocity());
    }

    /// Writes moved bodies back to their transforms, and notes which bodies are awake and how fast they go:
    /// the state the next step starts from unless the game changes it (which `Awoken` records).
    void WriteBack() {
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
                transform.SetPositionAndRotation(FromBullet(placement.getOrigin()),
                                                 FromBullet(placement.getRotation()));
                transform.hasChanged = false;
                movedChildren = movedChildren || transform.ChildCount() > 0;
                PlaceTriggers(slot);
                if (active) {
                    slot.velocityAtStart[(nextStep + 1) & 1] = FromBullet(body.getLinearVelocity());
                } else {
                    slot.velocityAtStart[0] = slot.velocityAtStart[1] = Vector3::zero();
                }
                body.setUserIndex2(active ? 1 : 0);
            }
        }
        // Nothing but our own writes moved since the sync, unless children moved with their bodies.
        if (!movedChildren) {
            seenStamp = internal::placementStamp;
        }
    }

    Vector3 VelocityOf(const BodySlot* body) const {
        // Called after the step count moved on: the step just taken is the one before `nextStep`.
        return body != nullptr ? body->velocityAtStart[(nextStep - 1) & 1] : Vector3::zero();
    }

    static void NoteListeners(PairRecord& record) {
        record.listenA = record.objectA->contactListeners != 0;
        record.listenB = record.objectB->contactListeners != 0;
    }

    void Compare() {
        callbacks.clear();
        points.clear();
        touchingCount = 0;
        const bool listenersChanged = internal::contactListenerStamp != seenListenerStamp;
        seenListenerStamp = internal::contactListenerStamp;
        // A flat walk over the records: only pairs that touch, or touched, read anything more.
        for (PairRecord& record : records) {
            const bool touching = record.nowTouching;
            if (!touching && !record.touching) {
                continue;
            }
            Phase phase = Phase::Stay;
            if (touching && !record.touching) {
                if (record.manifold->getNumContacts() == 0) {
                    continue;
                }
                const btManifoldPoint& first = record.manifold->getContactPoint(0);
                record.a = ColliderOf(record.manifold->getBody0(), first.m_index0);
                record.b = ColliderOf(record.manifold->getBody1(), first.m_index1);
                if (record.a == nullptr || record.b == nullptr) {
                    continue;
                }
                record.objectA = &record.a->GetSceneObject();
                record.objectB = &record.b->GetSceneObject();
                record.refA = record.a;
                record.refB = record.b;
                record.bodyA = record.a->slot->body;
                record.bodyB = record.b->slot->body;
                NoteListeners(record);
                record.touching = true;
                phase = Resume(record) ? Phase::Stay : Phase::Enter;
            } else {
                if (listenersChanged) {
                    NoteListeners(record);
                }
                if (!touching) {
                    record.touching = false;
                    phase = Phase::Exit;
                }
            }
            touchingCount += touching ? 1 : 0;
            if (!record.listenA && !record.listenB) {
                continue;
            }
            PendingCallback callback{phase, record.trigger, record.refA, record.refB,
                                     VelocityOf(record.bodyB) - VelocityOf(record.bodyA)};
            callback.listenA = record.listenA;
            callback.listenB = record.listenB;
            if (!record.trigger && phase != Phase::Exit) {
                callback.firstPoint = static_cast<std::uint32_t>(points.size());
                const int count = record.manifold->getNumContacts();
                for (int i = 0; i < count; ++i) {
                    const btManifoldPoint& p = record.manifold->getContactPoint(i);
                    const Vector3 middle =
                        (FromBullet(p.getPositionWorldOnA()) + FromBullet(p.getPositionWorldOnB())) * 0.5f;
                    points.push_back(RawPoint{middle, FromBullet(p.m_normalWorldOnB), p.getDistance()});
                }
                callback.pointCount = static_cast<std::uint32_t>(count);
            }
            callbacks.push_back(callback);
        }
    }

    /// Takes the pair out of the suspended ones; true when it was one of them.
    bool Resume(const PairRecord& record) {
        for (auto it = suspended.begin(); it != suspended.end(); ++it) {
            if (it->trigger == record.trigger &&
                ((it->a == record.refA && it->b == record.refB) || (it->a == record.refB && it->b == record.refA))) {
                suspended.erase(it);
                return true;
            }
        }
        return false;
    }

    /// Suspended pairs that did not touch again in this step's comparison end now, before this step's news.
    void EndSuspended() {
        endedExits.insert(endedExits.end(), suspended.begin(), suspended.end());
        suspended.clear();
    }

    /// Still both here: alive and taking part (a collider removed since hears nothing more of the pair). Both
    /// were when the list was made, so only a removal since then calls for a look.
    bool BothPresent(const PendingCallback& callback) const {
        if (removals == removalsAtListing) {
            return true;
        }
        const Collider* a = callback.a.Get();
        const Collider* b = callback.b.Get();
        return a != nullptr && b != nullptr && a->slot != nullptr && b->slot != nullptr;
    }

    /// Calls one side's hooks; false when a hook removed either side.
    bool DeliverSide(const PendingCallback& callback, bool sideA) {
        if (!(sideA ? callback.listenA : callback.listenB) && internal::contactListenerStamp == seenListenerStamp) {
            return true;
        }
        Collider& self = sideA ? *callback.a : *callback.b;
        Collider& other = sideA ? *callback.b : *callback.a;
        SceneObject& target = self.GetSceneObject();
        if (target.contactListeners == 0) {
            return true;
        }
        Collision record;
        if (!callback.trigger) {
            scratch.clear();
            for (std::uint32_t i = 0; i < callback.pointCount; ++i) {
                const RawPoint& p = points[callback.firstPoint + i];
                scratch.push_back(ContactPoint{p.point, sideA ? p.normal : -p.normal, p.separation, &self, &other});
            }
            record.collider = &other;
            record.rigidbody = other.AttachedRigidbody();
            record.sceneObject = &other.GetSceneObject();
            record.transform = &other.GetTransform();
            record.relativeVelocity = sideA ? callback.relativeVelocity : -callback.relativeVelocity;
            record.contacts = scratch;
        }
        // By index: a hook may add components.
        for (std::size_t i = 0; i < target.components.size(); ++i) {
            auto* behaviour = dynamic_cast<Behaviour*>(target.components[i].get());
            if (behaviour == nullptr || !behaviour->live || (behaviour->hooks & Behaviour::HookContact) == 0) {
                continue;
            }
            if (callback.trigger) {
                switch (callback.phase) {
                case Phase::Enter:
                    behaviour->OnTriggerEnter(other);
                    break;
                case Phase::Stay:
                    behaviour->OnTriggerStay(other);
                    break;
                case Phase::Exit:
                    behaviour->OnTriggerExit(other);
                    break;
                }
            } else {
                switch (callback.phase) {
                case Phase::Enter:
                    behaviour->OnCollisionEnter(record);
                    break;
                case Phase::Stay:
                    behaviour->OnCollisionStay(record);
                    break;
                case Phase::Exit:
                    behaviour->OnCollisionExit(record);
                    break;
                }
            }
            if (!BothPresent(callback)) {
                return false;
            }
        }
        return true;
    }

    void Deliver(std::vector<PendingCallback>& list) {
        callbackCount = 0;
        for (const PendingCallback& callback : list) {
            if (!BothPresent(callback)) {
                continue;
            }
            ++callbackCount;
            if (DeliverSide(callback, true)) {
                DeliverSide(callback, false);
            }
        }
    }

    void Deliver() {
        // Pairs that Bullet or a rebuild dropped come first, then this step's comparison. The dropped pairs'
        // sides may have gone since: check them all.
        std::vector<PendingCallback> exits;
        std::swap(exits, endedExits);
        removalsAtListing = removals - 1;
        Deliver(exits);
        std::vector<PendingCallback> now;
        std::swap(now, callbacks);
        removalsAtListing = removals;
        Deliver(now);
        std::swap(now, callbacks);
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Filter filter;
    DynamicsWorld world;

    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<ColliderSlot*> statics;
    std::vector<ColliderSlot*> awakeStatics;
    std::vector<Ref<Rigidbody>> dirtyBodies;
    std::vector<Ref<Collider>> dirtyStatics;
    std::vector<Transform*> changed;

    std::vector<PairRecord> records;
    std::unordered_map<const btPersistentManifold*, std::size_t> recordIndex;
    std::vector<PendingCallback> callbacks;
    std::vector<PendingCallback> endedExits;
    /// Pairs that a rebuild (shape, scale, layer or body change) dropped while they touched.
    std::vector<PendingCallback> suspended;
    std::vector<RawPoint> points;
    std::vector<ContactPoint> scratch;
    bool refreshing = false;
    bool stepping = false;
    /// Counts colliders leaving the world, so that delivery knows when to check its pairs again.
    std::uint64_t removals = 0;
    std::uint64_t removalsAtListing = 0;
    /// Numbers the simulation steps; the one the next `FixedStep` runs.
    std::uint64_t nextStep = 1;
    std::uint64_t seenStamp = ~std::uint64_t{0};
    /// The world inside its simulation step: Bullet reports manifolds that start or stop touching through
    /// global callbacks, and only one world steps at a time.
    static inline Impl* steppingWorld = nullptr;
    std::uint64_t seenListenerStamp = 0;
    std::size_t touchingCount = 0;
    std::size_t callbackCount = 0;
};

// --- PhysicsWorld --------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() {
    std::fill(std::begin(collisionMasks), std::end(collisionMasks), ~std::uint32_t{0});
    impl = std::make_unique<Impl>(*this);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
    const auto start = Clock::now();
    impl->Sync();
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

void PhysicsWorld::Apply(const PhysicsSettings& settings) {
    SetGravity(settings.gravity);
    queriesHitTriggers = settings.queriesHitTriggers;
    for (int a = 0; a < Physics::layerCount; ++a) {
        for (int b = a; b < Physics::layerCount; ++b) {
            IgnoreLayerCollision(a, b, false);
        }
    }
    for (const Vector2Int& pair : settings.ignoredLayerPairs) {
        IgnoreLayerCollision(pair.x, pair.y, true);
    }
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
    Impl::ApplySettings(*slot);
    impl->ApplyGravity(*slot);
}

Vector3 PhysicsWorld::GetPosition(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || !slot->inWorld) {
        return rigidbody.GetTransform().Position();
    }
    return FromBullet(slot->body->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::GetRotation(const Rigidbody& rigidbody) const {
    const BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || !slot->inWorld) {
        return rigidbody.GetTransform().Rotation();
    }
    return FromBullet(slot->body->getWorldTransform().getRotation());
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
    return FromBullet(angular ? slot->body->getAngularVelocity() : slot->body->getLinearVelocity());
}

void PhysicsWorld::SetVelocity(Rigidbody& rigidbody, const Vector3& value, bool angular) {
    BodySlot* slot = rigidbody.slot;
    if (slot == nullptr || rigidbody.isKinematic) {
        return;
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
    btRigidBody& body = *slot->body;
    if (sleeping) {
        body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setUserIndex2(0);
        body.clearForces();
        slot->velocityAtStart[0] = slot->velocityAtStart[1] = Vector3::zero();
    } else {
        body.activate(true);
        impl->Awoken(*slot);
    }
}

} // namespace powder
