/*
 * Refits each of a scene's cameras to a target size. Apply records a camera's size, angle and
 * aspect under its instance identifier on first sight, then computes the fitted values from that
 * record through the two static functions, so repeated calls do not build on one another.
 */
#include "engine/render/CameraFit.h"

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace powder {

float CameraFit::OrthographicSize(float authoredSize, float authoredAspect, float aspect) {
    if (aspect <= 0.0f || authoredAspect <= 0.0f) {
        return authoredSize;
    }
    // Narrower than authored: the authored width decides, so the height grows.
    return std::max(authoredSize, authoredSize * authoredAspect / aspect);
}

float CameraFit::FieldOfView(float authoredFieldOfView, float authoredAspect, float aspect) {
    if (aspect <= 0.0f || authoredAspect <= 0.0f) {
        return authoredFieldOfView;
    }
    // The visible extent grows with the tangent, not the angle: 60 degrees authored at aspect 1
    // becomes about 98 at aspect 0.5, not 120.
    const float halfTangent = std::tan(authoredFieldOfView * 0.5f * Mathf::Deg2Rad);
    const float fitted = std::max(halfTangent, halfTangent * authoredAspect / aspect);
    return std::min(2.0f * std::atan(fitted) * Mathf::Rad2Deg, 179.0f);
}

void CameraFit::Apply(Scene& scene, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    for (Camera* camera : scene.FindObjectsOfType<Camera>(true)) {
        // try_emplace leaves an existing record alone, so values fitted by an earlier call never
        // replace the authored ones.
        auto [it, added] = authored.try_emplace(
            camera->GetInstanceID(), Authored{camera->orthographicSize, camera->fieldOfView, camera->Aspect()});
        const Authored& a = it->second;
        camera->orthographicSize = OrthographicSize(a.orthographicSize, a.aspect, aspect);
        camera->fieldOfView = FieldOfView(a.fieldOfView, a.aspect, aspect);
        camera->pixelWidth = width;
        camera->pixelHeight = height;
    }
}

} // namespace powder
