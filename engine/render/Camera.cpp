#include "engine/render/Camera.h"

#include "engine/math/Quaternion.h"
#include "engine/render/Drawables.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <cmath>
#include <vector>

namespace powder {

void Camera::OnEnable() {
    Drawables::Enlist(*this, &Drawables::cameras, true);
}

void Camera::OnDisable() {
    Drawables::Enlist(*this, &Drawables::cameras, false);
}

void Camera::Fields(FieldVisitor& v) {
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("depth", depth);
    v("backgroundColor", backgroundColor);
    // Both sizes are divisors in ScreenToViewportPoint, so they must stay above zero.
    v("pixelWidth", pixelWidth, {1, 16384});
    v("pixelHeight", pixelHeight, {1, 16384});
    v("aspect", aspect);
}

float Camera::Aspect() const {
    if (aspect > 0.0f) {
        return aspect;
    }
    // The default 1080 by 1920 gives 0.5625; a zero height falls back to a square view.
    return pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
}

namespace {

/// Half the height of the view at distance `depth` in front of the camera.
float HalfHeight(const Camera& camera, float depth) {
    if (camera.orthographic) {
        return camera.orthographicSize;
    }
    // Half the field of view spans centre to edge: 60 degrees at depth 10 gives tan(30°) * 10,
    // about 5.77.
    return std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) * depth;
}

} // namespace

// With orthographic size 5 and aspect 0.5625 the half width is 2.8125, so a point 2.8125 to the
// right maps to x = 1. In perspective the half sizes scale with local z: it must not be zero, and
// a negative one, behind the camera, mirrors x and y.
Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    const Transform& t = GetTransform();
    // Scale plays no part in a camera's view.
    const Vector3 local = t.Rotation().Inverse() * (position - t.Position());
    const float halfHeight = HalfHeight(*this, local.z);
    const float halfWidth = halfHeight * Aspect();
    return {local.x / (2.0f * halfWidth) + 0.5f, local.y / (2.0f * halfHeight) + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    const float halfHeight = HalfHeight(*this, viewport.z);
    const float halfWidth = halfHeight * Aspect();
    const Vector3 local((viewport.x - 0.5f) * 2.0f * halfWidth, (viewport.y - 0.5f) * 2.0f * halfHeight, viewport.z);
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    const Vector3 viewport = WorldToViewportPoint(position);
    return {viewport.x * static_cast<float>(pixelWidth), viewport.y * static_cast<float>(pixelHeight), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth), screen.y / static_cast<float>(pixelHeight), screen.z};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) {
        return Ray(origin, GetTransform().Forward());
    }
    // The origin lies on the near plane, so its offset from the camera gives the direction; this
    // needs a nonzero near distance.
    return Ray(origin, origin - GetTransform().Position());
}

void Camera::Render(const std::function<void(Camera&)>& draw) {
    // Hooks may add, remove or destroy behaviours: walk a list taken before the first one runs.
    std::vector<Ref<Behaviour>> listeners;
    for (const auto& component : GetSceneObject().Components()) {
        if (auto* b = dynamic_cast<Behaviour*>(component.get())) {
            listeners.emplace_back(b);
        }
    }
    // Checked again before each hook, since an earlier hook or the draw may have disabled or
    // destroyed a listener.
    auto live = [](const Ref<Behaviour>& ref) {
        Behaviour* b = ref.Get();
        return b != nullptr && b->IsActiveAndEnabled() && !b->IsDestroying() ? b : nullptr;
    };
    for (const Ref<Behaviour>& ref : listeners) {
        if (Behaviour* b = live(ref)) {
            b->OnPreRender();
        }
    }
    // The default `draw` is empty, and calling an empty std::function throws.
    if (draw) {
        draw(*this);
    }
    // Uses the same list, so a behaviour added during the pre-render hooks or the draw gets no
    // post-render hook in this call.
    for (const Ref<Behaviour>& ref : listeners) {
        if (Behaviour* b = live(ref)) {
            b->OnPostRender();
        }
    }
}

Camera* Camera::Main() {
    SceneHost* host = SceneHost::Active();
    if (host == nullptr) {
        return nullptr;
    }
    for (Camera* camera : host->GetScene().FindObjectsOfType<Camera>()) {
        if (camera->GetSceneObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

// The camera keeps its orthographic default, so `height` moves the clip range and not the visible
// area: at 10, the planes at 0.3 and 1000 cover y from 9.7 down to -990.
Camera& Camera::CreateTopDown(Scene& scene, float height) {
    SceneObject& object = scene.CreateObject("Main Camera");
    object.SetTag("MainCamera");
    // Pitching forward by 90 degrees turns the view onto -Y and its up onto +Z.
    object.GetTransform().SetPositionAndRotation({0.0f, height, 0.0f}, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    return *object.AddComponent<Camera>();
}

} // namespace powder
