#pragma once

#include "effects/Renderable.h"
#include "engine/render/SpriteRenderer.h"

namespace powder {

/// Animates a sprite renderer's tint colour.
class AlphaAnimatedSprite final : public Renderable {
public:
    Ref<SpriteRenderer> spriteRenderer;

    /// The adapted component (see `Renderable::Fetch`); null when there is none.
    SpriteRenderer* Target() { return Fetch(spriteRenderer, false); }

    Color GetColor() override;
    void SetColor(const Color& value) override;

    void Fields(FieldVisitor& v) override {
        Renderable::Fields(v);
        v("spriteRenderer", spriteRenderer);
    }
};

} // namespace powder
