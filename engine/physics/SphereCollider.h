#pragma once

#include "engine/physics/Collider.h"

namespace powder {

/// A sphere centred on `Center()`; its radius scales with the largest component of the transform's scale.
class SphereCollider final : public Collider {
public:
    float Radius() const { return radius; }
    void SetRadius(float value);

    void Fields(FieldVisitor& v) override;
    /// The sphere on the checked ground.
    void CheckData(ProblemSink& problems) override;

private:
    float radius = 0.5f;
};

} // namespace powder
