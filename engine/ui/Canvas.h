#pragma once

#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// The root of a user interface. Overlay canvases cover the screen, their rectangle in screen pixels.
class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    friend constexpr EnumValues ValuesOf(RenderMode) { return {0, 2}; }

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The canvas's own rectangle, before its local scale.
    Rect rect{0.0f, 0.0f, 1080.0f, 1920.0f};
    /// The camera of a camera-space or world-space canvas.
    Ref<Camera> worldCamera;

    void Fields(FieldVisitor& v) override {
        v("renderMode", renderMode);
        v("rect", rect);
        v("worldCamera", worldCamera);
    }

    Vector3 LocalScale() const { return GetTransform().LocalScale(); }
};

} // namespace powder
