#pragma once

#include "engine/Behaviour.h"
#include "engine/Vector3.h"

namespace powder {

/// What a moving object writes its body's place through: a transform or a rigid body.
class MovementIntermediary : public Behaviour {
public:
    /// World position.
    virtual Vector3 Position() = 0;
    virtual void SetPosition(const Vector3& value) = 0;
};

} // namespace powder
