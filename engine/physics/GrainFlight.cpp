#include "engine/physics/GrainFlight.h"

#include "engine/physics/GrainParking.h"

#include <LinearMath/btTransformUtil.h>
#include <algorithm>
#include <cmath>

namespace powder {

namespace {

/// Bullet makes a contact point only within its breaking threshold of the other shape (0.02 at the most); a
/// grain lands while it is still farther than this from anything's bounds.
constexpr btScalar landingGap = btScalar(0.05);

/// Grains are looked at in groups first: one query for a group's joint bounds, and only a group that meets
/// something is looked at grain by grain. Grains taken off together lie together, so most groups are clear.
constexpr std::size_t groupSize = 32;

/// Whether any leaf of `tree` whose bounds meet `box` is one `blocks` accepts; `stack` is reused.
template <class Blocks>
bool Meets(const btDbvt& tree, const btDbvtVolume& box, std::vector<const btDbvtNode*>& stack, Blocks blocks) {
    if (tree.m_root == nullptr) {
        return false;
    }
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, box)) {
            continue;
        }
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else if (blocks(node)) {
            return true;
        }
    }
    return false;
}

bool IsIdentity(const btMatrix3x3& basis) {
    return basis == btMatrix3x3::getIdentity();
}

/// Whether Bullet would let a body that has been slow this long fall asleep.
bool WantsSleep(btScalar deactivationTime) {
    return !gDisableDeactivation && gDeactivationTime != btScalar(0) && deactivationTime > gDeactivationTime;
}

/// Bullet's count of the time a body has been slow, after a step that ends at `velocity`.
btScalar Deactivation(btScalar before, const btVector3& velocity, btScalar sleepSpeed2, bool spinCountsSlow,
                      btScalar dt) {
    return velocity.length2() < sleepSpeed2 && spinCountsSlow ? before + dt : btScalar(0);
}

} // namespace

PhysicsWorld::GrainFlight::GrainFlight(BulletWorld& bullet, const GrainParking& parking)
    : bullet(bullet), parking(parking) {}

void PhysicsWorld::GrainFlight::Advance(const AirborneGrain& grain, btScalar dt, btVector3& velocity,
                                        btTransform& placement) {
    // As Bullet has it: drag first, then the solver's change (none without contacts), then gravity's impulse,
    // then the move at the new velocity.
    velocity = grain.velocity * grain.damping;
    velocity += btVector3(0, 0, 0);
    velocity = velocity + grain.pull;
    if (grain.turned) {
        btTransformUtil::integrateTransform(grain.placement, velocity, btVector3(0, 0, 0), dt, placement);
    } else {
        placement.setBasis(grain.placement.getBasis());
        placement.setOrigin(grain.placement.getOrigin() + velocity * dt);
    }
}

bool PhysicsWorld::GrainFlight::Airworthy(const BodySlot& slot) const {
    if (!bullet.owner.integrateFallingGrains || !slot.sphereGrain || !slot.inWorld || slot.parked || slot.dirty ||
        slot.airborne >= 0) {
        return false;
    }
    const btRigidBody& body = *slot.body;
    if (body.getBroadphaseHandle() == nullptr || !body.isActive() || !slot.pairedWith.empty() ||
        !body.getAngularVelocity().isZero() || !body.getTotalForce().isZero() || !body.getTotalTorque().isZero()) {
        return false;
    }
    // Airborne grains never meet one another, so their layers must not touch.
    return (bullet.CollisionMask(slot.layer) & (airborneLayers | (1u << slot.layer))) == 0;
}

