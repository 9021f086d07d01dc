#pragma once

#include "effects/Renderable.h"
#include "engine/render/MeshRenderer.h"

namespace powder {

/// Animates the "_Color" of a mesh renderer's own material; switches the renderer off at alpha 0 and on at any
/// positive alpha, whoever switched it off.
class AlphaAnimatedMesh final : public Renderable {
public:
    Ref<MeshRenderer> meshRenderer;

    /// The adapted renderer (see `Renderable::Fetch`); null when there is none.
    MeshRenderer* Target() { return Fetch(meshRenderer, true); }

    Color GetColor() override;
    void SetColor(const Color& value) override;

    void Fields(FieldVisitor& v) override {
        Renderable::Fields(v);
        v("meshRenderer", meshRenderer);
    }
};

} // namespace powder
