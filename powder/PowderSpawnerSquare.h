#pragma once

#include "engine/math/Vector2.h"
#include "powder/PowderSpawner.h"

namespace powder {

/// A rectangle of powder centred on the spawner, turned about the vertical by `rotateAngle` alone (the
/// spawner's own rotation plays no part).
class PowderSpawnerSquare : public PowderSpawner {
public:
    /// Extent: x along the turned X axis, y along the turned Z axis.
    Vector2 size;
    /// Degrees about the vertical; a positive angle turns +X towards -Z.
    float rotateAngle = 0;

    void Fields(FieldVisitor& v) override {
        // It sizes the sampling of the patch: each side at most the width of the bundled field.
        v("size", size, {0, 10});
        v("rotateAngle", rotateAngle);
    }
    std::vector<Vector3> GeneratePoints(float spacing = 0.01f) override;
    /// Its rectangle on the field.
    void CheckData(ProblemSink& problems) override;
};

} // namespace powder
