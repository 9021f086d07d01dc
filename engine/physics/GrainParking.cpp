#include "engine/physics/GrainParking.h"

#include <algorithm>
#include <cmath>

namespace powder {

PhysicsWorld::GrainParking::GrainParking(BulletWorld& bullet, Contacts& contacts)
    : bullet(bullet), contacts(contacts) {}

SharedSlot* PhysicsWorld::GrainParking::OwnerOf(Collider* collider) {
    ColliderSlot* slot = collider->slot;
    if (slot->body != nullptr && !collider->IsTrigger()) {
        return slot->body;
    }
    return slot;
}

bool PhysicsWorld::GrainParking::Parkable(const BodySlot& slot) const {
    return bullet.owner.parkRestingGrains && slot.sphereGrain;
}

void PhysicsWorld::GrainParking::Keep(const Contacts::KeptPair& kept) {
    std::uint32_t id;
    if (!freeParkedPairs.empty()) {
        id = freeParkedPairs.back();
        freeParkedPairs.pop_back();
    } else {
        id = static_cast<std::uint32_t>(parkedPairs.size());
        parkedPairs.emplace_back();
    }
    ParkedPair& pair = parkedPairs[id];
    static_cast<Contacts::KeptPair&>(pair) = kept;
    pair.ownerA = OwnerOf(pair.record.a);
    pair.ownerB = OwnerOf(pair.record.b);
    pair.live = true;
    pair.placeInA = Link(*pair.ownerA, id);
    pair.placeInB = Link(*pair.ownerB, id);
    ++parkedPairCount;
    Contacts::NoteListeners(pair.record);
    pair.listenIndex = -1;
    if (pair.record.listenA || pair.record.listenB) {
        pair.listenIndex = static_cast<std::int32_t>(listeningParked.size());
        listeningParked.push_back(id);
    }
}

std::uint32_t PhysicsWorld::GrainParking::Link(SharedSlot& owner, std::uint32_t id) {
    owner.parkedPairs.push_back(id);
    return static_cast<std::uint32_t>(owner.parkedPairs.size() - 1);
}

// The ground under a heap of parked grains lists every one of them: no search.
void PhysicsWorld::GrainParking::Unlink(SharedSlot& owner, std::uint32_t place) {
    const std::uint32_t moved = owner.parkedPairs.back();
    owner.parkedPairs[place] = moved;
    owner.parkedPairs.pop_back();
    if (place < owner.parkedPairs.size()) {
        ParkedPair& other = parkedPairs[moved];
        (other.ownerA == &owner ? other.placeInA : other.placeInB) = place;
    }
}

void PhysicsWorld::GrainParking::FreePair(std::uint32_t id) {
    ParkedPair& pair = parkedPairs[id];
    Unlink(*pair.ownerA, pair.placeInA);
    Unlink(*pair.ownerB, pair.placeInB);
    if (pair.listenIndex >= 0) {
        const auto index = static_cast<std::size_t>(pair.listenIndex);
        listeningParked[index] = listeningParked.back();
        parkedPairs[listeningParked[index]].listenIndex = static_cast<std::int32_t>(index);
        listeningParked.pop_back();
        pair.listenIndex = -1;
    }
    pair.live = false;
    pair.record = Contacts::PairRecord{};
    freeParkedPairs.push_back(id);
    --parkedPairCount;
}

void PhysicsWorld::GrainParking::DropPairs(SharedSlot& slot, bool keep, std::vector<BodySlot*>* others) {
    while (!slot.parkedPairs.empty()) {
        const std::uint32_t id = slot.parkedPairs.back();
        ParkedPair& pair = parkedPairs[id];
        SharedSlot* other = pair.ownerA == &slot ? pair.ownerB : pair.ownerA;
        if (others != nullptr && other->isBody && static_cast<BodySlot*>(other)->parked) {
            others->push_back(static_cast<BodySlot*>(other));
        }
        if (keep) {
            contacts.Suspend(pair.record);
        }
        FreePair(id);
    }
}

void PhysicsWorld::GrainParking::Park(BodySlot& slot) {
    btRigidBody& body = *slot.body;
    const btBroadphaseProxy& proxy = *body.getBroadphaseHandle();
    slot.parkedLeaf = parkedTree.insert(btDbvtVolume::FromMM(proxy.m_aabbMin, proxy.m_aabbMax), &slot);
    {
        const Contacts::PartingScope keeping(contacts, Contacts::Parting::Kept);
        bullet.world.removeRigidBody(&body);
    }
    for (const Contacts::KeptPair& kept : contacts.Kept()) {
        Keep(kept);
    }
    contacts.Kept().clear();
    slot.parked = true;
    ++parkedCount;
    ++parkedPerLayer[slot.layer];
    bullet.Watch(*slot.transform);
}

void PhysicsWorld::GrainParking::LeaveParked(BodySlot& slot, bool keepPairs, std::vector<BodySlot*>* others) {
    parkedTree.remove(slot.parkedLeaf);
    slot.parkedLeaf = nullptr;
    slot.parked = false;
    --parkedCount;
    --parkedPerLayer[slot.layer];
    bullet.Unwatch(*slot.transform);
    DropPairs(slot, keepPairs, others);
}

void PhysicsWorld::GrainParking::Remove(BodySlot& slot, bool keepPairs) {
    const btDbvtVolume bounds = slot.parkedLeaf->volume;
    std::vector<BodySlot*> others;
    LeaveParked(slot, keepPairs, &others);
    UnparkIn(bounds.Mins(), bounds.Maxs(), *slot.body);
    for (BodySlot* other : others) {
        Unpark(*other);
    }
}

void PhysicsWorld::GrainParking::Unpark(BodySlot& first) {
    std::vector<BodySlot*> pending{&first};
    while (!pending.empty()) {
        BodySlot& slot = *pending.back();
        pending.pop_back();
        if (!slot.parked) {
            continue;
        }
        LeaveParked(slot, true, &pending);
        bullet.Enter(slot);
    }
}

namespace {

/// A parked grain comes back when it lies within Bullet's breaking threshold (0.02 at the most) of a moved
/// shape, with room to spare.
constexpr btScalar unparkGap = btScalar(0.05);

/// Whether `grain` lies near enough to `object` to touch it: within reach of its box, for a box (bounds of a
/// turned box reach far beyond it: a spinning bar's cover a whole disc), anywhere in its bounds otherwise.
bool NearShape(const btCollisionObject& object, const btRigidBody& grain) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape == nullptr || shape->getShapeType() != BOX_SHAPE_PROXYTYPE ||
        grain.getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        return true;
    }
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btVector3 local = object.getWorldTransform().invXform(grain.getWorldTransform().getOrigin());
    // Per axis, how far the grain's centre lies beyond the box, or 0 within it. With half extents
    // (1, 0.1, 1), radius 0.05 and a local centre (1.06, 0.15, 0), this is (0.06, 0.05, 0):
    // squared length 0.0061 against a reach of 0.1 squared, 0.01, so it counts as near.
    const btVector3 outside(std::max(std::fabs(local.x()) - half.x(), btScalar(0)),
                            std::max(std::fabs(local.y()) - half.y(), btScalar(0)),
                            std::max(std::fabs(local.z()) - half.z(), btScalar(0)));
    const btScalar reach = static_cast<const btSphereShape*>(grain.getCollisionShape())->getRadius() + unparkGap;
    return outside.length2() <= reach * reach;
}

} // namespace

