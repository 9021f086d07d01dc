/*
 * Forwards rotation reads and writes to the object's own transform and keeps no copy that could go
 * stale.
 */
#pragma once

#include "mechanisms/RotationIntermediary.h"

namespace powder {

/// Turns its own transform.
class TransformRotationIntermediary : public RotationIntermediary {
public:
    Quaternion Rotation() override { return GetTransform().Rotation(); }
    void SetRotation(const Quaternion& value) override { GetTransform().SetRotation(value); }
};

} // namespace powder
