#include "engine/math/FloatMathUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace powder {
namespace {

// The reference is the C library's double function, which is within half an ulp of double in practice: far
// closer than a float's ulp, so a float result within one ulp of it is within one ulp of the exact one.
std::int64_t UlpsApart(float a, double exact) {
    const float nearest = static_cast<float>(exact);
    const auto ordered = [](float f) {
        const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(f));
        return (bits & 0x80000000) != 0 ? 0x80000000 - bits : bits;
    };
    return std::llabs(ordered(a) - ordered(nearest));
}

/// Floats over [low, high], evenly spread and some on each binade's edges.
std::vector<float> Samples(float low, float high, int count) {
    std::vector<float> values;
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        values.push_back(static_cast<float>(low + (static_cast<double>(high) - low) * t));
    }
    for (float f = 1e-30f; f < high; f *= 1.7f) {
        if (f >= low) {
            values.push_back(f);
        }
        if (-f >= low && -f <= high) {
            values.push_back(-f);
        }
    }
    return values;
}

TEST(FloatMathUtils, WithinAnUlpOfTheExactResult) {
    struct Case {
        const char* name;
        float (*ours)(float);
        double (*exact)(double);
        float low;
        float high;
    };
    const Case cases[] = {
        {"sin", FloatMathUtils::Sin, [](double x) { return std::sin(x); }, -1000.0f, 1000.0f},
        {"cos", FloatMathUtils::Cos, [](double x) { return std::cos(x); }, -1000.0f, 1000.0f},
        {"tan", FloatMathUtils::Tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f},
        {"asin", FloatMathUtils::Asin, [](double x) { return std::asin(x); }, -1.0f, 1.0f},
        {"acos", FloatMathUtils::Acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f},
        {"atan", FloatMathUtils::Atan, [](double x) { return std::atan(x); }, -1e6f, 1e6f},
        {"exp", FloatMathUtils::Exp, [](double x) { return std::exp(x); }, -100.0f, 88.0f},
    };
    for (const Case& c : cases) {
        for (const float x : Samples(c.low, c.high, 200000)) {
            ASSERT_LE(UlpsApart(c.ours(x), c.exact(x)), 1) << c.name << "(" << x << ")";
        }
    }
}

TEST(FloatMathUtils, TwoArgumentFunctionsWithinAnUlp) {
    const std::vector<float> values = Samples(-50.0f, 50.0f, 400);
    for (const float y : values) {
        for (const float x : values) {
            ASSERT_LE(UlpsApart(FloatMathUtils::Atan2(y, x), std::atan2(double{y}, double{x})), 1) << y << ", " << x;
            ASSERT_LE(UlpsApart(FloatMathUtils::Hypot(x, y), std::hypot(double{x}, double{y})), 1) << x << ", " << y;
        }
    }
    for (const float x : Samples(0.001f, 100.0f, 300)) {
        for (const float y : Samples(-15.0f, 15.0f, 300)) {
            ASSERT_LE(UlpsApart(FloatMathUtils::Pow(x, y), std::pow(double{x}, double{y})), 1) << x << "^" << y;
        }
    }
}

TEST(FloatMathUtils, SinCosIsSinAndCosAndTheyKeepTheirSymmetry) {
    // Compilers fuse sin and cos of one angle into sincos, and fold sin(-x) into -sin(x): neither may change a bit.
    for (const float x : Samples(-20000.0f, 20000.0f, 100000)) {
        float s = 0;
        float c = 0;
        FloatMathUtils::SinCos(x, s, c);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(s), std::bit_cast<std::uint32_t>(FloatMathUtils::Sin(x))) << x;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(c), std::bit_cast<std::uint32_t>(FloatMathUtils::Cos(x))) << x;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(FloatMathUtils::Sin(-x)), std::bit_cast<std::uint32_t>(-s)) << x;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(FloatMathUtils::Cos(-x)), std::bit_cast<std::uint32_t>(c)) << x;
    }
}

TEST(FloatMathUtils, HugeAnglesGiveSinesAndCosines) {
    for (const float x : {1e7f, 3.4e38f, -2.5e20f, 16777216.0f}) {
        const float s = FloatMathUtils::Sin(x);
        const float c = FloatMathUtils::Cos(x);
        EXPECT_TRUE(std::isfinite(s) && std::isfinite(c)) << x;
        EXPECT_NEAR(double{s} * s + double{c} * c, 1.0, 1e-6) << x;
    }
}