void PhysicsWorld::GrainParking::UnparkIn(const btVector3& low, const btVector3& high, const btCollisionObject& object,
                                          bool nearShapeOnly) {
    if (parkedCount == 0) {
        return;
    }
    struct Finder final : btDbvt::ICollide {
        std::vector<BodySlot*>& found;
        explicit Finder(std::vector<BodySlot*>& found) : found(found) {}
        void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<BodySlot*>(leaf->data)); }
    };
    reached.clear();
    Finder finder(reached);
    parkedTree.collideTV(parkedTree.m_root, btDbvtVolume::FromMM(low, high), finder);
    for (BodySlot* slot : reached) {
        if (slot->parked && slot->body.get() != &object && bullet.MayTouch(&object, slot->body.get()) &&
            (!nearShapeOnly || NearShape(object, *slot->body))) {
            Unpark(*slot);
        }
    }
}

void PhysicsWorld::GrainParking::UnparkAround(const btCollisionObject& object) {
    if (parkedCount == 0 || object.getBroadphaseHandle() == nullptr) {
        return;
    }
    const btBroadphaseProxy& proxy = *object.getBroadphaseHandle();
    UnparkIn(proxy.m_aabbMin, proxy.m_aabbMax, object, true);
}

void PhysicsWorld::GrainParking::UnparkNearMovers(float dt) {
    if (parkedCount == 0) {
        return;
    }
    // The layers that may touch some parked body.
    std::uint32_t reach = 0;
    for (int layer = 0; layer < Physics::layerCount; ++layer) {
        if (parkedPerLayer[layer] > 0) {
            reach |= bullet.CollisionMask(layer);
        }
    }
    movers.clear();
    btAlignedObjectArray<btRigidBody*>& inWorld = bullet.world.getNonStaticRigidBodies();
    for (int i = 0; i < inWorld.size(); ++i) {
        btRigidBody* body = inWorld[i];
        if (!body->isActive() || body->isStaticOrKinematicObject() ||
            ((reach >> static_cast<const BodySlot*>(body->getUserPointer())->layer) & 1u) == 0) {
            continue;
        }
        movers.push_back(body);
    }
    for (btRigidBody* body : movers) {
        const btBroadphaseProxy* proxy = body->getBroadphaseHandle();
        if (proxy == nullptr) {
            continue;
        }
        const btVector3 travel = body->getLinearVelocity() * dt;
        btVector3 low = proxy->m_aabbMin;
        btVector3 high = proxy->m_aabbMax;
        low.setMin(proxy->m_aabbMin + travel);
        high.setMax(proxy->m_aabbMax + travel);
        UnparkIn(low, high, *body);
    }
}

