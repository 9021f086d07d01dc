/*
 * Draws from a range and compares vectors axis by axis.
 */
#include "utilities/Vector2Utils.h"

#include "engine/core/Random.h"

#include <cmath>

namespace powder {

float Vector2Utils::Random(Vector2 v) {
    return powder::Random::Range(v.x, v.y);
}

bool Vector2Utils::IsNearZero(Vector2 v, float error) {
    return std::fabs(v.x) < error && std::fabs(v.y) < error;
}

bool Vector2Utils::IsNear(Vector2 v, Vector2 other, float error) {
    return std::fabs(v.x - other.x) < error && std::fabs(v.y - other.y) < error;
}

bool Vector2Utils::IsLinePoint(Vector2 p, Vector2 lp1, Vector2 lp2, float error) {
    // With ends (0, 0) and (4, 0), p = (1, 0) sums to zero, but p = (5, 0) sums to (2, 0).
    return IsNearZero((p - lp1).normalized() + (p - lp2).normalized(), error);
}

} // namespace powder
