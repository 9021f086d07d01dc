#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

#include <memory>
#include <vector>

namespace powder {

/// Draws a model built in code: several meshes, each with a material and a placement of its own relative to the
/// renderer's object, without an object per part, so that what a model looks like stays out of the scene's
/// hierarchy (and of everything that walks it). Parts follow the object's position and rotation, and its scale
/// too when `followScale` is set. A part may cast a shadow on the ground, flattened along the light.
class ModelRenderer final : public Behaviour {
public:
    struct Part {
        /// Never edited once given: it is uploaded once.
        std::shared_ptr<const Mesh> mesh;
        std::shared_ptr<Material> material = std::make_shared<Material>();
        Vector3 position;
        Quaternion rotation = Quaternion::identity();
        Vector3 scale = Vector3::one();
        bool visible = true;
        bool castsShadow = true;
    };

    std::vector<Part> parts;
    bool followScale = false;

    /// Adds a part and gives back its index.
    std::size_t Add(std::shared_ptr<const Mesh> mesh, Color color, Vector3 position = Vector3::zero(),
                    Vector3 scale = Vector3::one());
    Part& operator[](std::size_t index) { return parts[index]; }

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace powder
