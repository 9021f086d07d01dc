#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// Draws a sprite in the world at its transform, tinted by a colour. Drawn while enabled.
class SpriteRenderer : public Behaviour {
public:
    Ref<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    /// Higher orders draw over lower ones.
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    void Fields(FieldVisitor& v) override {
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("sortingOrder", sortingOrder);
    }
};

} // namespace powder