bool PhysicsWorld::GrainFlight::Clear(const btVector3& low, const btVector3& high, std::uint32_t layers,
                                      const btCollisionObject* self) {
    const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
    const auto blocks = [&](const btCollisionObject* other) {
        if (other == self) {
            return false;
        }
        if (Hollow(other)) {
            return false;
        }
        return (bullet.CollisionMask(LayerOf(other)) & layers) != 0;
    };
    const auto proxyBlocks = [&](const btDbvtNode* leaf) {
        return blocks(
            static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject));
    };
    for (const btDbvt& tree : bullet.broadphase.m_sets) {
        if (Meets(tree, box, treeStack, proxyBlocks)) {
            return false;
        }
    }
    if (parking.Count() > 0) {
        const auto parkedBlocks = [&](const btDbvtNode* leaf) {
            return blocks(static_cast<const BodySlot*>(leaf->data)->body.get());
        };
        if (Meets(parking.Tree(), box, treeStack, parkedBlocks)) {
            return false;
        }
    }
    return true;
}

void PhysicsWorld::GrainFlight::StepBounds(const btVector3& from, const btVector3& to, btScalar reach, btVector3& low,
                                           btVector3& high) {
    low = from;
    low.setMin(to);
    high = from;
    high.setMax(to);
    const btVector3 grow(reach, reach, reach);
    low -= grow;
    high += grow;
}

btScalar PhysicsWorld::GrainFlight::MoverPadding(float dt, std::uint32_t layers) const {
    // Layers that may touch an airborne grain.
    std::uint32_t reach = 0;
    for (int layer = 0; layer < Physics::layerCount; ++layer) {
        if ((layers >> layer) & 1u) {
            reach |= bullet.CollisionMask(layer);
        }
    }
    btScalar pad = 0;
    const btAlignedObjectArray<btRigidBody*>& inWorld = bullet.world.getNonStaticRigidBodies();
    for (int i = 0; i < inWorld.size(); ++i) {
        const btRigidBody* body = inWorld[i];
        if (!body->isActive() || body->isStaticOrKinematicObject() ||
            ((reach >> static_cast<const BodySlot*>(body->getUserPointer())->layer) & 1u) == 0) {
            continue;
        }
        // Its bounds are from the start of the last step: it may be a step beyond them now, and another step
        // beyond at the end of this one; a turn sweeps its corners.
        btVector3 low;
        btVector3 high;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        const btScalar corner = (high - low).length() * btScalar(0.5);
        const btScalar travel =
            body->getLinearVelocity().length() * dt + body->getAngularVelocity().length() * dt * corner;
        pad = std::max(pad, 2 * travel);
    }
    return pad;
}

PhysicsWorld::GrainFlight::AirborneGrain PhysicsWorld::GrainFlight::MakeAirborne(BodySlot& slot, float dt) const {
    btRigidBody& body = *slot.body;
    AirborneGrain grain;
    grain.slot = &slot;
    grain.placement = body.getWorldTransform();
    grain.velocity = body.getLinearVelocity();
    // Gravity's force as Bullet applies it each step, and the impulse its solver makes of it.
    body.applyGravity();
    grain.pull = body.getTotalForce() * body.getInvMass() * dt;
    body.clearForces();
    grain.damping = btPow(btScalar(1) - body.getLinearDamping(), dt);
    grain.sleepSpeed2 = body.getLinearSleepingThreshold() * body.getLinearSleepingThreshold();
    grain.spinCountsSlow = btScalar(0) < body.getAngularSleepingThreshold() * body.getAngularSleepingThreshold();
    grain.deactivationTime = body.getDeactivationTime();
    btVector3 low;
    btVector3 high;
    body.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    grain.radius = high.x();
    grain.layer = slot.layer;
    grain.turned = !IsIdentity(grain.placement.getBasis());
    return grain;
}

void PhysicsWorld::GrainFlight::TakeOff(BodySlot& slot, const AirborneGrain& grain) {
    bullet.world.removeRigidBody(slot.body.get());
    slot.airborne = static_cast<std::int32_t>(airborne.size());
    airborne.push_back(grain);
    // Writes to it are heard as a parked body's are.
    bullet.Watch(*slot.transform);
    if (airbornePerLayer[grain.layer]++ == 0) {
        airborneLayers |= 1u << grain.layer;
    }
}

