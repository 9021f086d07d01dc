#pragma once

#include "engine/physics/Rigidbody.h"
#include "mechanisms/MovementIntermediary.h"

namespace powder {

/// Moves a rigid body by writing its position directly, not through a physics-driven move.
class RigidbodyMovementIntermediary : public MovementIntermediary {
public:
    /// When empty, the body on the same object, found at first use.
    Ref<Rigidbody> rb;

    void Fields(FieldVisitor& v) override { v("rb", rb); }

    Vector3 Position() override;
    void SetPosition(const Vector3& value) override;

    /// Its body set.
    void CheckData(ProblemSink& problems) override;

private:
    Rigidbody* Body();
};

} // namespace powder
