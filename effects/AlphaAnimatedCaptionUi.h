#pragma once

#include "effects/Renderable.h"
#include "engine/ui/Text.h"

namespace powder {

/// Animates a user-interface text label's colour; switches the label off at alpha 0 and on again when it was the one to
/// switch it off.
class AlphaAnimatedCaptionUi final : public Renderable {
public:
    Ref<Text> textMesh;

    /// The adapted component (see `Renderable::Fetch`); null when there is none.
    Text* Target() { return Fetch(textMesh, true); }

    Color GetColor() override;
    void SetColor(const Color& value) override;

    void Fields(FieldVisitor& v) override {
        Renderable::Fields(v);
        v("textMesh", textMesh);
    }
};

} // namespace powder
