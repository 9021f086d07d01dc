#include "engine/physics/BulletWorld.h"

#include <mutex>

namespace powder {

namespace {

// Contacts mix both sides' materials by their mean, so a slippery side is slippery against anything.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar MeanRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

/// What a collision object stands for, by the instance of its component: the same whenever it entered Bullet.
std::uint64_t Identity(const btCollisionObject* object) {
    if (object->getUserIndex() == KindBody) {
        return static_cast<const BodySlot*>(object->getUserPointer())->rigidbody->GetInstanceID();
    }
    return static_cast<const ColliderSlot*>(object->getUserPointer())->collider->GetInstanceID();
}

std::pair<std::uint64_t, std::uint64_t> PairIdentity(const btPersistentManifold* manifold) {
    const std::uint64_t a = Identity(manifold->getBody0());
    const std::uint64_t b = Identity(manifold->getBody1());
    return a < b ? std::pair(a, b) : std::pair(b, a);
}

void Drop(std::vector<btBroadphaseProxy*>& list, btBroadphaseProxy* proxy) {
    auto it = std::find(list.begin(), list.end(), proxy);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

} // namespace

PhysicsWorld::BulletWorld::BulletWorld(PhysicsWorld& owner, Contacts& contacts)
    : owner(owner), dispatcher(&configuration, contacts), broadphase(&pairCache), filter(*this),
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
        gContactStartedCallback = &Contacts::ContactStarted;
        gContactEndedCallback = &Contacts::ContactEnded;
        gCalculateCombinedFrictionCallback = &MeanFriction;
        gCalculateCombinedRestitutionCallback = &MeanRestitution;
    });
}

bool PhysicsWorld::BulletWorld::MayTouch(const btCollisionObject* a, const btCollisionObject* b) const {
    const BodySlot* bodyA = BodyOf(a);
    const BodySlot* bodyB = BodyOf(b);
    if ((bodyA == nullptr && bodyB == nullptr) || bodyA == bodyB) {
        return false;
    }
    if (Hollow(a) || Hollow(b)) {
        return false;
    }
    return owner.LayersCollide(LayerOf(a), LayerOf(b));
}

void PhysicsWorld::BulletWorld::ApplyGravity(BodySlot& slot) const {
    const bool pulled = slot.rigidbody->useGravity && !slot.rigidbody->isKinematic;
    slot.body->setGravity(pulled ? ToBullet(owner.gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::BulletWorld::Awoken(BodySlot& slot) const {
    slot.body->setUserIndex2(1);
    slot.velocityAtStart[nextStep & 1] = FromBullet(slot.body->getLinearVelocity());
}

void PhysicsWorld::BulletWorld::Enter(BodySlot& slot) {
    btRigidBody& body = *slot.body;
    world.addRigidBody(&body, allFilter, allFilter);
    ApplyGravity(slot);
    body.activate(true);
    Awoken(slot);
}

void PhysicsWorld::BulletWorld::Watch(Transform& transform) {
    transform.watch = &watched;
    transform.watchQueued = false;
}

void PhysicsWorld::BulletWorld::Unwatch(Transform& transform) {
    transform.watch = nullptr;
    if (transform.watchQueued) {
        transform.watchQueued = false;
        std::erase(watched, &transform);
    }
}

// --- The pair cache ---------------------------------------------------------------------------------------------

btBroadphasePair* PhysicsWorld::BulletWorld::PairCache::addOverlappingPair(btBroadphaseProxy* p0,
                                                                           btBroadphaseProxy* p1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(p0, p1);
    if (getNumOverlappingPairs() != before) {
        Partners(p0).push_back(p1);
        Partners(p1).push_back(p0);
    }
    return pair;
}

void* PhysicsWorld::BulletWorld::PairCache::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                                                  btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(p0, p1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        Drop(Partners(p0), p1);
        Drop(Partners(p1), p0);
    }
    return info;
}

void PhysicsWorld::BulletWorld::PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                                 btDispatcher* dispatcher) {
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

void PhysicsWorld::BulletWorld::PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    for (btBroadphaseProxy* other : Partners(proxy)) {
        if (btBroadphasePair* pair = findPair(proxy, other)) {
            cleanOverlappingPair(*pair, dispatcher);
        }
    }
}

std::vector<btBroadphaseProxy*>& PhysicsWorld::BulletWorld::PairCache::Partners(btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object->getUserIndex() == KindBody) {
        return static_cast<BodySlot*>(object->getUserPointer())->pairedWith;
    }
    return static_cast<ColliderSlot*>(object->getUserPointer())->pairedWith;
}

// --- The dynamics world -----------------------------------------------------------------------------------------

void PhysicsWorld::BulletWorld::DynamicsWorld::removeRigidBody(btRigidBody* body) {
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

// Bullet walks every body in several passes of each step. A body asleep since before the step (the write-back
// keeps "awake when the step began" in the second user index) has nothing to do in them: its velocities were
// zeroed and its forces cleared when it fell asleep, and only waking it (which marks it awake, or leaves it no
// longer asleep) gives it new ones. So the first pass notes the other bodies, and the later passes walk only
// those. A body that the solver wakes in the middle of a step has no force to clear yet, and joins the list at
// the next step.
namespace {

bool AsleepThroughout(const btRigidBody& body) {
    return body.getActivationState() == ISLAND_SLEEPING && body.getUserIndex2() == 0;
}

} // namespace

void PhysicsWorld::BulletWorld::DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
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

// Statics, triggers riding on bodies and moved kinematic bodies have their bounds updated when they are placed;
// the bodies that move by themselves are the awake ones.
void PhysicsWorld::BulletWorld::DynamicsWorld::updateAabbs() {
    for (btRigidBody* body : awake) {
        if (body->isActive()) {
            updateSingleAabb(body);
        }
    }
}

void PhysicsWorld::BulletWorld::DynamicsWorld::updateActivationState(btScalar timeStep) {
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

void PhysicsWorld::BulletWorld::DynamicsWorld::clearForces() {
    for (btRigidBody* body : awake) {
        body->clearForces();
    }
}

// --- The solver -------------------------------------------------------------------------------------------------

btScalar PhysicsWorld::BulletWorld::Solver::solveGroup(btCollisionObject** bodies, int numBodies,
                                                       btPersistentManifold** manifolds, int numManifolds,
                                                       btTypedConstraint** constraints, int numConstraints,
                                                       const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                                       btDispatcher* dispatcher) {
    sorted.assign(manifolds, manifolds + numManifolds);
    std::sort(sorted.begin(), sorted.end(), [](const btPersistentManifold* a, const btPersistentManifold* b) {
        return PairIdentity(a) < PairIdentity(b);
    });
    return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, sorted.data(), numManifolds, constraints,
                                                           numConstraints, info, debugDrawer, dispatcher);
}

} // namespace powder
