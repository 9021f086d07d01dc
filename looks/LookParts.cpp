#include "looks/LookParts.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/scene/SceneObject.h"

namespace powder {

ModelRenderer& LookParts::ModelOf(SceneObject& object) {
    if (ModelRenderer* model = object.GetComponent<ModelRenderer>()) {
        return *model;
    }
    return *object.AddComponent<ModelRenderer>();
}

std::size_t LookParts::Add(ModelRenderer& model, std::shared_ptr<const Mesh> mesh, Color color, Vector3 position,
                           Vector3 scale, const std::string& texture, Vector2 tiles) {
    const std::size_t index = model.Add(std::move(mesh), color, position, scale);
    Material& material = *model[index].material;
    material.mainTexture = texture;
    material.mainTextureScale = tiles;
    return index;
}

std::size_t LookParts::AddUnlit(ModelRenderer& model, std::shared_ptr<const Mesh> mesh, Color color, Vector3 position,
                                Vector3 scale) {
    const std::size_t index = model.Add(std::move(mesh), color, position, scale);
    model[index].material->shader = "Unlit";
    model[index].castsShadow = false;
    return index;
}

Gradient LookParts::GradientOf(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    Gradient g;
    g.SetKeys(std::move(colors), std::move(alphas));
    return g;
}

double LookParts::Now(const SceneObject& object) {
    const SceneHost* host = object.GetScene().Host();
    return host != nullptr ? host->Now() : 0.0;
}

} // namespace powder
