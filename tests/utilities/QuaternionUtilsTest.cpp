/*
 * Seeds the generator twice with the same number to show that QuaternionUtils::Random makes three
 * draws, in x, y, z order, and scales each by 180 degrees.
 */
#include "utilities/QuaternionUtils.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(QuaternionUtils, RandomTakesThreeDrawsAsHalfTurns) {
    Random::InitState(13);
    const Quaternion q = QuaternionUtils::Random();
    Random::InitState(13);
    const float r1 = Random::value();
    const float r2 = Random::value();
    const float r3 = Random::value();
    EXPECT_EQ(q, Quaternion::Euler(r1 * 180, r2 * 180, r3 * 180));
}

} // namespace
} // namespace powder
