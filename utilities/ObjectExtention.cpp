#include "utilities/ObjectExtention.h"

#include "engine/runtime/Engine.h"

namespace powder {

void ObjectExtention::SafeDestroy(Object* obj) {
    if (obj == nullptr) {
        return;
    }
    // What lives in a scene goes through the engine that runs it; anything else through the active one.
    SceneHost* host = SceneHost::Active();
    if (const auto* object = dynamic_cast<const SceneObject*>(obj)) {
        host = object->GetScene().Host();
    } else if (const auto* component = dynamic_cast<const Component*>(obj)) {
        host = component->GetSceneObject().GetScene().Host();
    }
    if (host != nullptr) {
        host->Destroy(*obj);
    }
}

} // namespace powder