void PhysicsWorld::GrainParking::ParkSleepers() {
    for (const Ref<Rigidbody>& ref : parkCandidates) {
        Rigidbody* rigidbody = ref.Get();
        if (rigidbody == nullptr || rigidbody->slot == nullptr) {
            continue;
        }
        BodySlot& slot = *rigidbody->slot;
        if (slot.inWorld && !slot.parked && !slot.dirty && slot.body->getBroadphaseHandle() != nullptr &&
            slot.body->getActivationState() == ISLAND_SLEEPING && Parkable(slot)) {
            Park(slot);
        }
    }
    parkCandidates.clear();
}

void PhysicsWorld::GrainParking::ReportStays() {
    contacts.AddTouching(parkedPairCount);
    if (parkedPairCount == 0) {
        return;
    }
    if (contacts.ListenersChanged()) {
        listeningParked.clear();
        for (std::uint32_t id = 0; id < parkedPairs.size(); ++id) {
            ParkedPair& pair = parkedPairs[id];
            pair.listenIndex = -1;
            if (pair.live) {
                Contacts::NoteListeners(pair.record);
                if (pair.record.listenA || pair.record.listenB) {
                    pair.listenIndex = static_cast<std::int32_t>(listeningParked.size());
                    listeningParked.push_back(id);
                }
            }
        }
    }
    for (const std::uint32_t id : listeningParked) {
        const ParkedPair& pair = parkedPairs[id];
        contacts.AddStay(pair.record, pair.points, pair.pointCount);
    }
}

void PhysicsWorld::GrainParking::RayTest(const btVector3& from, const btVector3& to,
                                         BulletWorld::RayCallback& callback) {
    if (parkedTree.m_root == nullptr) {
        return;
    }
    struct Tester final : btDbvt::ICollide {
        btTransform from;
        btTransform to;
        BulletWorld::RayCallback& callback;
        Tester(const btVector3& a, const btVector3& b, BulletWorld::RayCallback& callback)
            : from(btQuaternion::getIdentity(), a), to(btQuaternion::getIdentity(), b), callback(callback) {}
        void Process(const btDbvtNode* leaf) override {
            btRigidBody* body = static_cast<BodySlot*>(leaf->data)->body.get();
            if (callback.Wants(body)) {
                btCollisionWorld::rayTestSingle(from, to, body, body->getCollisionShape(), body->getWorldTransform(),
                                                callback);
            }
        }
    };
    Tester tester(from, to, callback);
    btDbvt::rayTest(parkedTree.m_root, from, to, tester);
}

} // namespace powder
