#pragma once

#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/ModelRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace powder {

class SceneObject;

/// Small helpers the looks share: the model renderer a look draws with on an object, parts added to it with the
/// usual settings, and the game time looks animate by.
struct LookParts {
    /// The object's model renderer, added on first use.
    static ModelRenderer& ModelOf(SceneObject& object);
    /// Adds a part and gives back its index: `texture` tiled `tiles` times across the part.
    static std::size_t Add(ModelRenderer& model, std::shared_ptr<const Mesh> mesh, Color color, Vector3 position,
                           Vector3 scale = Vector3::one(), const std::string& texture = std::string(),
                           Vector2 tiles = Vector2(1.0f, 1.0f));
    /// The same drawn in its own colour whatever the light, casting no shadow (glows, marks, rings).
    static std::size_t AddUnlit(ModelRenderer& model, std::shared_ptr<const Mesh> mesh, Color color, Vector3 position,
                                Vector3 scale = Vector3::one());
    /// A gradient from its keys.
    static Gradient GradientOf(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    /// Game time of the object's scene, in seconds.
    static double Now(const SceneObject& object);
};

} // namespace powder
