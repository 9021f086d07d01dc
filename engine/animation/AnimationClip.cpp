/*
 * Turns property names into the values a curve can key, and works out where in a clip a play time
 * falls. SampleTime builds on Length, which falls back on the curves' last keys when the clip sets
 * no length above 0.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/math/Mathf.h"

#include <array>
#include <utility>

namespace powder {

std::optional<AnimationClipCurve::Property> AnimationClipCurve::ParseProperty(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Property>, 9> names{{
        {"localPosition.x", Property::LocalPositionX},
        {"localPosition.y", Property::LocalPositionY},
        {"localPosition.z", Property::LocalPositionZ},
        {"localEulerAngles.x", Property::LocalEulerX},
        {"localEulerAngles.y", Property::LocalEulerY},
        {"localEulerAngles.z", Property::LocalEulerZ},
        {"localScale.x", Property::LocalScaleX},
        {"localScale.y", Property::LocalScaleY},
        {"localScale.z", Property::LocalScaleZ},
    }};
    for (const auto& [text, property] : names) {
        if (text == name) {
            return property;
        }
    }
    return std::nullopt;
}

float AnimationClip::Length() const {
    if (length > 0) {
        return length;
    }
    float last = 0;
    for (const AnimationClipCurve& c : curves) {
        // A curve without keys has no back() to read. The last key is taken as the latest, so keys
        // must be in time order.
        if (!c.curve.keys().empty()) {
            last = Mathf::Max(last, c.curve.keys().back().time);
        }
    }
    return last;
}

float AnimationClip::SampleTime(float time) const {
    const float clipLength = Length();
    if (clipLength <= 0) {
        return 0;
    }
    // In a clip of 2 seconds, time 5 samples at 1 when looping and at 2 when not.
    return loop ? Mathf::Repeat(time, clipLength) : Mathf::Clamp(time, 0.0f, clipLength);
}

} // namespace powder
