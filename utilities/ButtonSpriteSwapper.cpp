/*
 * Follows a toggle's change event from creation to destruction and swaps the image's sprite on
 * each notification. No sprite is chosen before the first one.
 */
#include "utilities/ButtonSpriteSwapper.h"

namespace powder {

void ButtonSpriteSwapper::Awake() {
    image = GetSceneObject().GetComponent<Image>();
    if (!toggle) {
        toggle = GetSceneObject().GetComponent<Toggle>();
    }
    if (toggle) {
        toggle->onValueChanged.AddForever(Event<bool>::Handler::Bind<&ButtonSpriteSwapper::OnValueChanged>(this));
        // Remembered separately because the public toggle field can be reassigned before
        // OnDestroy.
        subscribed = toggle;
    }
}

void ButtonSpriteSwapper::OnDestroy() {
    // A toggle that outlives this behaviour must not call into it.
    if (Toggle* t = subscribed.Get()) {
        t->onValueChanged.Remove(Event<bool>::Handler::Bind<&ButtonSpriteSwapper::OnValueChanged>(this));
    }
}

void ButtonSpriteSwapper::OnValueChanged(bool isOn) {
    if (Image* target = image.Get()) {
        target->sprite = isOn ? buttonOn : buttonOff;
    }
}

} // namespace powder
