#include "engine/ui/Toggle.h"

#include "engine/scene/Scene.h"

namespace powder {

void Toggle::SetIsOn(bool value) {
    if (isOn == value) {
        return;
    }
    isOn = value;
    // The listeners run as the work of the engine that runs the toggle, whoever switched it.
    const EngineContext::Scope scope(GetSceneObject().GetScene().Context());
    onValueChanged.Raise(value);
}

bool Toggle::Click() {
    if (!interactable || !IsActiveAndEnabled() || IsDestroying()) {
        return false;
    }
    SetIsOn(!isOn);
    return true;
}

} // namespace powder
