#pragma once

#include "engine/render/Renderer.h"

namespace powder {

/// Draws the mesh of the MeshFilter on the same object with its material.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
};

} // namespace powder
