#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>

namespace powder {

class GrainStore;

/// Draws the mesh of the MeshFilter on the same object with its material. While enabled on an active object it
/// is listed with its scene's drawables (`Drawables`): among the grains when its material's shader is "Grain",
/// among the meshes otherwise.
class MeshRenderer final : public Renderer {
public:
    MeshRenderer() = default;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Drawables;
    friend class GrainStore;

    void Touch() override;

    enum class Listed : std::uint8_t { No, AsMesh, AsGrain };
    Listed listed = Listed::No;
    /// Where it is listed: its index among the meshes or the grains' slot.
    std::int32_t listIndex = -1;
    GrainStore* grains = nullptr;
};

} // namespace powder
