#pragma once

#include "engine/scene/Behaviour.h"

namespace powder {

/// Names the object that a `RotateObject` spins.
class TransformReference : public Behaviour {
public:
    Ref<Transform> transform;

    void Fields(FieldVisitor& v) override { v("transform", transform); }
    /// Its transform set.
    void CheckData(ProblemSink& problems) override;
};

} // namespace powder
