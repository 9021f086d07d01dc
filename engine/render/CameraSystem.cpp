#include "engine/render/CameraSystem.h"

#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <vector>

namespace powder {

void CameraSystem::Render() {
    SceneHost* host = SceneHost::Active();
    if (host == nullptr) {
        return;
    }
    std::vector<Camera*> cameras = host->GetScene().FindObjectsOfType<Camera>();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // A hook may destroy or switch off a camera that has not rendered yet.
    std::vector<Ref<Camera>> order(cameras.begin(), cameras.end());
    for (const Ref<Camera>& ref : order) {
        Camera* camera = ref.Get();
        if (camera != nullptr && camera->IsActiveAndEnabled() && !camera->IsDestroying()) {
            camera->Render(draw);
        }
    }
}

} // namespace powder
