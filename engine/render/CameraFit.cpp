#include "engine/render/CameraFit.h"

#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawables.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
    const Rect area = RenderSettings::playArea.In(scene.Context());
    // The scene's own list of enabled cameras rather than a search of a scene that may hold a hundred thousand
    // grains; a camera switched on later is fitted from the next call.
    std::vector<Camera*> cameras;
    if (const Drawables* drawables = Drawables::Of(scene)) {
        for (Camera* camera : drawables->cameras.Items()) {
            if (camera != nullptr) {
                cameras.push_back(camera);
            }
        }
    } else {
        cameras = scene.FindObjectsOfType<Camera>(true);
    }
    for (Camera* camera : cameras) {
        auto [it, added] = authored.try_emplace(
            camera->GetInstanceID(), Authored{camera->orthographicSize, camera->fieldOfView, camera->Aspect()});
        const Authored& a = it->second;
        camera->pixelWidth = width;
        camera->pixelHeight = height;
        if (area.width > 0.0f && area.height > 0.0f) {
            FrameArea(*camera, area, aspect);
            continue;
        }
        camera->orthographicSize = OrthographicSize(a.orthographicSize, a.aspect, aspect);
        camera->fieldOfView = FieldOfView(a.fieldOfView, a.aspect, aspect);
    }
}

void CameraFit::FrameArea(Camera& camera, Rect area, float aspect) {
    // The area's corners as the camera sees them: across and up from its line of sight, and how far ahead.
    const Transform& t = camera.GetTransform();
    const Vector3 right = t.Right();
    const Vector3 up = t.Up();
    const Vector3 forward = t.Forward();
    float halfHeight = 0.0f;
    float halfTangent = 0.0f;
    for (const float x : {area.xMin(), area.xMax()}) {
        for (const float z : {area.yMin(), area.yMax()}) {
            const Vector3 offset = Vector3(x, 0.0f, z) - t.Position();
            const float across = std::abs(Vector3::Dot(offset, right));
            const float above = std::abs(Vector3::Dot(offset, up));
            const float ahead = std::max(Vector3::Dot(offset, forward), 1e-3f);
            const float needed = std::max(above, across / aspect);
            halfHeight = std::max(halfHeight, needed);
            halfTangent = std::max(halfTangent, needed / ahead);
        }
    }
    camera.orthographicSize = halfHeight;
    camera.fieldOfView = std::min(2.0f * std::atan(halfTangent) * Mathf::Rad2Deg, 179.0f);
}

} // namespace powder
