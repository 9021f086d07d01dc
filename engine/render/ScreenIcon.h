#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace powder {

/// A picture drawn flat over the world and its frame, under the interface: what the world hands to the
/// interface (a collected key flying to its slot). Placed in fractions of the target, from its lower left, and
/// sized in fractions of the target's width, so that it sits in the same place on every screen. Drawn while
/// enabled on an active object.
class ScreenIcon : public Behaviour {
public:
    /// "@name" or an image file under the assets folder.
    std::string texture;
    /// The picture's centre, in fractions of the target's width and height from its lower left.
    Vector2 position{0.5f, 0.5f};
    /// Width and height in fractions of the target's width.
    Vector2 size{0.1f, 0.1f};
    Color color = Color::white();
    /// Higher orders draw over lower ones.
    int sortingOrder = 0;

    void Fields(FieldVisitor& v) override {
        v("texture", texture);
        v("position", position);
        v("size", size);
        v("color", color);
        v("sortingOrder", sortingOrder);
    }
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace powder
