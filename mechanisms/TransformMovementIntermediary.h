/*
 * Forwards position reads and writes to the object's own transform and keeps no copy that could go
 * stale.
 */
#pragma once

#include "mechanisms/MovementIntermediary.h"

namespace powder {

/// Moves its own transform.
class TransformMovementIntermediary : public MovementIntermediary {
public:
    Vector3 Position() override { return GetTransform().Position(); }
    void SetPosition(const Vector3& value) override { GetTransform().SetPosition(value); }
};

} // namespace powder
