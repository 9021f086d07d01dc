#pragma once

#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <limits>

namespace powder {

class PhysicsSettings;
class PhysicsWorld;

/// The running engine's 3D physics: gravity, which layers collide with which, and ray casts. State lives in the
/// world of the running scene of the engine alive now, so each engine starts from the defaults.
class Physics {
public:
    Physics() = delete;

    /// Whether a query counts trigger volumes: as `QueriesHitTriggers()` says, never, or always.
    enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

    static constexpr int layerCount = 32;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int AllLayers = ~0;
    /// Every layer but `IgnoreRaycastLayer`.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    /// The running engine's physics world (made on first use).
    static PhysicsWorld& World();

    /// World gravity in units per second squared; (0, -9.81, 0) until changed.
    static Vector3 Gravity();
    static void SetGravity(const Vector3& value);

    /// Stops (or, with `ignore` false, restores) contacts between layers `a` and `b`; all pairs collide by default.
    /// Pairs already touching end as if they had separated.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    /// Whether queries count trigger volumes when they do not say; true until changed.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// The nearest collider on a layer of `layerMask` that the ray from `origin` along `direction` meets within
    /// `maxDistance`. A ray that starts inside a shape does not hit that shape.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Brings bodies up to date with transforms moved since the last step; queries do this by themselves.
    static void SyncTransforms();

    /// Takes gravity, the trigger default and the ignored layer pairs from a settings asset.
    static void Apply(const PhysicsSettings& settings);
};

} // namespace powder
