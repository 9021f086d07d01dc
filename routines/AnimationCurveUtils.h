#pragma once

#include "engine/math/AnimationCurve.h"

namespace powder {

class AnimationCurveUtils {
public:
    /// The earliest time, searched forward from just after the first key in steps of 0.005, at which the curve
    /// comes within 0.01 of `value`; 0 when there is none (or the keys lie within 0.01 of each other).
    static float EvaluateTime(const AnimationCurve& initialCurve, float value);
};

} // namespace powder
