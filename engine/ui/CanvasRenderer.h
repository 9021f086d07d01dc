#pragma once

#include "engine/render/SceneRenderer.h"

namespace powder {

class Canvas;
class Text;
class Transform;

/// Draws the scene's canvases over the world: images and text labels in hierarchy order, later ones over
/// earlier ones, placed as `UiLayout` says. Added to a scene renderer as one of its passes.
class CanvasRenderer final : public RenderPass {
public:
    void Draw(SceneRenderer& renderer, Scene& scene) override;

private:
    void DrawTree(SceneRenderer& renderer, const Transform& node, const Canvas& canvas);
    void DrawText(SceneRenderer& renderer, const Text& label, const Canvas& canvas);
};

} // namespace powder
