#pragma once

#include "effects/Renderable.h"
#include "engine/ui/Image.h"

namespace powder {

/// Animates a user-interface image's colour; switches the image off at alpha 0 and on again when it was the one to
/// switch it off.
class AlphaAnimatedImage final : public Renderable {
public:
    Ref<Image> image;

    /// The adapted component (see `Renderable::Fetch`); null when there is none.
    Image* Target() { return Fetch(image, true); }

    Color GetColor() override;
    void SetColor(const Color& value) override;

    void Fields(FieldVisitor& v) override {
        Renderable::Fields(v);
        v("image", image);
    }
};

} // namespace powder