TEST(FloatMathUtils, SpecialValuesAsTheCLibraryGivesThem) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float got;
        float expected;
    };
    const Case cases[] = {
        {FloatMathUtils::Sin(-0.0f), -0.0f},
        {FloatMathUtils::Tan(-0.0f), -0.0f},
        {FloatMathUtils::Asin(-0.0f), -0.0f},
        {FloatMathUtils::Asin(1.0f), static_cast<float>(M_PI / 2)},
        {FloatMathUtils::Acos(1.0f), 0.0f},
        {FloatMathUtils::Acos(-1.0f), static_cast<float>(M_PI)},
        {FloatMathUtils::Atan(inf), static_cast<float>(M_PI / 2)},
        {FloatMathUtils::Atan(-inf), static_cast<float>(-M_PI / 2)},
        {FloatMathUtils::Atan2(0.0f, -0.0f), static_cast<float>(M_PI)},
        {FloatMathUtils::Atan2(-0.0f, -0.0f), static_cast<float>(-M_PI)},
        {FloatMathUtils::Atan2(-0.0f, 0.0f), -0.0f},
        {FloatMathUtils::Atan2(1.0f, 0.0f), static_cast<float>(M_PI / 2)},
        {FloatMathUtils::Atan2(inf, -inf), static_cast<float>(3 * M_PI / 4)},
        {FloatMathUtils::Atan2(-inf, inf), static_cast<float>(-M_PI / 4)},
        {FloatMathUtils::Atan2(1.0f, -inf), static_cast<float>(M_PI)},
        {FloatMathUtils::Exp(0.0f), 1.0f},
        {FloatMathUtils::Exp(-inf), 0.0f},
        {FloatMathUtils::Exp(inf), inf},
        {FloatMathUtils::Exp(100.0f), inf},
        {FloatMathUtils::Pow(nan, 0.0f), 1.0f},
        {FloatMathUtils::Pow(1.0f, nan), 1.0f},
        {FloatMathUtils::Pow(-1.0f, inf), 1.0f},
        {FloatMathUtils::Pow(-0.0f, -3.0f), -inf},
        {FloatMathUtils::Pow(-0.0f, -2.0f), inf},
        {FloatMathUtils::Pow(-0.0f, 3.0f), -0.0f},
        {FloatMathUtils::Pow(0.5f, -inf), inf},
        {FloatMathUtils::Pow(2.0f, -inf), 0.0f},
        {FloatMathUtils::Pow(-inf, -3.0f), -0.0f},
        {FloatMathUtils::Pow(-inf, 3.0f), -inf},
        {FloatMathUtils::Pow(-inf, 2.0f), inf},
        {FloatMathUtils::Pow(-2.0f, 3.0f), -8.0f},
        {FloatMathUtils::Pow(-2.0f, -2.0f), 0.25f},
        {FloatMathUtils::Pow(2.0f, 128.0f), inf},
        {FloatMathUtils::Pow(2.0f, -149.0f), std::numeric_limits<float>::denorm_min()},
        {FloatMathUtils::Pow(3.0f, 2.0f), 9.0f},
        {FloatMathUtils::Hypot(inf, nan), inf},
        {FloatMathUtils::Hypot(3.0f, -4.0f), 5.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(cases[i].got), std::bit_cast<std::uint32_t>(cases[i].expected))
            << "case " << i << ": " << cases[i].got << " for " << cases[i].expected;
    }
    for (const float bad : {FloatMathUtils::Sin(inf), FloatMathUtils::Cos(nan), FloatMathUtils::Asin(1.5f),
                            FloatMathUtils::Acos(-1.01f), FloatMathUtils::Pow(-2.0f, 0.5f), FloatMathUtils::Exp(nan),
                            FloatMathUtils::Atan2(nan, 1.0f), FloatMathUtils::Hypot(nan, 1.0f)}) {
        EXPECT_TRUE(std::isnan(bad));
    }
}

TEST(FloatMathUtils, TheProgramsCLibraryNamesAreThese) {
    // Linked in place of the C library's: what Bullet and the game call.
    volatile float x = 0.7f;
    volatile float y = -1.3f;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(sinf(x)), std::bit_cast<std::uint32_t>(FloatMathUtils::Sin(x)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(atan2f(y, x)), std::bit_cast<std::uint32_t>(FloatMathUtils::Atan2(y, x)));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(powf(x, y)), std::bit_cast<std::uint32_t>(FloatMathUtils::Pow(x, y)));
    for (std::uint32_t bits = 0x3f000000; bits < 0x3f000000 + 100000; bits += 7) {
        const float f = std::bit_cast<float>(bits);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::sin(f)), std::bit_cast<std::uint32_t>(FloatMathUtils::Sin(f)));
        ASSERT_EQ(std::bit_cast<std::uint32_t>(std::cos(f)), std::bit_cast<std::uint32_t>(FloatMathUtils::Cos(f)));
    }
}

} // namespace
} // namespace powder
