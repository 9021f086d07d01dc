/*
 * Finds the time at which a curve reaches a value by stepping forward and testing each sample.
 */
#include "routines/AnimationCurveUtils.h"

#include "engine/math/Mathf.h"

namespace powder {

float AnimationCurveUtils::EvaluateTime(const AnimationCurve& initialCurve, float value) {
    const auto& keys = initialCurve.keys();
    if (keys.empty()) {
        return 0;
    }
    float t = keys.front().time;
    const float tEnd = keys.back().time;
    // With keys at 0 and 1, the probes run from 0.005 to about 0.99.
    while (Mathf::Abs(t - tEnd) > 0.01f) {
        t = Mathf::Min(tEnd, t + 0.005f);
        if (Mathf::Abs(initialCurve.Evaluate(t) - value) < 0.01f) {
            return t;
        }
    }
    return 0;
}

} // namespace powder
