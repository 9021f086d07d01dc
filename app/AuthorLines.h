#pragma once

#include "engine/scene/SceneHost.h"

namespace powder {

class Engine;

/// What a level author wants to see drawn over the scene: every live component's own shapes (the powder field's
/// bounds, the triggers' reaches, the wiring between mechanisms, see `Component::DrawDebug`) and the outlines of
/// the colliders, as the engine's debug lines for the frame. The window's overlay (`play --debug`, F3), `render
/// --debug` and the editor draw the same.
class AuthorLines final : public EngineSystem {
public:
    explicit AuthorLines(Engine& engine) : engine(engine) {}

    /// Draws the lines now, for the frame being drawn.
    static void Draw(Engine& engine);

    /// At the render point, before a renderer added after it draws the frame: the lines when `on`.
    void Render() override {
        if (on) {
            Draw(engine);
        }
    }
    bool on = false;

private:
    Engine& engine;
};

} // namespace powder
