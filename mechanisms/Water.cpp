#include "mechanisms/Water.h"

#include "engine/scene/SceneObject.h"
#include "utilities/ObjectExtention.h"

namespace powder {

void Water::OnCollisionEnter(const Collision& contact) {
    if (contact.sceneObject != nullptr) {
        Quenched.Raise(contact.sceneObject->GetTransform().Position());
    }
    ObjectExtention::SafeDestroy(contact.sceneObject);
}

} // namespace powder
