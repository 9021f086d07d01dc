#pragma once

#include "engine/render/Material.h"

namespace powder {

/// Setters for one component of a material's main texture offset or scale; the other component stays.
class MaterialUtils {
public:
    MaterialUtils() = delete;

    static void SetTextureOffsetX(Material& material, float x) { material.mainTextureOffset.x = x; }
    static void SetTextureOffsetY(Material& material, float y) { material.mainTextureOffset.y = y; }
    static void SetTextureScaleX(Material& material, float x) { material.mainTextureScale.x = x; }
    static void SetTextureScaleY(Material& material, float y) { material.mainTextureScale.y = y; }
};

} // namespace powder
