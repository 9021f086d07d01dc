/*
 * Gives physics a static front: the calls forward to the PhysicsWorld of the current engine, which
 * World() looks up anew each time. No state is kept here, so gravity, ignored layer pairs and
 * query settings belong to that world, and a current engine is needed before any call.
 */
#include "engine/Physics.h"

#include "engine/Engine.h"
#include "engine/PhysicsWorld.h"

namespace powder {

PhysicsWorld& Physics::World() {
    return Engine::Current().Physics();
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
    // Written straight to the world's field, so it applies to that world alone.
    World().queriesHitTriggers = value;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The world's raycast needs somewhere to put a hit, so this overload passes a scratch one and
    // keeps only the yes or no.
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
