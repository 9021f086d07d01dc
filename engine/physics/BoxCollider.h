#pragma once

#include "engine/physics/Collider.h"

namespace powder {

/// A box, `size` along the object's local axes (scaled by the transform), centred on `Center()`.
class BoxCollider final : public Collider {
public:
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value);

    void Fields(FieldVisitor& v) override;
    /// The box on the checked ground.
    void CheckData(ProblemSink& problems) override;

private:
    Vector3 size = Vector3::one();
};

} // namespace powder
