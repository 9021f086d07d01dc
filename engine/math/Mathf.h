#pragma once

#include <cmath>
#include <limits>

namespace powder {

/// Scalar helpers shared by the math value types. Angles are in degrees unless a name says otherwise.
struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    /// Smallest positive (denormal) float.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
    static constexpr int Abs(int v) { return v < 0 ? -v : v; }
    static float Sqrt(float v) { return std::sqrt(v); }
    static float Floor(float v) { return std::floor(v); }
    static float Ceil(float v) { return std::ceil(v); }

    /// 1 for v >= 0 (including +0 and -0), -1 otherwise.
    static constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    static constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
    static constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

    /// Interpolates from a to b with t clamped to [0, 1].
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

    /// Wraps t into [0, length]; negative t wraps from the top, like a floored modulo.
    static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
    /// Moves t back and forth between 0 and length.
    static float PingPong(float t, float length) { return length - Abs(Repeat(t, length * 2.0f) - length); }

    /// True when a and b differ by less than a millionth of the larger magnitude (or a few denormals near zero).
    static constexpr bool Approximately(float a, float b) {
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    /// Steps current towards target by at most maxDelta without overshooting; a negative maxDelta moves away.
    static constexpr float MoveTowards(float current, float target, float maxDelta) {
        if (Abs(target - current) <= maxDelta) {
            return target;
        }
        return current + Sign(target - current) * maxDelta;
    }

    /// Hermite ease between from and to, t clamped to [0, 1]; zero slope at both ends.
    static constexpr float SmoothStep(float from, float to, float t) {
        t = Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    /// Shortest signed difference from current to target in degrees, in [-180, 180].
    static float DeltaAngle(float current, float target) {
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) {
            delta -= 360.0f;
        }
        return delta;
    }

    /// Lerp between angles in degrees along the shortest way round, t clamped to [0, 1].
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

    /// v must fit in int.
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    /// v must fit in int.
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    /// Nearest integer; exact halves go to the even neighbour (banker's rounding). v must fit in int.
    static int RoundToInt(float v) {
        const float floor = std::floor(v);
        const float fraction = v - floor; // exact: the fractional part of a float is representable
        int result = static_cast<int>(floor);
        if (fraction > 0.5f || (fraction == 0.5f && (result & 1) != 0)) {
            ++result;
        }
        return result;
    }
};

} // namespace powder
