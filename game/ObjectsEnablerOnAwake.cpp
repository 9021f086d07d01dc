#include "game/ObjectsEnablerOnAwake.h"

namespace powder {

void ObjectsEnablerOnAwake::Awake() {
    // Handles: activating one object runs its creation hooks, which may change the scene.
    const std::vector<Ref<SceneObject>> objects = objectsToEnableOnAwake;
    for (const Ref<SceneObject>& object : objects) {
        if (object) {
            object->SetActive(true);
        }
    }
}

} // namespace powder
