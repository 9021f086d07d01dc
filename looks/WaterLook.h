#pragma once

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Behaviour.h"

namespace powder {

struct Collision;

/// What water does to what falls in it, on the object of its `Water`: every grain or body it puts out goes up
/// in a small puff of steam where it touched, rising and fading.
class WaterLook : public Behaviour {
public:
    /// Steam particles a puff has.
    static constexpr int puff = 4;

    void Awake() override;
    void OnCollisionEnter(const Collision& contact) override;

    /// The steam's particles; null before it wakes.
    const ParticleSystem* Steam() const { return steam.Get(); }

private:
    Ref<ParticleSystem> steam;
};

} // namespace powder
