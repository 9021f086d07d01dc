#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace powder {

class PhysicsWorld;
class Rigidbody;

namespace internal {
struct ColliderSlot;
}

/// Base of the 3D collision shapes. A collider moves with the `Rigidbody` on its own object; without one it is
/// static, and follows its transform when that (or a parent) moves. A trigger collider reports overlaps and
/// never blocks anything. Changes take effect at the next physics step or query.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    /// The shape's centre in the object's local space.
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);
    /// Friction coefficient; a contact uses the mean of both sides' values.
    float Friction() const { return friction; }
    void SetFriction(float value);
    /// Restitution from 0 (no bounce) to 1; a contact uses the mean of both sides' values.
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);

    /// The enabled body this collider moves with; null for a static collider.
    Rigidbody* AttachedRigidbody() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    /// Asks the world to rebuild this collider's shape before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger = false;
    Vector3 center;
    float friction = 0.6f;
    float bounciness = 0;
    /// The world's record of this collider while it takes part in the simulation.
    PhysicsWorld* world = nullptr;
    internal::ColliderSlot* slot = nullptr;
};

} // namespace powder
