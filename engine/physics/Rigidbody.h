#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace powder {

class PhysicsWorld;

namespace internal {
struct BodySlot;
}

/// Puts its object under physics: a dynamic body is moved by gravity, forces and contacts, and each step writes
/// its placement back to the transform; a kinematic body is moved only by its transform or by direct writes,
/// and pushes dynamic bodies aside. Its shape is made of the colliders on the same object.
class Rigidbody final : public Behaviour {
public:
    enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

    ~Rigidbody() override;

    float Mass() const { return mass; }
    void SetMass(float value);
    /// Linear drag: the speed decays as exp(-drag * t).
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value);
    /// Mass-normalised kinetic energy below which the body may fall asleep; 0 keeps it awake.
    float SleepThreshold() const { return sleepThreshold; }
    void SetSleepThreshold(float value);

    /// The body's world position; writing moves the body and its transform at once (no swept move).
    Vector3 Position() const;
    void SetPosition(const Vector3& value);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& value);
    /// Linear velocity in world units per second.
    Vector3 Velocity() const;
    void SetVelocity(const Vector3& value);
    /// Angular velocity in radians per second, around world axes.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& value);
    /// Applies at the centre of mass: a force or acceleration over the next step, an impulse or velocity change
    /// at once. Ignored by kinematic bodies.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Its velocities and whether it sleeps: where physics takes it next.
    void VisitState(StateVisitor& state) const override;

private:
    friend class PhysicsWorld;

    /// Passes a changed setting to the body, when there is one.
    void SettingsChanged();

    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    float sleepThreshold = 0.005f;
    PhysicsWorld* world = nullptr;
    internal::BodySlot* slot = nullptr;
};

} // namespace powder
