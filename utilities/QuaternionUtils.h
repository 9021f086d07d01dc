#pragma once

#include "engine/math/Quaternion.h"

namespace powder {

/// Random rotations.
class QuaternionUtils {
public:
    /// The rotation with Euler angles (r1, r2, r3) x 180 degrees, r1 to r3 three draws of the engine's generator
    /// in that order. Not uniform over rotations.
    static Quaternion Random();
};

} // namespace powder
