/*
 * Fetches the main camera on demand for viewport tests, and turns an orthographic view into a flat
 * box.
 */
#include "utilities/CameraUtils.h"

namespace powder {

Camera* CameraUtils::MainCamera() {
    Ref<Camera>& cached = mainCamera.Get();
    if (!cached) {
        cached = Camera::Main();
    }
    return cached.Get();
}

bool CameraUtils::IsInMainCameraViewport(Vector3 pos) {
    const Camera* camera = MainCamera();
    if (camera == nullptr) {
        return false;
    }
    const Vector3 viewport = camera->WorldToViewportPoint(pos);
    return viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f;
}

Bounds CameraUtils::Bounds(const Camera& camera) {
    const float size = camera.orthographicSize;
    // Doubling turns half-extents into the full size: orthographic size 5 at aspect 2 gives 20 by
    // 10.
    return powder::Bounds(camera.GetTransform().Position(), Vector3(size * camera.Aspect(), size, 0.0f) * 2.0f);
}

} // namespace powder
