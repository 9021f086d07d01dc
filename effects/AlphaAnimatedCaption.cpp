/*
 * Passes colour reads and writes to the text mesh; without one, reads give clear and writes do
 * nothing.
 */
#include "effects/AlphaAnimatedCaption.h"

namespace powder {

Color AlphaAnimatedCaption::GetColor() {
    const TextMesh* target = Target();
    return target != nullptr ? target->color : Color::clear();
}

void AlphaAnimatedCaption::SetColor(const Color& value) {
    if (TextMesh* target = Target()) {
        target->color = value;
    }
}

} // namespace powder
