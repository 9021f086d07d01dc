#pragma once

#include "effects/Renderable.h"
#include "engine/render/ParticleSystem.h"

namespace powder {

/// Animates the alpha of a particle system's colour over lifetime through the interior keys of its gradient;
/// the first and last alpha keys, and red, green and blue, stay as they are.
class AlphaAnimatedParticles final : public Renderable {
public:
    Ref<ParticleSystem> particleEffect;

    /// The adapted system (see `Renderable::Fetch`); null when there is none.
    ParticleSystem* ParticleEffect() { return Fetch(particleEffect, false); }
    ParticleSystem* Target() { return ParticleEffect(); }

    /// Red, green and blue of the colour over lifetime's constant colour; alpha of its gradient's second alpha
    /// key (of the only key when there is one, opaque when there is none).
    Color GetColor() override;
    /// Gives every alpha key but the first and the last the value's alpha and sets the gradient to blend.
    void SetColor(const Color& value) override;

    void Fields(FieldVisitor& v) override {
        Renderable::Fields(v);
        v("particleEffect", particleEffect);
    }
};

} // namespace powder
