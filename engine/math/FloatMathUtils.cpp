#include "engine/math/FloatMathUtils.h"

#include <cstdint>
#include <cstring>
#include <limits>

// No <cmath> here: this file defines the C library's names itself (at the end), and must call none of them.

namespace powder {

namespace {

constexpr double pi = 0x1.921fb54442d18p+1;
constexpr double halfPi = 0x1.921fb54442d18p+0;
constexpr double quarterPi = 0x1.921fb54442d18p-1;
constexpr double twoOverPi = 0x1.45f306dc9c883p-1;
// pi / 2 in three parts, the first two of 33 bits: k times either is exact for the quadrant counts k of every
// float below 2^20 pi / 2, so the reduced angle keeps its precision there.
constexpr double halfPiHigh = 0x1.921fb54400000p+0;
constexpr double halfPiMiddle = 0x1.0b4611a600000p-34;
constexpr double halfPiLow = 0x1.3198a2e037073p-69;
// ln 2 in two parts, the first of 42 bits: k times it is exact for every exponent k a double has.
constexpr double ln2High = 0x1.62e42fefa3800p-1;
constexpr double ln2Low = 0x1.ef35793c76730p-45;
constexpr double invLn2 = 0x1.71547652b82fep+0;
constexpr double sqrt2 = 0x1.6a09e667f3bcdp+0;

constexpr double Factorial(int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i) {
        f *= i;
    }
    return f;
}

std::uint64_t Bits(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

bool IsNan(double x) {
    return x != x;
}

bool IsInf(double x) {
    return x == std::numeric_limits<double>::infinity() || x == -std::numeric_limits<double>::infinity();
}

bool SignBit(double x) {
    return (Bits(x) >> 63) != 0;
}

double Abs(double x) {
    return FromBits(Bits(x) & ~(std::uint64_t{1} << 63));
}

double CopySign(double magnitude, double sign) {
    return FromBits((Bits(magnitude) & ~(std::uint64_t{1} << 63)) | (Bits(sign) & (std::uint64_t{1} << 63)));
}

double Floor(double x) {
    return __builtin_floor(x);
}

double Sqrt(double x) {
    return __builtin_sqrt(x);
}

/// sin(r) for |r| up to a little over pi / 4, by its Taylor series to r^19 (the rest is below 2^-60).
double SinKernel(double r) {
    const double r2 = r * r;
    double p = -1.0 / Factorial(19);
    for (int n = 17; n >= 3; n -= 2) {
        p = p * r2 + ((n / 2) % 2 == 0 ? 1.0 : -1.0) / Factorial(n);
    }
    return r + r * r2 * p;
}

/// cos(r) for |r| up to a little over pi / 4, by its Taylor series to r^20.
double CosKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / Factorial(20);
    for (int n = 18; n >= 2; n -= 2) {
        p = p * r2 + ((n / 2) % 2 == 0 ? 1.0 : -1.0) / Factorial(n);
    }
    return 1.0 + r2 * p;
}

/// x = k pi / 2 + r with |r| about pi / 4 at most; the quadrant is k mod 4. Not negative x only.
double Reduce(double x, int& quadrant) {
    const double k = Floor(x * twoOverPi + 0.5);
    const double r = ((x - k * halfPiHigh) - k * halfPiMiddle) - k * halfPiLow;
    // k mod 4, exactly: k / 4 and its floor are exact for every k a double holds.
    quadrant = static_cast<int>(k - 4.0 * Floor(k * 0.25));
    return r;
}

/// sin and cos of a not negative finite x, in double.
void SinCosPositive(double x, double& s, double& c) {
    if (x >= 0x1p20) {
        // Past where the quadrant count times the parts of pi / 2 stays exact: first to within one turn, which
        // fmod does exactly (of this turn's double, not of the true one: such angles carry no fraction anyway).
        x = __builtin_fmod(x, 2.0 * pi);
    }
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    const double sr = SinKernel(r);
    const double cr = CosKernel(r);
    switch (quadrant) {
    case 0:
        s = sr;
        c = cr;
        break;
    case 1:
        s = cr;
        c = -sr;
        break;
    case 2:
        s = -sr;
        c = -cr;
        break;
    default:
        s = -cr;
        c = sr;
        break;
    }
}

/// atan(a) for a not negative a, in double: the argument halved twice (atan a = 2 atan(a / (1 + sqrt(1 + a^2))))
/// to at most tan(pi / 16), then the Taylor series to a^25.
double AtanPositive(double a) {
    if (IsInf(a)) {
        return halfPi;
    }
    const bool inverted = a > 1.0;
    if (inverted) {
        a = 1.0 / a;
    }
    for (int i = 0; i < 2; ++i) {
        a = a / (1.0 + Sqrt(1.0 + a * a));
    }
    const double a2 = a * a;
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 3; n -= 2) {
        p = 1.0 / n - a2 * p;
    }
    // p now holds 1/3 - a^2/5 + a^4/7 - ...: the series is a - a^3 p.
    const double angle = 4.0 * (a - a * a2 * p);
    return inverted ? halfPi - angle : angle;
}

