#include "effects/ColorAnimation.h"

#include "engine/runtime/Engine.h"

namespace powder {

powder::ColorAnimationHandler& ColorAnimation::ColorAnimationHandler() {
    powder::ColorAnimationHandler* host = colorAnimationHandler->Get();
    if (!powder::ColorAnimationHandler::Usable(host)) {
        host = nullptr;
        Engine& engine = Engine::Active();
        for (powder::ColorAnimationHandler* found : engine.FindObjectsOfType<powder::ColorAnimationHandler>()) {
            if (powder::ColorAnimationHandler::Usable(found)) {
                host = found;
                break;
            }
        }
        if (host == nullptr) {
            host =
                engine.GetScene().CreateObject("Color Animation Handler").AddComponent<powder::ColorAnimationHandler>();
        }
        colorAnimationHandler = host;
    }
    return *host;
}

void ColorAnimation::StopAllAlphaAnimations(const Component& component) {
    ColorAnimationHandler().StopAlphaAnimations(component);
}

void ColorAnimation::StopAllColorAnimations(const Component& component) {
    ColorAnimationHandler().StopColorAnimations(component);
}

} // namespace powder