void PhysicsWorld::GrainFlight::Leave(BodySlot& slot) {
    const auto index = static_cast<std::size_t>(slot.airborne);
    const int layer = airborne[index].layer;
    if (--airbornePerLayer[layer] == 0) {
        airborneLayers &= ~(1u << layer);
    }
    if (index + 1 != airborne.size()) {
        airborne[index] = airborne.back();
        airborne[index].slot->airborne = static_cast<std::int32_t>(index);
    }
    airborne.pop_back();
    slot.airborne = -1;
    bullet.Unwatch(*slot.transform);
}

void PhysicsWorld::GrainFlight::Land(BodySlot& slot) {
    const AirborneGrain& grain = airborne[static_cast<std::size_t>(slot.airborne)];
    btRigidBody& body = *slot.body;
    body.setLinearVelocity(grain.velocity);
    // Both placements, as Bullet leaves a body after its step.
    body.setCenterOfMassTransform(grain.placement);
    const btScalar deactivationTime = grain.deactivationTime;
    Leave(slot);
    bullet.Enter(slot);
    body.setDeactivationTime(deactivationTime);
}

void PhysicsWorld::GrainFlight::LandAll() {
    while (!airborne.empty()) {
        Land(*airborne.back().slot);
    }
}

void PhysicsWorld::GrainFlight::Resized(BodySlot& slot) {
    btVector3 low;
    btVector3 high;
    slot.body->getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    airborne[static_cast<std::size_t>(slot.airborne)].radius = high.x();
}

void PhysicsWorld::GrainFlight::Push(BodySlot& slot) {
    AirborneGrain& grain = airborne[static_cast<std::size_t>(slot.airborne)];
    const Transform& transform = *slot.transform;
    grain.placement = btTransform(ToBullet(transform.Rotation()), ToBullet(transform.Position()));
    grain.turned = !IsIdentity(grain.placement.getBasis());
    // Pushed, a body is woken: its count of slow time starts again.
    grain.deactivationTime = 0;
}

void PhysicsWorld::GrainFlight::WriteAirborne(const AirborneGrain& grain) {
    Transform& transform = *grain.slot->transform;
    const btTransform& placement = grain.placement;
    // Our own write: not news for the watch.
    std::vector<Transform*>* watch = transform.watch;
    transform.watch = nullptr;
    transform.SetPositionAndRotation(FromBullet(placement.getOrigin()),
                                     grain.turned ? FromBullet(placement.getRotation()) : Quaternion::identity());
    transform.watch = watch;
    transform.hasChanged = false;
    movedChildren = movedChildren || transform.ChildCount() > 0;
}

