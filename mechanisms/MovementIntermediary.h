#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// What a moving object writes its body's place through: a transform or a rigid body.
class MovementIntermediary : public Behaviour {
public:
    /// World position.
    virtual Vector3 Position() = 0;
    virtual void SetPosition(const Vector3& value) = 0;
};

} // namespace powder
