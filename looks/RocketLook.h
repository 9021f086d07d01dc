#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Transform.h"

#include <cstddef>

namespace powder {

/// The look of a goal rocket, on the object of its `Rocket`: a white rocket with a red nose and fins lying nose
/// to the top of the screen, with a soft ring round the reach its powder must come within. When it flies (its
/// animator lifts its "Body" child), it ignites with a flash and a puff, trails flame and smoke, rises (its
/// shadow falls behind), grows as it nears the camera and leaves the field towards the top of the screen.
class RocketLook : public Behaviour {
public:
    /// How far up the screen the rocket goes, and how much larger it shows, per unit its body has risen.
    static constexpr float travelPerRise = 1.25f;
    static constexpr float growthPerRise = 0.14f;
    /// How far it jumps off its pad the moment it ignites.
    static constexpr float liftOffKick = 0.07f;

    void Awake() override;
    void LateUpdate() override;

    /// How far its body has risen above where it rested: 0 until it flies.
    float Rise() const;

private:
    ParticleSystem& MakeSmoke();
    ParticleSystem& MakeFlame();

    Ref<Transform> body;
    float restY = 0.0f;
    bool flying = false;
    double flewAt = 0.0;
    std::size_t rocket = 0;
    std::size_t flame = 0;
    std::size_t reach = 0;
    std::size_t flash = 0;
    Ref<ParticleSystem> smoke;
    Ref<ParticleSystem> fire;
};

} // namespace powder