void PhysicsWorld::GrainFlight::Fly(float dt) {
    movedChildren = false;
    if (!bullet.owner.integrateFallingGrains || dt != airborneStep) {
        // Pull and damping are worked out for one step length.
        LandAll();
        airborneStep = dt;
        if (!bullet.owner.integrateFallingGrains) {
            takeOffCandidates.clear();
            return;
        }
    }
    if (airborne.empty() && takeOffCandidates.empty()) {
        return;
    }
    std::uint32_t layers = airborneLayers;
    for (const Ref<Rigidbody>& ref : takeOffCandidates) {
        if (const Rigidbody* rigidbody = ref.Get(); rigidbody != nullptr && rigidbody->slot != nullptr) {
            layers |= 1u << rigidbody->slot->layer;
        }
    }
    const btScalar pad = MoverPadding(dt, layers);

    // The airborne grains, a group at a time: those about to meet something land as they are.
    landing.clear();
    for (std::size_t first = 0; first < airborne.size(); first += groupSize) {
        const std::size_t end = std::min(first + groupSize, airborne.size());
        ahead.resize(end - first);
        btVector3 groupLow(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 groupHigh(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        std::uint32_t groupLayers = 0;
        for (std::size_t i = first; i < end; ++i) {
            const AirborneGrain& grain = airborne[i];
            AirborneGrain& next = ahead[i - first];
            next = grain;
            Advance(grain, dt, next.velocity, next.placement);
            btVector3 low;
            btVector3 high;
            StepBounds(grain.placement.getOrigin(), next.placement.getOrigin(), grain.radius + landingGap + pad, low,
                       high);
            groupLow.setMin(low);
            groupHigh.setMax(high);
            groupLayers |= 1u << grain.layer;
        }
        const bool groupClear = Clear(groupLow, groupHigh, groupLayers, nullptr);
        for (std::size_t i = first; i < end; ++i) {
            AirborneGrain& next = ahead[i - first];
            next.deactivationTime =
                Deactivation(next.deactivationTime, next.velocity, next.sleepSpeed2, next.spinCountsSlow, dt);
            bool clear = groupClear;
            if (!clear) {
                btVector3 low;
                btVector3 high;
                StepBounds(airborne[i].placement.getOrigin(), next.placement.getOrigin(),
                           next.radius + landingGap + pad, low, high);
                clear = Clear(low, high, 1u << next.layer, nullptr);
            }
            // One that would want to sleep goes back, for Bullet to put it to sleep.
            if (!clear || WantsSleep(next.deactivationTime)) {
                landing.push_back(next.slot);
                continue;
            }
            airborne[i] = next;
            WriteAirborne(next);
        }
    }
    for (BodySlot* slot : landing) {
        Land(*slot);
    }

    // Grains in Bullet's world with nothing near them take off, and take this step as airborne grains.
    std::vector<Ref<Rigidbody>> candidates;
    std::swap(candidates, takeOffCandidates);
    for (const Ref<Rigidbody>& ref : candidates) {
        Rigidbody* rigidbody = ref.Get();
        if (rigidbody == nullptr || rigidbody->slot == nullptr || !Airworthy(*rigidbody->slot)) {
            continue;
        }
        BodySlot& slot = *rigidbody->slot;
        AirborneGrain grain = MakeAirborne(slot, dt);
        AirborneGrain next = grain;
        Advance(grain, dt, next.velocity, next.placement);
        next.deactivationTime =
            Deactivation(next.deactivationTime, next.velocity, next.sleepSpeed2, next.spinCountsSlow, dt);
        btVector3 low;
        btVector3 high;
        StepBounds(grain.placement.getOrigin(), next.placement.getOrigin(), grain.radius + landingGap + pad, low, high);
        if (WantsSleep(next.deactivationTime) || !Clear(low, high, 1u << grain.layer, slot.body.get())) {
            continue;
        }
        TakeOff(slot, next);
        WriteAirborne(next);
    }
    std::swap(candidates, takeOffCandidates);
    takeOffCandidates.clear();
}

void PhysicsWorld::GrainFlight::RayTest(const btVector3& from, const btVector3& to,
                                        BulletWorld::RayCallback& callback) {
    if (airborne.empty()) {
        return;
    }
    const btVector3 along = to - from;
    const btScalar length2 = along.length2();
    for (const AirborneGrain& grain : airborne) {
        btRigidBody* body = grain.slot->body.get();
        // The ray's nearest point to the grain's centre, first: most grains are nowhere near it.
        const btVector3& centre = grain.placement.getOrigin();
        const btScalar t = length2 > 0 ? btClamped((centre - from).dot(along) / length2, btScalar(0), btScalar(1)) : 0;
        if ((from + along * t - centre).length2() > grain.radius * grain.radius || !callback.Wants(body)) {
            continue;
        }
        const btTransform rayFrom(btQuaternion::getIdentity(), from);
        const btTransform rayTo(btQuaternion::getIdentity(), to);
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, body, body->getCollisionShape(), grain.placement, callback);
    }
}

} // namespace powder
