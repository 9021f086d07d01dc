#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/scene/StateVisitor.h"

namespace powder {

Rigidbody::~Rigidbody() {
    if (world != nullptr) {
        world->Remove(*this);
    }
}

void Rigidbody::SetMass(float value) {
    mass = value;
    SettingsChanged();
}

void Rigidbody::SetDrag(float value) {
    drag = value;
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = value;
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    SettingsChanged();
}

// Setting the current value again returns early, so the world is told only of a real switch. It
// gets true here, where the other setters pass false through SettingsChanged().
void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic == value) {
        return;
    }
    isKinematic = value;
    if (world != nullptr) {
        world->SettingsChanged(*this, true);
    }
}

void Rigidbody::SetSleepThreshold(float value) {
    sleepThreshold = value;
    SettingsChanged();
}

void Rigidbody::SettingsChanged() {
    if (world != nullptr) {
        world->SettingsChanged(*this, false);
    }
}

Vector3 Rigidbody::Position() const {
    return world != nullptr ? world->GetPosition(*this) : GetTransform().Position();
}

// Teleport takes pointers so that one part of the placement can be left out: null here stands for
// the rotation, and SetRotation passes null for the position.
void Rigidbody::SetPosition(const Vector3& value) {
    if (world != nullptr) {
        world->Teleport(*this, &value, nullptr);
    } else {
        GetTransform().SetPosition(value);
    }
}

Quaternion Rigidbody::Rotation() const {
    return world != nullptr ? world->GetRotation(*this) : GetTransform().Rotation();
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (world != nullptr) {
        world->Teleport(*this, nullptr, &value);
    } else {
        GetTransform().SetRotation(value);
    }
}

Vector3 Rigidbody::Velocity() const {
    return world != nullptr ? world->GetVelocity(*this, false) : Vector3::zero();
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (world != nullptr) {
        world->SetVelocity(*this, value, false);
    }
}

Vector3 Rigidbody::AngularVelocity() const {
    return world != nullptr ? world->GetVelocity(*this, true) : Vector3::zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (world != nullptr) {
        world->SetVelocity(*this, value, true);
    }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (world != nullptr) {
        world->AddForce(*this, force, mode);
    }
}

void Rigidbody::VisitState(StateVisitor& state) const {
    for (const Vector3& v : {Velocity(), AngularVelocity()}) {
        state.Number(v.x);
        state.Number(v.y);
        state.Number(v.z);
    }
    state.Flag(IsSleeping());
}

bool Rigidbody::IsSleeping() const {
    return world != nullptr && world->IsSleeping(*this);
}

void Rigidbody::Sleep() {
    if (world != nullptr) {
        world->SetSleeping(*this, true);
    }
}

void Rigidbody::WakeUp() {
    if (world != nullptr) {
        world->SetSleeping(*this, false);
    }
}

void Rigidbody::Fields(FieldVisitor& v) {
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
    v("sleepThreshold", sleepThreshold);
}

// The local `world` hides the member of that name, which this method neither reads nor writes. A
// scene without a PhysicsWorld service leaves the body unregistered.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = GetSceneObject().GetScene().Service<PhysicsWorld>()) {
        world->Add(*this);
    }
}

void Rigidbody::OnDisable() {
    if (world != nullptr) {
        world->Remove(*this);
    }
}

} // namespace powder
