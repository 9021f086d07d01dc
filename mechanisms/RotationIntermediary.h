#pragma once

#include "engine/math/Quaternion.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// What a rotating object writes its body's turn through: a transform or a rigid body.
class RotationIntermediary : public Behaviour {
public:
    /// World rotation.
    virtual Quaternion Rotation() = 0;
    virtual void SetRotation(const Quaternion& value) = 0;
};

} // namespace powder
