/*
 * Checks the search for the time at which a curve takes a given value. It walks forward in steps
 * of 0.005 and accepts the first value less than 0.01 away, so answers are approximate and lean
 * early. Zero doubles as the answer for no match.
 */
#include "routines/AnimationCurveUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace powder {
namespace {

TEST(AnimationCurveUtils, EvaluateTimeFindsTheFirstStepTimeNearTheValue) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
    const float t = AnimationCurveUtils::EvaluateTime(line, 0.5f);
    EXPECT_NEAR(t, 0.5f, 0.01f);
    EXPECT_LT(std::abs(line.Evaluate(t) - 0.5f), 0.01f);
    EXPECT_GT(std::abs(line.Evaluate(t - 0.005f) - 0.5f), 0.0099f) << "the step before did not match";
    EXPECT_EQ(AnimationCurveUtils::EvaluateTime(line, 2.0f), 0.0f);
}

TEST(AnimationCurveUtils, EvaluateTimeTakesTheEarliestMatchAndNeverTheFirstKey) {
    const AnimationCurve peak({Keyframe{0, 0, 4, 4}, Keyframe{0.5f, 1, 0, 0}, Keyframe{1, 0, -4, -4}});
    EXPECT_LT(AnimationCurveUtils::EvaluateTime(peak, 0.5f), 0.5f);

    const AnimationCurve fromHalf = AnimationCurve::Linear(0, 0.5f, 1, 1);
    // The first key already has the value 0.5, yet the answer is one step later, where the curve
    // reads 0.5025.
    EXPECT_FLOAT_EQ(AnimationCurveUtils::EvaluateTime(fromHalf, 0.5f), 0.005f);
}

TEST(AnimationCurveUtils, EvaluateTimeOfCloseOrMissingKeysIsZero) {
    EXPECT_EQ(AnimationCurveUtils::EvaluateTime(AnimationCurve(), 0.0f), 0.0f);
    const AnimationCurve close = AnimationCurve::Linear(0.2f, 0.5f, 0.208f, 0.5f);
    EXPECT_EQ(AnimationCurveUtils::EvaluateTime(close, 0.5f), 0.0f);
}

} // namespace
} // namespace powder
