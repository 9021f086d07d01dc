/*
 * Passes colour reads and writes to the sprite renderer; without one, reads give clear and writes
 * do nothing.
 */
#include "effects/AlphaAnimatedSprite.h"

namespace powder {

Color AlphaAnimatedSprite::GetColor() {
    const SpriteRenderer* target = Target();
    return target != nullptr ? target->color : Color::clear();
}

void AlphaAnimatedSprite::SetColor(const Color& value) {
    if (SpriteRenderer* target = Target()) {
        target->color = value;
    }
}

} // namespace powder
