#include "engine/ui/Button.h"

#include "engine/scene/Scene.h"

namespace powder {

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled() || IsDestroying()) {
        return false;
    }
    // The listeners run as the work of the engine that runs the button, whoever clicked.
    const EngineContext::Scope scope(GetSceneObject().GetScene().Context());
    onClick.Raise();
    return true;
}

} // namespace powder
