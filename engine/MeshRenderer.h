#pragma once

#include "engine/Renderer.h"

namespace powder {

/// Draws the mesh of the MeshFilter on the same object with its material.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;
};

} // namespace powder
