// Bullet's world as the physics world sets it up: the dispatcher that tells the contacts of each manifold, the
// pair cache that keeps each object's partners, the dynamics world that skips sleeping bodies, the solver that
// takes contacts in an order of its own, the filter by layer, and the ray callback. Every other part of the
// world works on Bullet through this one; it also holds the step count and the rules of what may touch what.
// Private to the physics module.
#pragma once

#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace powder {

class PhysicsWorld::BulletWorld {
public:
    /// Tells the contacts of each manifold as it is made and released.
    class Dispatcher final : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration* configuration, Contacts& contacts)
            : btCollisionDispatcher(configuration), contacts(contacts) {}
        btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override {
            btPersistentManifold* manifold = btCollisionDispatcher::getNewManifold(b0, b1);
            contacts.ManifoldCreated(manifold);
            return manifold;
        }
        void releaseManifold(btPersistentManifold* manifold) override {
            contacts.ManifoldReleased(manifold);
            btCollisionDispatcher::releaseManifold(manifold);
        }

    private:
        Contacts& contacts;
    };

    /// Bullet's hashed pair cache, which also keeps each proxy's partners: taking an object out of the world
    /// then visits its own pairs, where Bullet's cache walks all of them (once per removal, twice over).
    class PairCache final : public btHashedOverlappingPairCache {
    public:
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
        void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
        void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    private:
        static std::vector<btBroadphaseProxy*>& Partners(btBroadphaseProxy* proxy);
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
        void removeRigidBody(btRigidBody* body) override;

    protected:
        void predictUnconstraintMotion(btScalar timeStep) override;
        void updateAabbs() override;
        void updateActivationState(btScalar timeStep) override;
        void clearForces() override;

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

        /// The bodies not asleep through the whole step, noted by its first pass.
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
        explicit Filter(const BulletWorld& bullet) : bullet(bullet) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            return bullet.MayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                   static_cast<const btCollisionObject*>(p1->m_clientObject));
        }

    private:
        const BulletWorld& bullet;
    };

    /// Nearest hit on the listed layers, triggers as asked, remembering which part of a compound it was.
    class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
    public:
        RayCallback(const btVector3& from, const btVector3& to, int layerMask, bool triggers)
            : ClosestRayResultCallback(from, to), layerMask(layerMask), triggers(triggers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return Wants(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        bool Wants(const btCollisionObject* object) const {
            if (Hollow(object)) {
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
        int layerMask;
        bool triggers;
    };

    BulletWorld(PhysicsWorld& owner, Contacts& contacts);
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    /// Whether the two objects may form a pair: a side has a body, they are not parts of one body, neither is a
    /// body without a solid collider, and their layers touch.
    bool MayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    /// The layers that `layer` touches, as bits.
    std::uint32_t CollisionMask(int layer) const { return owner.collisionMasks[layer]; }

    /// Gravity's pull on the body as its settings ask.
    void ApplyGravity(BodySlot& slot) const;
    /// A body about to take part in the next step as it is now: awake, at its present velocity.
    void Awoken(BodySlot& slot) const;
    /// Enters a built body into Bullet's world (new, rebuilt, or back from parking or flight), awake, pulled by
    /// gravity as its settings ask.
    void Enter(BodySlot& slot);

    /// Hears writes to the transform of a body kept out of Bullet's world, where the sync does not look
    /// (`watched` lists those written to since the last sync).
    void Watch(Transform& transform);
    void Unwatch(Transform& transform);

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
    /// Numbers the simulation steps; the one the next `FixedStep` runs.
    std::uint64_t nextStep = 1;
    std::vector<Transform*> watched;
};

} // namespace powder
