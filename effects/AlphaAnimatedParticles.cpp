/*
 * Reads and writes one alpha through the gradient of a particle system's colour over lifetime;
 * without a system, reads give clear and writes do nothing.
 */
#include "effects/AlphaAnimatedParticles.h"

#include <vector>

namespace powder {

Color AlphaAnimatedParticles::GetColor() {
    const ParticleSystem* system = ParticleEffect();
    if (system == nullptr) {
        return Color::clear();
    }
    const ParticleSystem::MinMaxGradient& setting = system->colorOverLifetime.color;
    const std::vector<GradientAlphaKey>& keys = setting.gradient.alphaKeys();
    // Gradients of fewer than two alpha keys have no second key: read what such a gradient shows.
    const float alpha = keys.size() >= 2 ? keys[1].alpha : keys.empty() ? 1.0f : keys[0].alpha;
    Color color = setting.color;
    color.a = alpha;
    return color;
}

void AlphaAnimatedParticles::SetColor(const Color& value) {
    ParticleSystem* system = ParticleEffect();
    if (system == nullptr) {
        return;
    }
    // Works on a copy, which takes effect only when it is assigned back at the end.
    Gradient gradient = system->colorOverLifetime.color.gradient;
    std::vector<GradientAlphaKey> keys = gradient.alphaKeys();
    // With four keys, indices 1 and 2 change; with two or fewer, none does. Adding to i avoids
    // subtracting from an unsigned size of 0.
    for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
        keys[i].alpha = value.a;
    }
    gradient.SetKeys(gradient.colorKeys(), std::move(keys));
    gradient.mode = Gradient::Mode::Blend;
    system->colorOverLifetime.color.gradient = gradient;
}

} // namespace powder
