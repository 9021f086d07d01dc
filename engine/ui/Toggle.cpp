/*
 * Flips or sets a switch, telling listeners only of real changes.
 */
#include "engine/ui/Toggle.h"

namespace powder {

void Toggle::SetIsOn(bool value) {
    if (isOn == value) {
        return;
    }
    // Stored first, so listeners calling IsOn see the new value.
    isOn = value;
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
