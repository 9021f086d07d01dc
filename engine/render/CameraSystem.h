#pragma once

#include "engine/scene/SceneHost.h"

#include <functional>

namespace powder {

class Camera;

/// Renders the running scene's cameras at the render point of every frame: each active and enabled camera, in
/// increasing depth (hierarchy order among equals), runs its pre-render hooks, `draw` and its post-render hooks.
/// Whatever draws the scene (a window, an image writer) adds one to the engine; a headless run needs none.
class CameraSystem final : public EngineSystem {
public:
    explicit CameraSystem(std::function<void(Camera&)> draw = {}) : draw(std::move(draw)) {}

    void Render() override;

    /// Called for each camera between its hooks; may be empty.
    std::function<void(Camera&)> draw;
};

} // namespace powder
