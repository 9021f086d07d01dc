/*
 * Builds a rotation from three random angles.
 */
#include "utilities/QuaternionUtils.h"

#include "engine/core/Random.h"

namespace powder {

Quaternion QuaternionUtils::Random() {
    // Separate locals fix the order of the draws, which function arguments would leave
    // unspecified.
    const float r1 = powder::Random::value();
    const float r2 = powder::Random::value();
    const float r3 = powder::Random::value();
    return Quaternion::Euler(r1 * 180.0f, r2 * 180.0f, r3 * 180.0f);
}

} // namespace powder
