#pragma once

#include "effects/Renderable.h"
#include "engine/render/TextMesh.h"

namespace powder {

/// Animates a world-space text label's colour.
class AlphaAnimatedCaption final : public Renderable {
public:
    Ref<TextMesh> textMesh;

    /// The adapted component (see `Renderable::Fetch`); null when there is none.
    TextMesh* Target() { return Fetch(textMesh, false); }

    Color GetColor() override;
    void SetColor(const Color& value) override;

    void Fields(FieldVisitor& v) override {
        Renderable::Fields(v);
        v("textMesh", textMesh);
    }
};

} // namespace powder
