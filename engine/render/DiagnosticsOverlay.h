#pragma once

#include "engine/render/SceneRenderer.h"

namespace powder {

/// The renderer's `overlay` lines over everything at the top left, on a dark band, at a fixed share of the
/// target's height so that they read on any target. Drawn with the renderer's flat drawing calls, after every
/// other pass; nothing without a text rasteriser or lines.
class DiagnosticsOverlay final : public RenderPass {
public:
    void Draw(SceneRenderer& renderer, Scene& scene) override;
};

} // namespace powder
