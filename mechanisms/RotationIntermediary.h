#pragma once

#include "engine/Behaviour.h"
#include "engine/Quaternion.h"

namespace powder {

/// What a rotating object writes its body's turn through: a transform or a rigid body.
class RotationIntermediary : public Behaviour {
public:
    /// World rotation.
    virtual Quaternion Rotation() = 0;
    virtual void SetRotation(const Quaternion& value) = 0;
};

} // namespace powder
