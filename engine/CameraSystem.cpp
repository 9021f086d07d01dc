#include "engine/CameraSystem.h"

#include "engine/Camera.h"
#include "engine/Ref.h"

#include <algorithm>
#include <vector>

namespace powder {

void CameraSystem::Render() {
    std::vector<Camera*> cameras = Engine::Current().FindObjectsOfType<Camera>();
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
