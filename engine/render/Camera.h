#pragma once

#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Behaviour.h"

#include <functional>

namespace powder {

class Scene;

/// A view of the scene from its SceneObject: it looks along the transform's forward with the transform's up as
/// its up. Orthographic by default. Viewport coordinates run from (0, 0) at the lower left to (1, 1) at the upper
/// right, with z the distance in front of the camera along its forward; screen coordinates are in pixels.
class Camera : public Behaviour {
public:
    bool orthographic = true;
    /// Half the height of the orthographic view, in world units.
    float orthographicSize = 5.0f;
    /// Vertical field of view of the perspective view, in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Cameras render in increasing depth.
    float depth = 0.0f;
    Color backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    /// The target's size in pixels; a portrait phone screen unless the window says otherwise.
    int pixelWidth = 1080;
    int pixelHeight = 1920;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Width over height: the one set by SetAspect, else the pixel size's.
    float Aspect() const;
    void SetAspect(float value) { aspect = value; }
    /// Back to following the pixel size.
    void ResetAspect() { aspect = 0.0f; }

    Vector3 WorldToViewportPoint(Vector3 position) const;
    /// `viewport.z` is the distance in front of the camera.
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
    /// The ray from the near plane through the viewport point: along the forward when orthographic, away from
    /// the camera's position otherwise.
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

    /// Runs the pre-render hooks of the behaviours on this camera's object, then `draw`, then their post-render
    /// hooks. A behaviour that becomes inactive or is destroyed in between gets no post-render hook.
    void Render(const std::function<void(Camera&)>& draw = {});

    /// The first active and enabled camera tagged "MainCamera" in the running scene, in hierarchy order; null
    /// when there is none.
    static Camera* Main();

    /// The default view of a level: a root "Main Camera", tagged "MainCamera", `height` above the origin and
    /// looking straight down with world +Z at the top of the view.
    static Camera& CreateTopDown(Scene& scene, float height = 10.0f);

private:
    /// 0 or less: follow the pixel size.
    float aspect = 0.0f;
};

} // namespace powder
