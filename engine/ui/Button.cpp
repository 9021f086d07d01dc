/*
 * Refuses or accepts a press, telling the listeners before reporting success.
 */
#include "engine/ui/Button.h"

namespace powder {

bool Button::Click() {
    if (!interactable || !IsActiveAndEnabled() || IsDestroying()) {
        return false;
    }
    onClick.Raise();
    return true;
}

} // namespace powder
