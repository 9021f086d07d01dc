#pragma once

#include "engine/physics/Collision.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A surface that destroys, at the end of the frame, every object whose contact with it begins: grains, debris,
/// anything with a body.
class Water : public Behaviour {
public:
    void OnCollisionEnter(const Collision& contact) override;
};

} // namespace powder
