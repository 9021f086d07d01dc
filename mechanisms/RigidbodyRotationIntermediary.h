#pragma once

#include "engine/physics/Rigidbody.h"
#include "mechanisms/RotationIntermediary.h"

namespace powder {

/// Turns a rigid body by writing its rotation directly.
class RigidbodyRotationIntermediary : public RotationIntermediary {
public:
    /// When empty, the body on the same object, found at first use.
    Ref<Rigidbody> rb;

    void Fields(FieldVisitor& v) override { v("rb", rb); }

    Quaternion Rotation() override;
    void SetRotation(const Quaternion& value) override;

    /// Its body set.
    void CheckData(ProblemSink& problems) override;

private:
    Rigidbody* Body();
};

} // namespace powder
