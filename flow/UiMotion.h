#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <utility>
#include <vector>

namespace powder {

/// Brings groups of interface elements in and out: a group appears from clear and a little small, easing to its
/// full size with a slight overshoot, and leaves by fading, after which it is removed. Driven by real time, so
/// the interface moves while the game stands still.
class UiMotion {
public:
    using Remove = std::function<void(SceneObject&)>;

    /// Fades and scales `group` in over `seconds`, after `delay`; its images and labels end at the alpha they
    /// had when this was called.
    void Appear(SceneObject& group, float seconds = 0.28f, float fromScale = 0.85f, float delay = 0.0f);
    /// Only scales `group` in, for a part of a group that is fading in as a whole.
    void Grow(SceneObject& group, float seconds, float fromScale, float delay = 0.0f);
    /// Fades `group` out over `seconds`, then calls `remove` with it.
    void Leave(SceneObject& group, float seconds, Remove remove);
    /// Advances every motion by `seconds`.
    void Step(float seconds);
    /// Whether `group` is still coming in or going out.
    bool Moving(const SceneObject& group) const;

    /// The eased curves: 0 to 1 over 0 to 1; the scale's goes a little past 1 before settling.
    static float Fade(float t);
    static float Grow(float t);

private:
    struct Motion {
        Ref<SceneObject> group;
        float elapsed = 0;
        float length = 0.28f;
        float delay = 0;
        float fromScale = 1;
        bool leaving = false;
        bool fades = true;
        Vector3 scale;
        Remove remove;
        std::vector<std::pair<Ref<Image>, float>> images;
        std::vector<std::pair<Ref<Text>, float>> texts;
    };

    Motion* Find(const SceneObject& group);
    static void Capture(Motion& motion, SceneObject& group);
    static void Apply(Motion& motion, float opacity, float scale);

    std::vector<Motion> motions;
};

} // namespace powder
