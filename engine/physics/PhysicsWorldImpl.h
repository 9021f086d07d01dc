// The physics world's state on Bullet, shared by the files that make up the world (PhysicsWorld.cpp for the
// public world, PhysicsBodies.cpp for bodies and shapes, PhysicsContacts.cpp for contacts and the pair
// comparison, GrainParking.cpp for grains at rest). Private to the physics module: Bullet's types stay in it.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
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

// Contacts mix both sides' materials by their mean, so a slippery side is slippery against anything.
inline btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
inline btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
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
    /// The parked pairs (by number) this object takes part in.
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
    /// Out of Bullet's world at rest, kept by us until something could disturb it (see `Park`).
    bool parked = false;
    btDbvtNode* parkedLeaf = nullptr;
    /// Out of Bullet's world in free fall, moved by us: its place in the world's list of airborne grains, or -1.
    std::int32_t airborne = -1;
    /// A grain: a dynamic body whose one collider is a sphere at its centre, with no triggers riding on it.
    bool sphereGrain = false;
};

} // namespace internal

using internal::BodySlot;
using internal::ColliderSlot;
using internal::SharedSlot;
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

    /// Bullet's hashed pair cache, which also keeps each proxy's partners: taking an object out of the world
    /// then visits its own pairs, where Bullet's cache walks all of them (once per removal, twice over).
    class PairCache final : public btHashedOverlappingPairCache {
    public:
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override {
            const int before = getNumOverlappingPairs();
            btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
            if (getNumOverlappingPairs() != before) {
                Partners(p0).push_back(p1);
                Partners(p1).push_back(p0);
            }
            return pair;
        }
        void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override {
            const int before = getNumOverlappingPairs();
            void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
            if (getNumOverlappingPairs() != before) {
                Drop(Partners(p0), p1);
                Drop(Partners(p1), p0);
            }
            return info;
        }
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
            std::vector<btBroadphaseProxy*>& partners = Partners(proxy);
            while (!partners.empty()) {
                btBroadphaseProxy* other = partners.back();
                if (findPair(proxy, other) == nullptr) {
                    partners.pop_back();
                    continue;
                }
                removeOverlappingPair(proxy, other, dispatcher);
            }
        }
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
            for (btBroadphaseProxy* other : Partners(proxy)) {
                if (btBroadphasePair* pair = findPair(proxy, other)) {
                    cleanOverlappingPair(*pair, dispatcher);
                }
            }
        }

    private:
        static std::vector<btBroadphaseProxy*>& Partners(btBroadphaseProxy* proxy) {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() == KindBody) {
                return static_cast<BodySlot*>(object->getUserPointer())->pairedWith;
            }
            return static_cast<ColliderSlot*>(object->getUserPointer())->pairedWith;
        }
        static void Drop(std::vector<btBroadphaseProxy*>& list, btBroadphaseProxy* proxy) {
            auto it = std::find(list.begin(), list.end(), proxy);
            if (it != list.end()) {
                *it = list.back();
                list.pop_back();
            }
        }
    };

    /// Bullet's world, but a sleeping body is not moved forward: it has no velocity, and skipping it keeps a
    /// sleeping world cheap.
    class DynamicsWorld final : public btDiscreteDynamicsWorld {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

        // Bullet finds a body in its list by a linear search when it leaves; ours keep their place in the list
        // (the third user index), and leave it the same way, by a swap with the last.
        void addRigidBody(btRigidBody* body) override {
            btDiscreteDynamicsWorld::addRigidBody(body);
            NoteIndex(body);
        }
        void addRigidBody(btRigidBody* body, int group, int mask) override {
            btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
            NoteIndex(body);
        }
        void removeRigidBody(btRigidBody* body) override {
            const int index = body->getUserIndex3();
            const int last = m_nonStaticRigidBodies.size() - 1;
            if (index >= 0 && index <= last && m_nonStaticRigidBodies[index] == body) {
                m_nonStaticRigidBodies.swap(index, last);
                m_nonStaticRigidBodies[index]->setUserIndex3(index);
                m_nonStaticRigidBodies.pop_back();
            } else {
                m_nonStaticRigidBodies.remove(body);
            }
            body->setUserIndex3(-1);
            btCollisionWorld::removeCollisionObject(body);
        }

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
        void NoteIndex(btRigidBody* body) {
            const int last = m_nonStaticRigidBodies.size() - 1;
            body->setUserIndex3(last >= 0 && m_nonStaticRigidBodies[last] == body ? last : -1);
        }

        std::vector<btRigidBody*> awake;
    };

    /// Bullet's solver, handed each group's contacts in an order of their own: Bullet gives them in the order
    /// its pairs were found, which hangs on when bodies entered its world and how its trees grew. A grain that
    /// falls or rests outside Bullet's world and comes back would be solved in another order than had it
    /// stayed, and a grain touching two things would come out a little differently.
    class Solver final : public btSequentialImpulseConstraintSolver {
    public:
        btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btTypedConstraint** constraints, int numConstraints,
                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                            btDispatcher* dispatcher) override;

    private:
        std::vector<btPersistentManifold*> sorted;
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
            return Wants(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        bool Wants(const btCollisionObject* object) const {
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
        [[maybe_unused]] const Impl& impl;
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
        /// The pair's colliders by instance, lower first: the order in which a step's news is delivered.
        std::uint64_t firstId = 0;
        std::uint64_t secondId = 0;
    };

    /// A callback of the pair `record` names; its place in the delivery order is set by the pair.
    static PendingCallback CallbackFor(const PairRecord& record, Phase phase, const Vector3& relativeVelocity);

    /// Puts a step's callbacks in the order of their pairs, when any begins or ends: Bullet lists pairs in the
    /// order it found them, which hangs on when bodies entered its world; the game hears news in an order of
    /// its own (which grain a mover takes first, say), whichever way the grains came.
    static void PutInOrder(std::vector<PendingCallback>& list);

    struct RawPoint {
        Vector3 point;
        /// From b towards a.
        Vector3 normal;
        float separation;
    };

    explicit Impl(PhysicsWorld& owner)
        : owner(owner), dispatcher(&configuration, *this), broadphase(&pairCache), filter(*this),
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
        // Bullet's callbacks are process-wide: set once, for the worlds of every engine on every thread.
        static std::once_flag callbacks;
        std::call_once(callbacks, [] {
            gContactStartedCallback = &ContactStarted;
            gContactEndedCallback = &ContactEnded;
            gCalculateCombinedFrictionCallback = &MeanFriction;
            gCalculateCombinedRestitutionCallback = &MeanRestitution;
        });
    }

    ~Impl() {
        // Components leave before the world does; anything still here is let go without callbacks.
        for (auto& slot : bodies) {
            if (slot->parked) {
                LeaveParked(*slot, false, nullptr);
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

    // --- What a collision object stands for ---------------------------------------------------------------

    static BodySlot* BodyOf(const btCollisionObject* object);
    static int LayerOf(const btCollisionObject* object);
    /// The collider of `object` that a contact or hit names; `part` is the child of a compound body.
    static Collider* ColliderOf(const btCollisionObject* object, int part);

    bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const;

    // --- Manifold records -----------------------------------------------------------------------------------

    void ManifoldCreated(btPersistentManifold* manifold);

    static void ContactStarted(btPersistentManifold* const& manifold);
    static void ContactEnded(btPersistentManifold* const& manifold);
    void TouchChanged(const btPersistentManifold* manifold, bool touching);

    void ManifoldReleased(btPersistentManifold* manifold);

    // --- Shapes and objects ---------------------------------------------------------------------------------

    static std::unique_ptr<btCollisionShape> BuildShape(const Collider& collider, const Vector3& scale);

    /// A static collider's world placement: its object's, shifted to the shape's centre.
    static btTransform ShapePlacement(const Transform& transform, const Collider& collider);

    static void ApplyMaterial(btCollisionObject& object, const Collider& collider);

    /// Enters a collider with its own collision object: a static one, or a trigger riding on a body.
    void AddOwnObject(ColliderSlot& slot);

    /// Wakes the bodies whose bounds meet `object`'s and that may touch it: Bullet leaves sleeping bodies alone
    /// when what they rest on goes, or when something appears where they lie.
    void WakeAround(const btCollisionObject& object);

    void RemoveFromWorld(ColliderSlot& slot);

    void RemoveFromWorld(BodySlot& slot);

    void AddToStatics(ColliderSlot& slot);

    void RemoveFromStatics(ColliderSlot& slot);

    /// Builds the body's shape from its colliders and (re)enters it into the world at its transform.
    void BuildBody(BodySlot& slot);

    /// Mass, kinematic flag, drag, gravity switch and sleep threshold from the component.
    static void ApplySettings(BodySlot& slot);

    void ApplyGravity(BodySlot& slot);

    /// Triggers that ride on a body take its placement, shifted to their centres.
    void PlaceTriggers(BodySlot& slot);

    /// Moves the body to its transform at once; it keeps its velocity.
    void PushBody(BodySlot& slot);

    void PushStatic(ColliderSlot& slot);

    /// Statics that have not moved since the last step go back to sleep.
    void SettleStatics();

    void MarkDirty(BodySlot& slot);
    void MarkDirty(ColliderSlot& slot);

    void Sync();

    // --- The step -------------------------------------------------------------------------------------------

    /// A body about to take part in the next step as it is now: awake, at its present velocity.
    void Awoken(BodySlot& slot) const;

    /// Writes moved bodies back to their transforms, and notes which bodies are awake and how fast they go:
    /// the state the next step starts from unless the game changes it (which `Awoken` records).
    void WriteBack();

    Vector3 VelocityOf(const BodySlot* body) const;

    static void NoteListeners(PairRecord& record);

    void Compare();

    /// Takes the pair out of the suspended ones; true when it was one of them.
    bool Resume(const PairRecord& record);

    /// A suspended pair is known by its colliders' instance ids, lower first: never by their addresses, which the
    /// allocator may hand to a new collider as soon as a destroyed one is freed, and the new one would go on
    /// with the old one's contact instead of beginning its own.
    using SuspendKey = std::tuple<std::uint64_t, std::uint64_t, bool>;
    static SuspendKey KeyOf(const PairRecord& record);

    /// The pair, dropped between steps while it touched, goes on if it touches again after the next step.
    void Suspend(const PairRecord& record);

    /// Suspended pairs that did not touch again in this step's comparison end now, before this step's news.
    void EndSuspended();

    // --- Parked bodies ------------------------------------------------------------------------------------------
    //
    // A grain (a body whose one collider is a sphere) that has slept through a whole step leaves Bullet's world:
    // Bullet spends time on every body and pair it holds, asleep or not. Its touching pairs are kept here as
    // they were, so that they go on reporting stays and neither end nor begin again; its bounds go into a tree
    // of our own. It returns, awake, when something could disturb it: a body moving or a static or kinematic
    // one moved into its bounds, what lies beneath it moving or going, a write to its transform or layer, a
    // force, a velocity or a wake-up. Its pairs are then suspended like those of a rebuilt body: touching again
    // after the next step they go on as stays, otherwise they end.

    struct ParkedPair {
        PairRecord record;
        SharedSlot* ownerA = nullptr;
        SharedSlot* ownerB = nullptr;
        RawPoint points[4];
        std::uint32_t pointCount = 0;
        /// Position in `listeningParked`, or -1 when nobody hears the pair.
        std::int32_t listenIndex = -1;
        bool live = false;
    };

    /// The slot that holds `collider`'s collision object: its body's for a solid part.
    static SharedSlot* OwnerOf(Collider* collider);

    bool Parkable(const BodySlot& slot) const;

    void KeepParked(const PairRecord& record, const btPersistentManifold& manifold);

    void FreeParkedPair(std::uint32_t id);

    /// Lets go of the parked pairs of `slot`: suspended when `keep`, else dropped without a word. Parked bodies
    /// on the other side are noted in `others`.
    void DropParkedPairs(SharedSlot& slot, bool keep, std::vector<BodySlot*>* others);

    void Park(BodySlot& slot);

    /// Takes `slot` out of the parked bodies, not yet back in Bullet's world.
    void LeaveParked(BodySlot& slot, bool keepPairs, std::vector<BodySlot*>* others);

    /// Back into Bullet's world, awake, with the parked bodies it touched.
    void Unpark(BodySlot& first);

    /// Parked bodies whose bounds meet `low`-`high` and that may touch `object` go back into Bullet's world.
    /// With `nearShapeOnly`, only those that lie near `object`'s shape where it is now.
    void UnparkIn(const btVector3& low, const btVector3& high, const btCollisionObject& object,
                  bool nearShapeOnly = false);

    void UnparkAround(const btCollisionObject& object);

    /// Awake bodies about to move into parked ones' bounds bring them back first.
    void UnparkNearMovers(float dt);

    /// Parks the grains that slept through the step just taken.
    void ParkSleepers();

    /// Parked and airborne bodies whose transform or layer changed since the last sync.
    void SyncWatched();

    /// The ray meets parked bodies as it meets those in Bullet's world.
    void RayTestParked(const btVector3& from, const btVector3& to, RayCallback& callback);

    /// Stays of the parked pairs that someone hears.
    void CompareParked(bool listenersChanged);

    // --- Grains in free fall ---------------------------------------------------------------------------------
    //
    // A grain that has nothing it may touch anywhere near leaves Bullet's world and falls by our own hand: a
    // flat list of positions and velocities, moved each step by the same arithmetic as Bullet's (drag, then
    // gravity's impulse, then the move), with no broadphase proxy, no island and no solver body. Before each
    // step, a grain whose path over the step comes within reach of anything it may touch (a collider, a trigger,
    // a body; a moving body counts with the way it may travel) goes back into Bullet's world as it stands, and
    // Bullet takes that step itself. Bullet makes contact points only within its breaking threshold, so no
    // contact, no trigger overlap and no begin or end is missed or made: the pair comparison hears the same news
    // as if Bullet had moved the grain all along. A grain takes off when it is built, or after a step in which
    // Bullet found nothing near it; a spinning grain, one with a force on it, and grains whose layer collides
    // with its own or with another airborne layer stay Bullet's. Any write to a grain (its transform, layer,
    // velocity, forces, sleep, settings) brings it back first.

    struct AirborneGrain {
        BodySlot* slot = nullptr;
        btTransform placement;
        btVector3 velocity;
        /// The velocity gravity adds in one step, as Bullet's solver adds it.
        btVector3 pull;
        /// The velocity's factor per step from the linear drag.
        btScalar damping = 1;
        btScalar sleepSpeed2 = 0;
        btScalar deactivationTime = 0;
        /// Half the edge of the sphere's bounds.
        btScalar radius = 0;
        int layer = 0;
        /// Whether Bullet's test for slow spin passes at no spin at all (a positive sleep threshold).
        bool spinCountsSlow = false;
        /// Whether the placement turns at all; an unturned grain keeps its identity basis exactly.
        bool turned = false;
    };

    /// Where the body is now: its airborne placement, or Bullet's.
    const btTransform& PlacementOf(const BodySlot& slot) const {
        return slot.airborne >= 0 ? airborne[static_cast<std::size_t>(slot.airborne)].placement
                                  : slot.body->getWorldTransform();
    }

    /// The world's arithmetic for one free step of `grain`: its velocity and placement after it.
    static void Advance(const AirborneGrain& grain, btScalar dt, btVector3& velocity, btTransform& placement);

    /// Whether `slot`, in Bullet's world now, may leave it to fall by our hand.
    bool Airworthy(const BodySlot& slot) const;

    /// Whether nothing on a layer that `layers` may touch has bounds meeting `low`-`high` (`self` aside).
    bool Clear(const btVector3& low, const btVector3& high, std::uint32_t layers, const btCollisionObject* self);

    /// Bounds that a grain's step from `from` to `to` must keep clear of: the line between, grown by `reach`.
    static void StepBounds(const btVector3& from, const btVector3& to, btScalar reach, btVector3& low, btVector3& high);

    /// How far an awake body that an airborne grain may touch could have moved beyond its bounds in the
    /// broadphase by the end of the coming step (those bounds are a step old).
    btScalar MoverPadding(float dt, std::uint32_t layers) const;

    AirborneGrain MakeAirborne(BodySlot& slot, float dt) const;

    void TakeOff(BodySlot& slot, const AirborneGrain& grain);

    /// Takes `slot` out of the airborne grains, not yet back in Bullet's world.
    void LeaveAirborne(BodySlot& slot);

    /// Back into Bullet's world as it stands, awake.
    void Land(BodySlot& slot);

    void LandAll();

    /// Before Bullet's step: grains about to meet something land, the rest take their step, and free grains
    /// in Bullet's world take off.
    void FlyAirborne(float dt);

    /// Moves an airborne grain to its transform at once; it keeps its velocity.
    static void PushAirborne(AirborneGrain& grain);

    /// Writes an airborne grain's placement to its transform.
    void WriteAirborne(const AirborneGrain& grain);

    /// The ray meets airborne grains as it meets those in Bullet's world.
    void RayTestAirborne(const btVector3& from, const btVector3& to, RayCallback& callback);

    /// Still both here: alive and taking part (a collider removed since hears nothing more of the pair). Both
    /// were when the list was made, so only a removal since then calls for a look.
    bool BothPresent(const PendingCallback& callback) const;

    /// Calls one side's hooks; false when a hook removed either side.
    bool DeliverSide(const PendingCallback& callback, bool sideA);

    void Deliver(std::vector<PendingCallback>& list);

    void Deliver();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration configuration;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    Dispatcher dispatcher;
    PairCache pairCache;
    btDbvtBroadphase broadphase;
    Solver solver;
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
    /// Pairs that a rebuild (shape, scale, layer or body change) or a return from parking dropped while they
    /// touched; resumed ones go on as stays.
    struct SuspendedPair {
        PendingCallback callback;
        bool resumed = false;
    };
    std::vector<SuspendedPair> suspended;
    std::map<SuspendKey, std::size_t> suspendedIndex;

    std::vector<AirborneGrain> airborne;
    int airbornePerLayer[Physics::layerCount] = {};
    /// The layers of the airborne grains.
    std::uint32_t airborneLayers = 0;
    /// The step length the airborne grains' pull and damping are for.
    float airborneStep = 0;
    std::vector<Ref<Rigidbody>> takeOffCandidates;
    std::vector<BodySlot*> landing;
    std::vector<AirborneGrain> ahead;
    std::vector<const btDbvtNode*> treeStack;
    /// Whether writing airborne grains back moved children of theirs.
    bool airborneMovedChildren = false;

    std::vector<ParkedPair> parkedPairs;
    std::vector<std::uint32_t> freeParkedPairs;
    std::size_t parkedPairCount = 0;
    /// The parked pairs that someone hears, made again when listeners change.
    std::vector<std::uint32_t> listeningParked;
    btDbvt parkedTree;
    std::size_t parkedCount = 0;
    int parkedPerLayer[Physics::layerCount] = {};
    /// Transforms of parked bodies that changed since the last sync.
    std::vector<Transform*> watched;
    std::vector<Ref<Rigidbody>> parkCandidates;
    std::vector<BodySlot*> reached;
    std::vector<btRigidBody*> movers;
    bool parking = false;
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
    /// The world inside its simulation step on this thread: Bullet reports manifolds that start or stop touching
    /// through global callbacks, on the thread that steps, and a thread steps one world at a time.
    static inline thread_local Impl* steppingWorld = nullptr;
    /// The scene whose transforms the world follows; none for a world made on its own.
    const Scene* scene = nullptr;
    std::uint64_t PlacementStamp() const { return scene != nullptr ? scene->PlacementStamp() : 0; }
    std::uint64_t ContactListenerStamp() const { return scene != nullptr ? scene->ContactListenerStamp() : 0; }
    std::uint64_t seenListenerStamp = 0;
    std::size_t touchingCount = 0;
    std::size_t callbackCount = 0;
};

} // namespace powder