/// The angle of (x, y) for finite y >= 0 and finite x, not both zero.
double Atan2Upper(double y, double x) {
    if (x == 0.0) {
        return halfPi;
    }
    const double a = AtanPositive(y / Abs(x));
    return SignBit(x) ? pi - a : a;
}

/// e^x in double for |x| up to 745: x = k ln 2 + r with |r| <= ln 2 / 2, the Taylor series of e^r to r^15, then
/// scaled by 2^k.
double ExpDouble(double x) {
    if (x > 709.0) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -745.0) {
        return 0.0;
    }
    const double k = Floor(x * invLn2 + 0.5);
    const double r = (x - k * ln2High) - k * ln2Low;
    double p = 1.0 / Factorial(15);
    for (int n = 14; n >= 1; --n) {
        p = p * r + 1.0 / Factorial(n);
    }
    const double er = 1.0 + r * p;
    // 2^k in two factors, each a normal double, so that results below the normal range round once.
    const int kk = static_cast<int>(k);
    const int half = kk / 2;
    const double a = FromBits(static_cast<std::uint64_t>(half + 1023) << 52);
    const double b = FromBits(static_cast<std::uint64_t>(kk - half + 1023) << 52);
    return er * a * b;
}

/// ln x for a positive finite double x: x = m 2^e with m in [sqrt(1/2), sqrt(2)), then ln m = 2 atanh(s) with
/// s = (m - 1) / (m + 1), by its series to s^23.
double LogDouble(double x) {
    int e = 0;
    if (x < 0x1p-1022) {
        // Subnormal: made normal first.
        x *= 0x1p54;
        e -= 54;
    }
    const std::uint64_t bits = Bits(x);
    e += static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    double m = FromBits((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
    if (m > sqrt2) {
        m *= 0.5;
        ++e;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = 1.0 / 23.0;
    for (int n = 21; n >= 1; n -= 2) {
        p = p * s2 + 1.0 / n;
    }
    const double lnm = 2.0 * s * p;
    return e * ln2High + (e * ln2Low + lnm);
}

bool IsInteger(double y) {
    return Floor(y) == y;
}

bool IsOddInteger(double y) {
    // Floats of 2^24 and more are all even.
    return IsInteger(y) && Abs(y) < 0x1p53 && !IsInteger(y * 0.5);
}

float NanOf(float x) {
    return x - x + std::numeric_limits<float>::quiet_NaN();
}

} // namespace

float FloatMathUtils::Sin(float x) {
    float s = 0;
    float c = 0;
    SinCos(x, s, c);
    return s;
}

float FloatMathUtils::Cos(float x) {
    float s = 0;
    float c = 0;
    SinCos(x, s, c);
    return c;
}

void FloatMathUtils::SinCos(float x, float& sine, float& cosine) {
    const double d = x;
    if (IsNan(d) || IsInf(d)) {
        sine = cosine = NanOf(x);
        return;
    }
    // On |x|, so that sin is exactly odd and cos exactly even, as compilers assume when they fold sin(-x).
    double s = 0;
    double c = 0;
    SinCosPositive(Abs(d), s, c);
    sine = static_cast<float>(CopySign(1.0, d) * s);
    cosine = static_cast<float>(c);
}

float FloatMathUtils::Tan(float x) {
    const double d = x;
    if (IsNan(d) || IsInf(d)) {
        return NanOf(x);
    }
    double s = 0;
    double c = 0;
    SinCosPositive(Abs(d), s, c);
    return static_cast<float>(CopySign(1.0, d) * (s / c));
}

float FloatMathUtils::Asin(float x) {
    const double d = x;
    if (IsNan(d) || Abs(d) > 1.0) {
        return NanOf(x);
    }
    const double a = Abs(d);
    // 1 - x^2 exactly: a float's square fits a double.
    const double root = Sqrt((1.0 - a) * (1.0 + a));
    return static_cast<float>(CopySign(Atan2Upper(a, root), d));
}

float FloatMathUtils::Acos(float x) {
    const double d = x;
    if (IsNan(d) || Abs(d) > 1.0) {
        return NanOf(x);
    }
    const double root = Sqrt((1.0 - d) * (1.0 + d));
    return static_cast<float>(Atan2Upper(root, d));
}

float FloatMathUtils::Atan(float x) {
    const double d = x;
    if (IsNan(d)) {
        return x;
    }
    return static_cast<float>(CopySign(AtanPositive(Abs(d)), d));
}

float FloatMathUtils::Atan2(float y, float x) {
    const double dy = y;
    const double dx = x;
    if (IsNan(dx) || IsNan(dy)) {
        return x + y;
    }
    double angle = 0;
    if (dy == 0.0) {
        // atan2(+-0, x): +-0 for x > 0 or +0, +-pi for x < 0 or -0.
        angle = SignBit(dx) ? pi : 0.0;
    } else if (IsInf(dy)) {
        angle = IsInf(dx) ? (SignBit(dx) ? 3.0 * quarterPi : quarterPi) : halfPi;
    } else if (IsInf(dx)) {
        angle = SignBit(dx) ? pi : 0.0;
    } else {
        angle = Atan2Upper(Abs(dy), dx);
    }
    return static_cast<float>(CopySign(angle, dy));
}

float FloatMathUtils::Exp(float x) {
    const double d = x;
    if (IsNan(d)) {
        return x;
    }
    // Past these the float result is infinite or zero; the double one would be too, later.
    if (d > 128.0) {
        return std::numeric_limits<float>::infinity();
    }
    if (d < -160.0) {
        return 0.0f;
    }
    return static_cast<float>(ExpDouble(d));
}

float FloatMathUtils::Pow(float x, float y) {
    const double dx = x;
    const double dy = y;
    const float inf = std::numeric_limits<float>::infinity();
    if (dy == 0.0 || dx == 1.0) {
        return 1.0f;
    }
    if (IsNan(dx) || IsNan(dy)) {
        return x + y;
    }
    const bool oddY = IsOddInteger(dy);
    if (dx == 0.0) {
        if (dy < 0.0) {
            return oddY ? static_cast<float>(CopySign(inf, dx)) : inf;
        }
        return oddY ? x : 0.0f;
    }
    if (IsInf(dy)) {
        const double a = Abs(dx);
        if (a == 1.0) {
            return 1.0f;
        }
        return (a < 1.0) == (dy < 0.0) ? inf : 0.0f;
    }
    if (IsInf(dx)) {
        const float magnitude = dy < 0.0 ? 0.0f : inf;
        return SignBit(dx) && oddY ? -magnitude : magnitude;
    }
    double sign = 1.0;
    if (dx < 0.0) {
        if (!IsInteger(dy)) {
            return NanOf(x);
        }
        sign = oddY ? -1.0 : 1.0;
    }
    const double exponent = dy * LogDouble(Abs(dx));
    if (exponent > 200.0) {
        return static_cast<float>(sign * std::numeric_limits<double>::infinity());
    }
    if (exponent < -200.0) {
        return static_cast<float>(sign * 0.0);
    }
    return static_cast<float>(sign * ExpDouble(exponent));
}

float FloatMathUtils::Hypot(float x, float y) {
    const double dx = x;
    const double dy = y;
    if (IsInf(dx) || IsInf(dy)) {
        return std::numeric_limits<float>::infinity();
    }
    if (IsNan(dx) || IsNan(dy)) {
        return x + y;
    }
    // The squares are exact in double; the sum and the root round once each.
    return static_cast<float>(Sqrt(dx * dx + dy * dy));
}

} // namespace powder

// The C library's names, defined by the program so that every caller linked into it (Bullet too) gets the
// functions above. No noexcept: the C library's headers differ on it, and these never throw.
extern "C" {
float sinf(float x) {
    return powder::FloatMathUtils::Sin(x);
}
float cosf(float x) {
    return powder::FloatMathUtils::Cos(x);
}
void sincosf(float x, float* s, float* c) {
    powder::FloatMathUtils::SinCos(x, *s, *c);
}
float tanf(float x) {
    return powder::FloatMathUtils::Tan(x);
}
float asinf(float x) {
    return powder::FloatMathUtils::Asin(x);
}
float acosf(float x) {
    return powder::FloatMathUtils::Acos(x);
}
float atanf(float x) {
    return powder::FloatMathUtils::Atan(x);
}
float atan2f(float y, float x) {
    return powder::FloatMathUtils::Atan2(y, x);
}
float expf(float x) {
    return powder::FloatMathUtils::Exp(x);
}
float powf(float x, float y) {
    return powder::FloatMathUtils::Pow(x, y);
}
float hypotf(float x, float y) {
    return powder::FloatMathUtils::Hypot(x, y);
}
}
