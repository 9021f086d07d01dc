#pragma once

#include <cmath>

namespace powder {

/// Tolerance comparisons and IEEE tests of floats.
class FloatUtils {
public:
    /// The default tolerance of the comparisons.
    static constexpr float defaultError = 0.001f;

    /// |value - other| strictly below `error`.
    static bool IsNear(float value, float other, float error = defaultError) {
        return std::fabs(value - other) < error;
    }
    /// |value| strictly below `error`.
    static bool IsNearZero(float value, float error = defaultError) { return std::fabs(value) < error; }
    static bool IsNaN(float value) { return std::isnan(value); }
    static bool IsInfinity(float value) { return std::isinf(value); }
    static bool IsPositiveInfinity(float value) { return std::isinf(value) && value > 0.0f; }
    static bool IsNegativeInfinity(float value) { return std::isinf(value) && value < 0.0f; }
};

} // namespace powder
