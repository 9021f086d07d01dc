#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDefinition.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneHost.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace powder {

class Collider;
class PhysicsSettings;
class Scene;

/// One engine's rigid-body world on Bullet. Each fixed step it brings bodies up to date with moved transforms,
/// runs one simulation step, writes dynamic bodies back to their transforms, and compares the pairs touching
/// now with those touching after the previous step to call the contact and trigger hooks of both objects'
/// enabled behaviours. A pair touches while its contact manifold holds any point; a contact is reported when at
/// least one side has a body. A collider removed while it touches sends no end callback. A pair that a rebuild
/// drops (a shape, scale, layer or body change) and that touches again after the next step goes on as a stay.
class PhysicsWorld final : public EngineSystem {
public:
    /// A world for the colliders of `follows` (the engine's running scene), whose placement and listener stamps
    /// tell it when nothing has moved; a world made on its own follows none.
    explicit PhysicsWorld(const PhysicsDefinition& definition = {}, const Scene* follows = nullptr);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    Vector3 Gravity() const { return gravity; }
    void SetGravity(const Vector3& value);
    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Whether layers `a` and `b` may touch.
    bool LayersCollide(int a, int b) const;
    bool queriesHitTriggers = true;
    /// Whether grains (bodies whose one collider is a sphere) that slept through a step leave Bullet's world
    /// until something could disturb them; their contacts go on as they were. Off, they stay Bullet's bodies.
    bool parkRestingGrains = true;
    /// Whether grains in free fall with nothing they may touch near them leave Bullet's world and fall by the
    /// world's own integration until they come near something; their contacts are the same either way. Off,
    /// they fall as Bullet's bodies.
    bool integrateFallingGrains = true;
    /// Takes gravity, the trigger default, the layer matrix and the grain paths from `definition`.
    void Apply(const PhysicsDefinition& definition);
    void Apply(const PhysicsSettings& settings);

    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                 Physics::QueryTriggerInteraction triggers);
    /// Pushes transforms moved since the last step (and changed shapes) to the bodies.
    void SyncTransforms();

    /// Where the last step's time went, in seconds: ours (sync, write-back, comparison, callbacks) and Bullet's.
    struct StepProfile {
        double syncSeconds = 0;
        double simulateSeconds = 0;
        double writeBackSeconds = 0;
        double compareSeconds = 0;
        double callbackSeconds = 0;
        std::size_t pairs = 0;
        std::size_t touching = 0;
        std::size_t callbacks = 0;

        double OwnSeconds() const { return syncSeconds + writeBackSeconds + compareSeconds + callbackSeconds; }
        double TotalSeconds() const { return OwnSeconds() + simulateSeconds; }
    };
    const StepProfile& LastStep() const { return profile; }
    std::size_t BodyCount() const;
    std::size_t SleepingBodyCount() const;
    /// Grains at rest kept out of Bullet's world (see `parkRestingGrains`).
    std::size_t ParkedBodyCount() const;
    /// Grains in free fall moved by the world itself (see `integrateFallingGrains`).
    std::size_t AirborneBodyCount() const;
    /// Pairs the broadphase holds now (each may or may not touch).
    std::size_t BroadphasePairCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    // The parts the world is made of, each in a private header of its own (PhysicsWorld.cpp tells how they meet).
    class BulletWorld;
    class Contacts;
    class GrainParking;
    class GrainFlight;
    class Bodies;
    struct Impl;

    // Called by the components.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void ShapeChanged(Collider& collider);
    Rigidbody* AttachedBody(const Collider& collider) const;
    void MaterialChanged(Collider& collider);
    /// A change of the kinematic flag rebuilds the body; other settings apply at once.
    void SettingsChanged(Rigidbody& body, bool kinematicChanged);
    Vector3 GetPosition(const Rigidbody& body) const;
    Quaternion GetRotation(const Rigidbody& body) const;
    void Teleport(Rigidbody& body, const Vector3* position, const Quaternion* rotation);
    Vector3 GetVelocity(const Rigidbody& body, bool angular) const;
    void SetVelocity(Rigidbody& body, const Vector3& value, bool angular);
    void AddForce(Rigidbody& body, const Vector3& force, Rigidbody::ForceMode mode);
    bool IsSleeping(const Rigidbody& body) const;
    void SetSleeping(Rigidbody& body, bool sleeping);

    Vector3 gravity{0, -9.81f, 0};
    /// Bit b of collisionMasks[a]: layers a and b touch.
    std::uint32_t collisionMasks[Physics::layerCount];
    StepProfile profile;
    std::unique_ptr<Impl> impl;
};

} // namespace powder
