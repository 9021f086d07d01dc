/*
 * Turns an alpha value into a component's enabled state, writing that state only when it has to
 * change.
 */
#include "effects/Renderable.h"

namespace powder {

void Renderable::SwitchOwnedComponent(Behaviour& component, float alpha) {
    if (alpha <= 0) {
        if (component.Enabled()) {
            // Set only on a real switch-off, so a component found already disabled is not claimed.
            disabledFromAnimator = true;
            component.SetEnabled(false);
        }
    } else if (disabledFromAnimator && !component.Enabled()) {
        component.SetEnabled(true);
    }
}

void Renderable::SwitchComponent(Behaviour& component, float alpha) {
    if (alpha <= 0) {
        if (component.Enabled()) {
            component.SetEnabled(false);
        }
    } else if (!component.Enabled()) {
        component.SetEnabled(true);
    }
}

} // namespace powder
