// Grains at rest, parked outside Bullet's world. Private to the physics module.
//
// A grain (a body whose one collider is a sphere) that has slept through a whole step leaves Bullet's world:
// Bullet spends time on every body and pair it holds, asleep or not. Its touching pairs are kept here as they
// were, so that they go on reporting stays and neither end nor begin again; its bounds go into a tree of our
// own. It returns, awake, when something could disturb it: a body moving or a static or kinematic one moved into
// its bounds, what lies beneath it moving or going, a write to its transform or layer, a force, a velocity or a
// wake-up. Its pairs are then suspended like those of a rebuilt body: touching again after the next step they
// go on as stays, otherwise they end.
//
// It owns the parked bodies' tree and their kept pairs; a slot's `parked`, `parkedLeaf` and `parkedPairs` are
// its alone to write. The bodies ask it to bring a body back (`Unpark`, `UnparkIn`, `UnparkAround`) or to let it
// go (`Remove`); the step hands it the sleepers (`Candidate`) and the comparison asks for its stays.
#pragma once

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powder {

class PhysicsWorld::GrainParking {
public:
    GrainParking(BulletWorld& bullet, Contacts& contacts);
    GrainParking(const GrainParking&) = delete;
    GrainParking& operator=(const GrainParking&) = delete;

    std::size_t Count() const { return parkedCount; }
    /// The parked bodies' bounds; a leaf's data is its `BodySlot`.
    const btDbvt& Tree() const { return parkedTree; }

    /// A body asleep through the step just taken: parked by `ParkSleepers` if it may be.
    void Candidate(Rigidbody& rigidbody) {
        if (bullet.owner.parkRestingGrains) {
            parkCandidates.emplace_back(&rigidbody);
        }
    }
    /// Parks the candidates that are still asleep, once the step's news is out.
    void ParkSleepers();

    /// Back into Bullet's world, awake, with the parked bodies it touched.
    void Unpark(BodySlot& first);
    /// Parked bodies whose bounds meet `low`-`high` and that may touch `object` go back into Bullet's world.
    /// With `nearShapeOnly`, only those that lie near `object`'s shape where it is now.
    void UnparkIn(const btVector3& low, const btVector3& high, const btCollisionObject& object,
                  bool nearShapeOnly = false);
    /// Parked bodies near `object` where it stands now go back into Bullet's world.
    void UnparkAround(const btCollisionObject& object);
    /// Awake bodies about to move into parked ones' bounds bring them back first.
    void UnparkNearMovers(float dt);

    /// Takes a parked body out of the world, for good or for a rebuild (`keepPairs`: its pairs are suspended,
    /// else dropped without a word). What rests on it comes back; so do the parked bodies it touched, as in
    /// Bullet's islands.
    void Remove(BodySlot& slot, bool keepPairs);
    /// Takes `slot` out of the parked bodies, not yet back in Bullet's world, as `DropPairs` says.
    void LeaveParked(BodySlot& slot, bool keepPairs, std::vector<BodySlot*>* others);
    /// Lets go of the parked pairs of `slot`: suspended when `keep`, else dropped without a word. Parked bodies
    /// on the other side are noted in `others`.
    void DropPairs(SharedSlot& slot, bool keep, std::vector<BodySlot*>* others);

    /// Counts the parked pairs as touching, and hands the contacts the stays of those that someone hears.
    void ReportStays();

    /// The ray meets parked bodies as it meets those in Bullet's world.
    void RayTest(const btVector3& from, const btVector3& to, BulletWorld::RayCallback& callback);

private:
    struct ParkedPair : Contacts::KeptPair {
        SharedSlot* ownerA = nullptr;
        SharedSlot* ownerB = nullptr;
        /// Position in `listeningParked`, or -1 when nobody hears the pair.
        std::int32_t listenIndex = -1;
        /// Positions in the two sides' lists of parked pairs, so that a pair leaves them in constant time.
        std::uint32_t placeInA = 0;
        std::uint32_t placeInB = 0;
        bool live = false;
    };

    /// The slot that holds `collider`'s collision object: its body's for a solid part.
    static SharedSlot* OwnerOf(Collider* collider);

    bool Parkable(const BodySlot& slot) const;
    void Park(BodySlot& slot);
    /// Keeps a pair that Bullet let go of while its body was being parked.
    void Keep(const Contacts::KeptPair& kept);
    void FreePair(std::uint32_t id);
    /// Each side's list of its parked pairs; the only places that change one. `Link` gives the pair's place in
    /// the list, which `Unlink` takes back by moving the last pair into it.
    std::uint32_t Link(SharedSlot& owner, std::uint32_t id);
    void Unlink(SharedSlot& owner, std::uint32_t place);

    BulletWorld& bullet;
    Contacts& contacts;
    std::vector<ParkedPair> parkedPairs;
    std::vector<std::uint32_t> freeParkedPairs;
    std::size_t parkedPairCount = 0;
    /// The parked pairs that someone hears, made again when listeners change.
    std::vector<std::uint32_t> listeningParked;
    btDbvt parkedTree;
    std::size_t parkedCount = 0;
    int parkedPerLayer[Physics::layerCount] = {};
    std::vector<Ref<Rigidbody>> parkCandidates;
    std::vector<BodySlot*> reached;
    std::vector<btRigidBody*> movers;
};

} // namespace powder
