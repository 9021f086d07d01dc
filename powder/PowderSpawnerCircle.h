#pragma once

#include "powder/PowderSpawner.h"

namespace powder {

/// A disc of powder centred on the spawner.
class PowderSpawnerCircle : public PowderSpawner {
public:
    /// Diameter of the disc, in world units.
    float range = 0;

    /// It sizes the sampling of the disc: at most the width of the bundled field.
    void Fields(FieldVisitor& v) override { v("range", range, {0, 10}); }
    std::vector<Vector3> GeneratePoints(float spacing = 0.01f) override;
    /// Samples only the part of the disc on the field: a disc wholly on it gives `GeneratePoints`' points.
    std::vector<Vector3> GeneratePointsOnField(float spacing, const Rect& field) override;
    /// Its disc on the field.
    void CheckData(ProblemSink& problems) override;
};

} // namespace powder
