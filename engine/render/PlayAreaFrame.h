#pragma once

#include "engine/math/Rect.h"

#include <vector>

namespace powder {

class Camera;
class Scene;
class SceneRenderer;
class ScreenIcon;

/// What the renderer draws over the world before the interface: the frame that covers everything the first
/// camera shows beyond the play area (`RenderSettings::playArea`), with a soft shade along its inner edge as
/// if the field lay sunk in it, then the scene's screen icons in sorting order.
class PlayAreaFrame {
public:
    /// Where the play area shows on a target of `width` by `height` pixels through `camera` (pixels from the
    /// lower left); empty when there is none or it does not show.
    static Rect OnScreen(const Camera& camera, int width, int height);

    void Draw(SceneRenderer& renderer, Scene& scene, const Camera* camera);

private:
    std::vector<const ScreenIcon*> icons;
};

} // namespace powder
