#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/scene/FieldVisitor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// One animated value of a clip: a component of the local position, rotation or scale of the animator's own
/// object (empty path) or of a descendant named by its path ("Arm/Hand").
struct AnimationClipCurve {
    /// What a curve can key. Rotations are keyed as local Euler angles in degrees.
    enum class Property {
        LocalPositionX,
        LocalPositionY,
        LocalPositionZ,
        LocalEulerX,
        LocalEulerY,
        LocalEulerZ,
        LocalScaleX,
        LocalScaleY,
        LocalScaleZ
    };

    std::string path;
    /// "localPosition.x", "localEulerAngles.y", "localScale.z" and so on.
    std::string property;
    AnimationCurve curve;

    void Fields(FieldVisitor& v) {
        v("path", path);
        v("property", property);
        v("curve", curve);
    }

    /// The property named by `property`; none for a name this engine does not animate.
    static std::optional<Property> ParseProperty(std::string_view name);
};

/// A named clip of keyed transform values. Its length is `length` when that is above 0, else the time of its
/// last key.
struct AnimationClip {
    std::string name;
    float length = 0;
    /// A looping clip starts over at its end; another holds its last pose.
    bool loop = false;
    std::vector<AnimationClipCurve> curves;

    void Fields(FieldVisitor& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("curves", curves);
    }

    /// Seconds.
    float Length() const;
    /// Where in the clip a state `time` seconds in samples: wrapped for a looping clip, held at the end otherwise.
    float SampleTime(float time) const;
};

} // namespace powder
