// Grains in free fall, moved by the world itself. Private to the physics module.
//
// A grain that has nothing it may touch anywhere near leaves Bullet's world and falls by our own hand: a flat
// list of positions and velocities, moved each step by the same arithmetic as Bullet's (drag, then gravity's
// impulse, then the move), with no broadphase proxy, no island and no solver body. Before each step, a grain
// whose path over the step comes within reach of anything it may touch (a collider, a trigger, a body, a parked
// grain; a moving body counts with the way it may travel) goes back into Bullet's world as it stands, and Bullet
// takes that step itself. Bullet makes contact points only within its breaking threshold, so no contact, no
// trigger overlap and no begin or end is missed or made: the pair comparison hears the same news as if Bullet
// had moved the grain all along. A grain takes off when it is built, or after a step in which Bullet found
// nothing near it; a spinning grain, one with a force on it, and grains whose layer collides with its own or
// with another airborne layer stay Bullet's. Any write to a grain (its transform, layer, velocity, forces,
// sleep, settings) brings it back first.
//
// It owns the airborne grains' list; a slot's `airborne` is its alone to write. The bodies hand it candidates
// (`Candidate`) and bring grains back (`Land`, `Leave`); it reads the parked grains' bounds, never changes them.
#pragma once

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace powder {

class PhysicsWorld::GrainFlight {
public:
    GrainFlight(BulletWorld& bullet, const GrainParking& parking);
    GrainFlight(const GrainFlight&) = delete;
    GrainFlight& operator=(const GrainFlight&) = delete;

    std::size_t Count() const { return airborne.size(); }
    bool Empty() const { return airborne.empty(); }

    /// A grain in Bullet's world that may be able to fall by our hand from the coming step.
    void Candidate(Rigidbody& rigidbody) {
        if (bullet.owner.integrateFallingGrains) {
            takeOffCandidates.emplace_back(&rigidbody);
        }
    }
    /// Before Bullet's step: grains about to meet something land, the rest take their step, and free grains
    /// in Bullet's world take off.
    void Fly(float dt);
    /// Whether writing airborne grains back in the last `Fly` moved children of theirs.
    bool MovedChildren() const { return movedChildren; }

    /// Back into Bullet's world as it stands, awake.
    void Land(BodySlot& slot);
    void LandAll();
    /// Takes `slot` out of the airborne grains, not yet back in Bullet's world.
    void Leave(BodySlot& slot);
    /// Moves an airborne grain to its transform at once; it keeps its velocity.
    void Push(BodySlot& slot);
    /// An airborne grain's sphere changed size.
    void Resized(BodySlot& slot);

    /// Where the body is now: its airborne placement, or Bullet's.
    const btTransform& PlacementOf(const BodySlot& slot) const {
        return slot.airborne >= 0 ? airborne[static_cast<std::size_t>(slot.airborne)].placement
                                  : slot.body->getWorldTransform();
    }
    /// An airborne grain's velocity.
    const btVector3& VelocityOf(const BodySlot& slot) const {
        return airborne[static_cast<std::size_t>(slot.airborne)].velocity;
    }

    /// The ray meets airborne grains as it meets those in Bullet's world.
    void RayTest(const btVector3& from, const btVector3& to, BulletWorld::RayCallback& callback);

private:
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

    /// Writes an airborne grain's placement to its transform.
    void WriteAirborne(const AirborneGrain& grain);

    BulletWorld& bullet;
    const GrainParking& parking;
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
    bool movedChildren = false;
};

} // namespace powder
