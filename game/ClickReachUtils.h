#pragma once

#include "engine/math/Vector3.h"

namespace powder {

/// Whether a click ignites the detonator.
class ClickReachUtils {
public:
    /// True when `click` lies strictly closer than `rangeToDetonate` to `detonator` on the ground: both taken
    /// with Y = 0, squared length against squared reach, so a click at exactly the reach does not ignite.
    static bool Reaches(Vector3 detonator, Vector3 click, float rangeToDetonate) {
        const Vector3 planar(detonator.x - click.x, 0.0f, detonator.z - click.z);
        return planar.sqrMagnitude() < rangeToDetonate * rangeToDetonate;
    }
};

} // namespace powder
