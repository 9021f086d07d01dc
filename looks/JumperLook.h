#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

#include <cstddef>

namespace powder {

/// The look of a rocket jumper's rocket, on the rocket's object: a small orange rocket with dark fins, aimed
/// from its start to its end while it waits and along its flight while it flies. The jumper flies it straight;
/// the look lifts it on an arc (highest half way) so that its jump reads as one, trailing sparks and smoke
/// from its nozzle while it moves.
class JumperLook : public Behaviour {
public:
    /// How high the arc rises half way, per unit of the jump's length.
    static constexpr float arcPerLength = 0.35f;

    void Awake() override;
    void LateUpdate() override;

    /// How high the look lifts the rocket over where it is now.
    float Lift() const { return lift; }
    /// The trail's particles; null before it wakes.
    const ParticleSystem* Trail() const { return trail.Get(); }

private:
    float lift = 0.0f;
    Vector3 last;
    bool seen = false;
    std::size_t rocket = 0;
    Ref<ParticleSystem> trail;
};

} // namespace powder
