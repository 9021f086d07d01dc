// The physics world's bodies and colliders: their records, the shapes and collision objects built from the
// components, bringing them up to date with moved transforms before a step, and writing moved bodies back after
// it. Private to the physics module.
//
// It owns every slot and the lists of statics and of what must be rebuilt. A body is in one of three places:
// Bullet's world, the grain parking or the grain flight; it asks the other two to give a body back before it
// changes one, and hands them the candidates each step finds.
#pragma once

#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace powder {

class PhysicsWorld::Bodies {
public:
    /// The scene whose stamps say when nothing moved or no listener changed; none for a world made on its own.
    const Scene* scene = nullptr;

    Bodies(BulletWorld& bullet, Contacts& contacts, GrainParking& parking, GrainFlight& flight);
    /// Components leave before the world does; anything still here is let go without callbacks.
    ~Bodies();
    Bodies(const Bodies&) = delete;
    Bodies& operator=(const Bodies&) = delete;

    // --- The components, as they come and go ------------------------------------------------------------------

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& rigidbody);
    void Remove(Rigidbody& rigidbody);

    /// Rebuilt at the next sync.
    void MarkDirty(BodySlot& slot);
    void MarkDirty(ColliderSlot& slot);
    /// Pairs are chosen when they form: the objects of both layers enter again at the next sync.
    void LayersChanged(int a, int b);
    /// Every body takes the world's gravity again.
    void ApplyGravity();

    /// Mass, kinematic flag, drag, gravity switch and sleep threshold from the component.
    static void ApplySettings(BodySlot& slot);
    static void ApplyMaterial(btCollisionObject& object, const Collider& collider);

    // --- The step ---------------------------------------------------------------------------------------------

    /// Brings bodies and statics up to date with their transforms, and rebuilds what changed shape.
    void Sync();
    /// Moves the body to its transform at once; it keeps its velocity.
    void PushBody(BodySlot& slot);
    /// Writes moved bodies back to their transforms, and notes which bodies are awake and how fast they go:
    /// the state the next step starts from unless the game changes it (which `BulletWorld::Awoken` records).
    void WriteBack();

    std::size_t Count() const { return bodies.size(); }
    std::size_t SleepingCount() const;

private:
    static std::unique_ptr<btCollisionShape> BuildShape(const Collider& collider, const Vector3& scale);

    /// A static collider's world placement: its object's, shifted to the shape's centre.
    static btTransform ShapePlacement(const Transform& transform, const Collider& collider);

    /// Enters a collider with its own collision object: a static one, or a trigger riding on a body.
    void AddOwnObject(ColliderSlot& slot);

    /// Wakes the bodies whose bounds meet `object`'s and that may touch it: Bullet leaves sleeping bodies alone
    /// when what they rest on goes, or when something appears where they lie.
    void WakeAround(const btCollisionObject& object);

    /// Takes the object out of the world, wherever it is. For a `rebuild` its touching pairs are suspended:
    /// touching again after the next step, they go on.
    void RemoveFromWorld(ColliderSlot& slot, bool rebuild = false);
    void RemoveFromWorld(BodySlot& slot, bool rebuild = false);

    void AddToStatics(ColliderSlot& slot);
    void RemoveFromStatics(ColliderSlot& slot);

    /// Builds the body's shape from its colliders and (re)enters it into the world at its transform.
    void BuildBody(BodySlot& slot);

    /// Triggers that ride on a body take its placement, shifted to their centres.
    void PlaceTriggers(BodySlot& slot);

    void PushStatic(ColliderSlot& slot);

    /// Statics that have not moved since the last step go back to sleep.
    void SettleStatics();

    /// The body's object changed since the last sync: a new layer or scale rebuilds it, a new placement moves it
    /// there (an airborne grain goes on falling from there).
    void Follow(BodySlot& slot, Transform& transform);

    /// A grain takes a new scale in place: its sphere's radius, its inertia, the flight's note of its size.
    void Resize(BodySlot& slot, const Vector3& scale);

    /// Grains at rest that changed size this sync: back into Bullet's world, resized and moved.
    void WakeResized();

    /// Parked and airborne bodies whose transform or layer changed since the last sync.
    void SyncWatched();

    BulletWorld& bullet;
    Contacts& contacts;
    GrainParking& parking;
    GrainFlight& flight;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<ColliderSlot*> statics;
    std::vector<ColliderSlot*> awakeStatics;
    std::vector<Ref<Rigidbody>> dirtyBodies;
    std::vector<Ref<Collider>> dirtyStatics;
    std::vector<Transform*> changed;
    btManifoldArray manifolds;
    std::vector<Ref<Rigidbody>> wakingResized;
    std::uint64_t seenStamp = ~std::uint64_t{0};
    std::uint64_t PlacementStamp() const { return scene != nullptr ? scene->PlacementStamp() : 0; }
};

} // namespace powder
