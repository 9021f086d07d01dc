/*
 * Writes the label's colour, then hands its alpha to SwitchOwnedComponent; without a label, reads
 * give clear and writes do nothing.
 */
#include "effects/AlphaAnimatedCaptionUi.h"

namespace powder {

Color AlphaAnimatedCaptionUi::GetColor() {
    const Text* target = Target();
    return target != nullptr ? target->color : Color::clear();
}

void AlphaAnimatedCaptionUi::SetColor(const Color& value) {
    if (Text* target = Target()) {
        target->color = value;
        SwitchOwnedComponent(*target, value.a);
    }
}

} // namespace powder
