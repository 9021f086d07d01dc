/*
 * Small helpers that write straight into a particle system's settings; SetColor is the one with
 * several steps, since new and already living particles take their colour from different places.
 */
#include "effects/ParticleSystemUtils.h"

#include "engine/math/Color32.h"

namespace powder {

void ParticleSystemUtils::SetStartColor(ParticleSystem& p, const Color& color) {
    p.main.startColor = color;
}

void ParticleSystemUtils::SetColor(ParticleSystem& particleSystem, const Color& newColor) {
    SetStartColor(particleSystem, newColor);

    // These are copies, so the recoloured list has to be handed back through SetParticles to take
    // effect.
    std::vector<ParticleSystem::Particle> particles = GetParticles(particleSystem);
    const Color32 startColor = Color32::FromColor(newColor);
    for (ParticleSystem::Particle& particle : particles) {
        particle.startColor = startColor;
    }
    particleSystem.SetParticles(particles, static_cast<int>(particles.size()));

    if (particleSystem.colorOverLifetime.enabled) {
        Gradient fade;
        // The single colour key holds `newColor` throughout, while alpha goes from 1 at position 0
        // to 0 at position 1.
        fade.SetKeys({{newColor, 0}}, {{1, 0}, {0, 1}});
        particleSystem.colorOverLifetime.color = ParticleSystem::MinMaxGradient(fade);
    }
}

std::vector<ParticleSystem::Particle> ParticleSystemUtils::GetParticles(const ParticleSystem& p) {
    std::vector<ParticleSystem::Particle> particles;
    p.GetParticles(particles);
    return particles;
}

void ParticleSystemUtils::SetMaxParticlesCount(ParticleSystem& p, int count) {
    p.main.maxParticles = count;
}

Material& ParticleSystemUtils::GetMaterial(ParticleSystem& p) {
    return p.renderer.material();
}

} // namespace powder
