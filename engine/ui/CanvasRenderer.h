#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <utility>
#include <vector>

namespace powder {

class Button;
class Canvas;
class Text;
class Transform;

/// Draws the scene's canvases over the world: images and text labels in hierarchy order, later ones over
/// earlier ones, placed as `UiLayout` says. Added to a scene renderer as one of its passes.
class CanvasRenderer final : public RenderPass {
public:
    void Draw(SceneRenderer& renderer, Scene& scene) override;

    /// The interactable button whose drawn images or labels (its own or its descendants') covered `screen` in
    /// the last picture, the topmost when several did; null when none.
    Button* ButtonAt(Vector2 screen) const;

    /// Leaves `object` and everything below it out of the pictures (and so out of `ButtonAt`): for a front end
    /// that shows what they say in its own way. Objects that have gone are forgotten.
    void Hide(const SceneObject& object);
    void ShowAll() { hidden.clear(); }

private:
    void DrawTree(SceneRenderer& renderer, const Transform& node, const Canvas& canvas);
    void DrawText(SceneRenderer& renderer, const Text& label, const Canvas& canvas);

    /// What the last picture showed where, in drawing order.
    std::vector<std::pair<Ref<Component>, Rect>> drawn;
    std::vector<Ref<SceneObject>> hidden;
};

} // namespace powder
