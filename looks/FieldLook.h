#pragma once

#include "engine/scene/Behaviour.h"

namespace powder {

/// The look of the powder field, on the object of its `PowderController`: sandy ground with a little
/// variation, a wooden curb along its edge, and the render settings of the whole scene: the field as the play
/// area the cameras frame (curb included), the frame around it, shadows on the ground.
class FieldLook : public Behaviour {
public:
    /// The curb's width, in world units, outside the field's edge.
    static constexpr float curbWidth = 0.2f;

    void Awake() override;
};

} // namespace powder
