#pragma once

#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Behaviour.h"

namespace powder {

/// A user-interface picture: a sprite tinted by a colour. Drawn while enabled.
class Image : public Behaviour {
public:
    Ref<Sprite> sprite;
    Color color = Color::white();
    /// Whether pointer presses on it are caught.
    bool raycastTarget = true;

    void Fields(FieldVisitor& v) override {
        v("sprite", sprite);
        v("color", color);
        v("raycastTarget", raycastTarget);
    }
};

} // namespace powder
