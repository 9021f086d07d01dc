#pragma once

#include "engine/core/Event.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A surface that destroys, at the end of the frame, every object whose contact with it begins: grains, debris,
/// anything with a body.
class Water : public Behaviour {
public:
    /// Raised with the object's position each time the water takes one, before it goes: for sound and effects.
    Event<Vector3> Quenched;

    void OnCollisionEnter(const Collision& contact) override;
};

} // namespace powder
