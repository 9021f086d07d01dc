/*
 * Writes the image's colour, then hands its alpha to SwitchOwnedComponent; without an image, reads
 * give clear and writes do nothing.
 */
#include "effects/AlphaAnimatedImage.h"

namespace powder {

Color AlphaAnimatedImage::GetColor() {
    const Image* target = Target();
    return target != nullptr ? target->color : Color::clear();
}

void AlphaAnimatedImage::SetColor(const Color& value) {
    if (Image* target = Target()) {
        target->color = value;
        SwitchOwnedComponent(*target, value.a);
    }
}

} // namespace powder
