#pragma once

#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"

namespace powder {

/// The main camera, cached, and views through cameras.
class CameraUtils {
public:
    /// The cached camera; when there is none or it has been destroyed, the engine's main camera is fetched and
    /// cached. Null when the scene has no main camera.
    static Camera* MainCamera();
    /// Whether the viewport point of `pos` through MainCamera lies strictly inside (0, 1) on x and y, whatever
    /// its depth. False without a main camera.
    static bool IsInMainCameraViewport(Vector3 pos);
    /// A box centred on the camera's world position with half-extents (orthographic size x aspect, orthographic
    /// size, 0).
    static ::powder::Bounds Bounds(const Camera& camera);

private:
    static inline EngineLocal<Ref<Camera>> mainCamera;
};

} // namespace powder
