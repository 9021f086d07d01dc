#include "engine/render/ModelRenderer.h"

#include "engine/render/Drawables.h"

namespace powder {

std::size_t ModelRenderer::Add(std::shared_ptr<const Mesh> mesh, Color color, Vector3 position, Vector3 scale) {
    Part& part = parts.emplace_back();
    part.mesh = std::move(mesh);
    part.material->color = color;
    part.position = position;
    part.scale = scale;
    return parts.size() - 1;
}

void ModelRenderer::OnEnable() {
    Drawables::Enlist(*this, &Drawables::models, true);
}

void ModelRenderer::OnDisable() {
    Drawables::Enlist(*this, &Drawables::models, false);
}

} // namespace powder
