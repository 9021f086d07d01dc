#pragma once

namespace powder {

/// Conversions of doubles.
class DoubleUtils {
public:
    /// The nearest float.
    static float ToFloat(double value) { return static_cast<float>(value); }
};

} // namespace powder
