#pragma once

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"

#include <vector>

namespace powder {

/// Stateless operations on particle systems: recolouring, reading live particles, capping the count, reaching
/// the material.
class ParticleSystemUtils {
public:
    ParticleSystemUtils() = delete;

    /// The start colour of `p` becomes the constant `color`.
    static void SetStartColor(ParticleSystem& p, const Color& color);
    /// Recolours the system entirely: its start colour, the start colour of every live particle, and, when colour
    /// over lifetime is enabled, that setting, which becomes `newColor` fading from opaque to transparent over the
    /// particles' life.
    static void SetColor(ParticleSystem& particleSystem, const Color& newColor);
    /// A copy of each live particle, in the system's order.
    static std::vector<ParticleSystem::Particle> GetParticles(const ParticleSystem& p);
    static void SetMaxParticlesCount(ParticleSystem& p, int count);
    /// The system's own material instance.
    static Material& GetMaterial(ParticleSystem& p);
};

} // namespace powder
