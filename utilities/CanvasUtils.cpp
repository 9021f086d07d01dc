/*
 * Maps world positions to canvas units; the transform and component overloads reduce their
 * argument to a world position and share one calculation.
 */
#include "utilities/CanvasUtils.h"

#include "utilities/ArgumentException.h"
#include "utilities/CameraUtils.h"

namespace powder {

Vector2 CanvasUtils::CanvasSize(const Canvas& canvas) {
    const Vector3 scale = canvas.LocalScale();
    return {canvas.rect.width * scale.x, canvas.rect.height * scale.y};
}

Vector2 CanvasUtils::PositionInCanvas(Vector3 position, const Canvas& canvas) {
    // Tested before the camera lookup, so a wrong canvas throws even when there is no main camera.
    if (canvas.renderMode != Canvas::RenderMode::ScreenSpaceOverlay) {
        throw ArgumentException("Canvas must be Overlay.");
    }
    const Camera* camera = CameraUtils::MainCamera();
    if (camera == nullptr) {
        return Vector2::zero();
    }
    const Vector3 viewport = camera->WorldToViewportPoint(position);
    // Viewport (0.5, 0.25) on an 800 by 600 canvas gives (400, 150). Nothing is clamped, so
    // off-screen positions fall outside the canvas.
    return Vector2::Scale(CanvasSize(canvas), {viewport.x, viewport.y});
}

Vector2 CanvasUtils::PositionInCanvas(const Transform& transform, const Canvas& canvas) {
    return PositionInCanvas(transform.Position(), canvas);
}

Vector2 CanvasUtils::PositionInCanvas(const Component& component, const Canvas& canvas) {
    return PositionInCanvas(component.GetTransform().Position(), canvas);
}

} // namespace powder
