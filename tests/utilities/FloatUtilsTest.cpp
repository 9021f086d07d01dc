/*
 * Pins the edges of float comparison with a tolerance, the classification of NaN and infinities,
 * and the narrowing of doubles to float.
 */
#include "utilities/FloatUtils.h"

#include "utilities/DoubleUtils.h"

#include <gtest/gtest.h>

#include <limits>

namespace powder {
namespace {

TEST(FloatUtils, IsNearAtTheToleranceBoundaries) {
    // The difference 0.0005 lies inside the default tolerance of 0.001, while 0.002 on the next
    // line lies outside.
    EXPECT_TRUE(FloatUtils::IsNear(1.0f, 1.0005f));
    EXPECT_FALSE(FloatUtils::IsNear(1.0f, 1.002f));
    // 0.25 has an exact binary form, so rounding cannot blur this check that the comparison is
    // strict.
    EXPECT_FALSE(FloatUtils::IsNear(0.0f, 0.25f, 0.25f)) << "a difference equal to the tolerance is not near";
    EXPECT_TRUE(FloatUtils::IsNear(0.0f, 0.2499f, 0.25f));
    EXPECT_TRUE(FloatUtils::IsNearZero(-0.0009f));
    EXPECT_FALSE(FloatUtils::IsNearZero(0.5f, 0.5f));
    EXPECT_EQ(FloatUtils::defaultError, 0.001f);
}

TEST(FloatUtils, IeeeTests) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(FloatUtils::IsNaN(nan));
    EXPECT_FALSE(FloatUtils::IsNaN(inf));
    EXPECT_TRUE(FloatUtils::IsInfinity(-inf));
    EXPECT_FALSE(FloatUtils::IsInfinity(nan));
    EXPECT_TRUE(FloatUtils::IsPositiveInfinity(inf));
    EXPECT_FALSE(FloatUtils::IsPositiveInfinity(-inf));
    EXPECT_TRUE(FloatUtils::IsNegativeInfinity(-inf));
    EXPECT_FALSE(FloatUtils::IsNegativeInfinity(1.0f));
}

TEST(DoubleUtils, ToFloatIsTheNearestFloat) {
    EXPECT_EQ(DoubleUtils::ToFloat(0.1), 0.1f);
    // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one.
    EXPECT_EQ(DoubleUtils::ToFloat(16777217.0), 16777216.0f);
}

} // namespace
} // namespace powder
