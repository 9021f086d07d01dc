#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace powder {

/// A patch of powder laid with the level: produces candidate ground points around its world position, which
/// the level hands to the powder field.
class PowderSpawner : public Behaviour {
public:
    /// Samples afresh on every call, points at least `spacing` apart; the points lie at the spawner's world
    /// height. The level asks at its field's `SamplingSpacing`, so the sampling costs what the field keeps.
    virtual std::vector<Vector3> GeneratePoints(float spacing = 0.01f) = 0;
    /// The points of `GeneratePoints` that lie on `field` (world X and Z). A patch may sample only the part on
    /// the field, so that its cost follows the grains it lays; by default it samples whole.
    virtual std::vector<Vector3> GeneratePointsOnField(float spacing, const Rect& field) {
        static_cast<void>(field);
        return GeneratePoints(spacing);
    }
};

} // namespace powder
