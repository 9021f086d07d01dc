#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <cassert>

namespace powder {

PhysicsWorld& Physics::World() {
    // The static queries act on the running scene of the engine whose work runs on this thread.
    SceneHost* host = SceneHost::Active();
    assert(host != nullptr && "physics used with no engine active");
    PhysicsWorld* world = host->GetScene().Service<PhysicsWorld>();
    assert(world != nullptr && "the running scene offers no physics world");
    return *world;
}

Vector3 Physics::Gravity() {
    return World().Gravity();
}

void Physics::SetGravity(const Vector3& value) {
    World().SetGravity(value);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    World().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return World().GetIgnoreLayerCollision(a, b);
}

bool Physics::QueriesHitTriggers() {
    return World().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool value) {
    World().queriesHitTriggers = value;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The world's ray cast needs somewhere to write its hit; callers of this overload want just
    // the yes or no.
    RaycastHit ignored;
    return World().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

void Physics::SyncTransforms() {
    World().SyncTransforms();
}

void Physics::Apply(const PhysicsSettings& settings) {
    World().Apply(settings);
}

} // namespace powder
