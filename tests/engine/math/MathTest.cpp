/*
 * Checks the scalar math helpers, the float colour type and its 8-bit counterpart, largely by
 * running tables of inputs against results worked by hand. The scalar tests pin down the edges:
 * negative input, equal ends, halves and values next to zero. The colour tests compare four
 * channels at once through Near. The byte colour tests then tie both colour types together, since
 * a byte must come back unchanged after a trip through floats.
 */
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using powder::Color;
using powder::Color32;
using powder::Mathf;

TEST(MathfTest, Constants) {
    EXPECT_FLOAT_EQ(Mathf::PI, 3.14159265f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
    // Smallest positive float: nothing fits between it and zero.
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Half of the smallest denormal lies midway between it and zero, and the default rounding to
    // even turns the tie into zero.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
}

TEST(MathfTest, ClampAndClamp01) {
    struct Case {
        float v, min, max, expected;
    };
    // The last two rows use a range that is negative throughout, so a clamp that assumed zero
    // inside the range would fail.
    const Case cases[] = {{5, 0, 10, 5}, {-5, 0, 10, 0}, {15, 0, 10, 10}, {-3, -4, -2, -3}, {-5, -4, -2, -4}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Clamp(c.v, c.min, c.max), c.expected) << c.v;
    }
    EXPECT_EQ(Mathf::Clamp(7, 1, 5), 5);
    EXPECT_EQ(Mathf::Clamp(-7, 1, 5), 1);
    EXPECT_EQ(Mathf::Clamp(3, 1, 5), 3);

    // Each row is an input and its expected result. The values just outside 0 and 1 must land
    // exactly on the bound.
    const float clamp01[][2] = {{-2.5f, 0}, {-0.0001f, 0}, {0, 0}, {0.3f, 0.3f}, {1, 1}, {1.0001f, 1}, {42, 1}};
    for (const auto& c : clamp01) {
        EXPECT_EQ(Mathf::Clamp01(c[0]), c[1]) << c[0];
    }
}

TEST(MathfTest, RepeatWrapsIncludingNegatives) {
    struct Case {
        float t, length, expected;
    };
    // The result takes the sign of the length, unlike std::fmod: for -4.5 and 3 the whole count is
    // floor(-1.5) = -2, giving -4.5 + 6 = 1.5, where fmod gives -1.5.
    const Case cases[] = {
        {0, 3, 0},        {1, 3, 1},    {3, 3, 0},        {4.5f, 3, 1.5f},    {-1, 3, 2},    {-3, 3, 0},
        {-4.5f, 3, 1.5f}, {7, 2.5f, 2}, {-0.5f, 1, 0.5f}, {-7.25f, 2, 0.75f}, {720, 360, 0}, {-10, 360, 350},
    };
    for (const Case& c : cases) {
        const float r = Mathf::Repeat(c.t, c.length);
        EXPECT_NEAR(r, c.expected, 1e-5f) << "Repeat(" << c.t << ", " << c.length << ")";
        EXPECT_GE(r, 0.0f);
        // The upper bound is inclusive, so a result that rounding brings up to the length itself
        // still passes.
        EXPECT_LE(r, c.length);
    }
}

// The pattern repeats every two lengths: with length 2, 9.75 - 8 = 1.75 is on the way up and stays
// 1.75, while 3 is on the way down and gives 4 - 3 = 1.
TEST(MathfTest, PingPongBouncesIncludingNegatives) {
    struct Case {
        float t, expected;
    };
    // Length 2: up 0..2 over t in [0, 2], back down over [2, 4], and mirrored for negative t.
    const Case cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1},  {2, 2},  {2.5f, 1.5f}, {3, 1},        {4, 0},
                          {5, 1}, {-1, 1},      {-2, 2}, {-3, 1}, {-4, 0},      {-0.5f, 0.5f}, {9.75f, 1.75f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::PingPong(c.t, 2.0f), c.expected, 1e-5f) << "PingPong(" << c.t << ", 2)";
    }
}

TEST(MathfTest, LerpClampsAndLerpUnclampedExtrapolates) {
    struct Case {
        float t, clamped, unclamped;
    };
    // The two columns part only outside 0 to 1: for t = 1.5 the unclamped result is 2 + 4 * 1.5 =
    // 8, while the clamped one stops at 6.
    const Case cases[] = {{-0.5f, 2, 0}, {0, 2, 2}, {0.25f, 3, 3}, {1, 6, 6}, {1.5f, 6, 8}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Lerp(2, 6, c.t), c.clamped) << c.t;
        EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 6, c.t), c.unclamped) << c.t;
    }
}

TEST(MathfTest, InverseLerpClampsAndIsZeroForEqualEnds) {
    struct Case {
        float a, b, v, expected;
    };
    // Reversed ends work as well: (3 - 6) / (2 - 6) = 0.75. Equal ends would divide by zero, so
    // the answer is fixed at 0, even for a value beyond them.
    const Case cases[] = {{2, 6, 3, 0.25f}, {2, 6, 10, 1}, {2, 6, 0, 0}, {6, 2, 3, 0.75f}, {5, 5, 5, 0}, {5, 5, 9, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.expected) << c.a << " " << c.b << " " << c.v;
    }
}

TEST(MathfTest, ApproximatelyScalesWithMagnitude) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the larger value: at 1e6 a millionth is 1, so a gap of 0.5 passes
    // and 2 fails. A purely relative tolerance would shrink to nothing beside zero, hence the
    // denormal rows: 1e-44 is 7 denormal steps from zero, 1e-43 is 71.
    const Case cases[] = {
        {1, 1, true},
        {1, 1.0000001f, true},
        {1, 1.00001f, false},
        {1e6f, 1e6f + 0.5f, true}, // within a millionth of the larger value
        {1e6f, 1e6f + 2.0f, false},
        {-3, -3.0000001f, true},
        {0, 0, true},
        {0, 1e-44f, true}, // near zero a few denormals are tolerated
        {0, 1e-43f, false},
        {0, 1e-7f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(MathfTest, MoveTowardsSignAndSmoothStep) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(10, 0, 3), 7);
    // A step of 20 is longer than the gap of 10, so the result stops at the target and does not
    // overshoot.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 20), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 5, 1), 5);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, -2), -2); // negative delta moves away

    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero counts as zero and not as a negative number, although its sign bit is set.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(3.5f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);

    struct Case {
        float t, expected;
    };
    // t is clamped first, then weighted by 3t^2 - 2t^3: at 0.75 that is 1.6875 - 0.84375 =
    // 0.84375, times 10 is 8.4375.
    const Case cases[] = {{-1, 0}, {0, 0}, {0.25f, 1.5625f}, {0.5f, 5}, {0.75f, 8.4375f}, {1, 10}, {2, 10}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, c.t), c.expected) << c.t;
    }
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(4, 2, 0.5f), 3);
}

TEST(MathfTest, DeltaAngleAndLerpAngleTakeTheShortWayRound) {
    struct Case {
        float current, target, delta;
    };
    // Results lie above -180 and up to 180 inclusive: a target of 180 gives 180, but 181 gives 181
    // - 360 = -179. Whole turns drop out, so 540 also gives 180.
    const Case cases[] = {{10, 30, 20},  {30, 10, -20},  {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                          {0, 540, 180}, {0, -190, 170}, {720, 0, 0},   {-45, 45, 90},  {0, 181, -179}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current << " -> " << c.target;
    }
    // The result is the start plus a share of the short turn and is not wrapped back: 350 + 0.5 *
    // 20 = 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.5f), 0, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 2.0f), 370, 1e-4f);  // clamped to t = 1
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, -1.0f), 350, 1e-4f); // clamped to t = 0
}

TEST(MathfTest, IntegerRounding) {
    struct Case {
        float v;
        int floor, ceil, round;
    };
    // Halves round to the even neighbour, so 1.5 and 2.5 both become 2 and 0.5 becomes 0. Floor
    // and ceiling differ from an integer cast, which drops the fraction: -1.5 floors to -2. The
    // last value is held exactly by a float, so it is a true half.
    const Case cases[] = {
        {1.5f, 1, 2, 2},     {2.5f, 2, 3, 2},
        {-1.5f, -2, -1, -2}, {-2.5f, -3, -2, -2},
        {0.5f, 0, 1, 0},     {0.49f, 0, 1, 0},
        {-0.2f, -1, 0, 0},   {3.0f, 3, 3, 3},
        {-3.7f, -4, -3, -4}, {1e6f + 0.5f, 1000000, 1000001, 1000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
    }
    EXPECT_EQ(Mathf::Min(2, -3), -3);
    EXPECT_EQ(Mathf::Max(2.5f, -3.0f), 2.5f);
    EXPECT_EQ(Mathf::Abs(-4), 4);
    EXPECT_EQ(Mathf::Abs(-4.5f), 4.5f);
    EXPECT_FLOAT_EQ(Mathf::Sqrt(2.25f), 1.5f);
    EXPECT_EQ(Mathf::Floor(-0.5f), -1.0f);
}

::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 1e-6f) {
    // With a tolerance of 0 this is plain equality, where 0 and -0 still match.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                         << ") vs expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ")";
}

TEST(ColorTest, ConstructionAndConstants) {
    // No arguments give alpha 0, while three arguments give alpha 1.
    EXPECT_TRUE(Near(Color(), {0, 0, 0, 0}, 0.0f));
    EXPECT_TRUE(Near(Color(0.1f, 0.2f, 0.3f), {0.1f, 0.2f, 0.3f, 1.0f}, 0.0f));
    struct Case {
        const char* name;
        Color value, expected;
    };
    // Yellow is not the pure mix (1, 1, 0): its green is 235 / 255 and its blue 4 / 255. The zero
    // tolerance below means these constants must match to the last bit.
    const Case cases[] = {
        {"white", Color::white(), {1, 1, 1, 1}},
        {"black", Color::black(), {0, 0, 0, 1}},
        {"red", Color::red(), {1, 0, 0, 1}},
        {"green", Color::green(), {0, 1, 0, 1}},
        {"blue", Color::blue(), {0, 0, 1, 1}},
        {"clear", Color::clear(), {0, 0, 0, 0}},
        {"yellow", Color::yellow(), {1, 0.92156863f, 0.015686275f, 1}},
        {"cyan", Color::cyan(), {0, 1, 1, 1}},
        {"magenta", Color::magenta(), {1, 0, 1, 1}},
        {"gray", Color::gray(), {0.5f, 0.5f, 0.5f, 1}},
        {"grey", Color::grey(), {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.value, c.expected, 0.0f)) << c.name;
    }
}

TEST(ColorTest, EqualitySumsSquaredDifferencesOfAllFourComponentsAgainstOneTenBillionth) {
    struct Case {
        Color offset;
        bool equal;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, true},
        {{0.9e-5f, 0, 0, 0}, true},                       // 8.1e-11
        {{1.1e-5f, 0, 0, 0}, false},                      // 1.21e-10
        {{0, 0, 0, -1.1e-5f}, false},                     // alpha counts too
        {{0.45e-5f, 0.45e-5f, 0.45e-5f, 0.45e-5f}, true}, // 8.1e-11
        {{0.6e-5f, 0.6e-5f, 0.6e-5f, 0.6e-5f}, false},    // 1.44e-10, each component alone would pass
    };
    // Adding an offset to these values rounds each component by at most about 6e-8, which is small
    // beside offsets near 1e-5 and cannot carry a case across the limit.
    const Color base(0.25f, 0.5f, 0.75f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.r << " " << c.offset.g << " " << c.offset.b << " " << c.offset.a);
        EXPECT_EQ(base == base + c.offset, c.equal);
        EXPECT_EQ(base != base + c.offset, !c.equal);
    }
}

TEST(ColorTest, ArithmeticIsComponentwiseIncludingAlpha) {
    // Results are not limited to 0 to 1: the sum reaches 1.5 and the difference falls to -0.5.
    const Color x(0.5f, 0.25f, 1.0f, 0.5f);
    const Color y(0.25f, 0.5f, 0.5f, 1.0f);
    EXPECT_TRUE(Near(x + y, {0.75f, 0.75f, 1.5f, 1.5f}));
    EXPECT_TRUE(Near(x - y, {0.25f, -0.25f, 0.5f, -0.5f}));
    EXPECT_TRUE(Near(x * y, {0.125f, 0.125f, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(x * 2.0f, {1, 0.5f, 2, 1}));
    EXPECT_TRUE(Near(2.0f * x, {1, 0.5f, 2, 1}));
    EXPECT_TRUE(Near(x / 2.0f, {0.25f, 0.125f, 0.5f, 0.25f}));
}

TEST(ColorTest, LerpClampsAllFourComponents) {
    const Color from(0, 0.2f, 1, 0);
    const Color to(1, 0.6f, 0, 1);
    struct Case {
        float t;
        Color clamped, unclamped;
    };
    // Worked example for t = 1.5: green is 0.2 + 0.4 * 1.5 = 0.8 and blue 1 - 1.5 = -0.5 when
    // unclamped, while the clamped form returns the end colour.
    const Case cases[] = {
        {-0.5f, from, {-0.5f, 0.0f, 1.5f, -0.5f}},
        {0.25f, {0.25f, 0.3f, 0.75f, 0.25f}, {0.25f, 0.3f, 0.75f, 0.25f}},
        {1.5f, to, {1.5f, 0.8f, -0.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Color::Lerp(from, to, c.t), c.clamped)) << c.t;
        EXPECT_TRUE(Near(Color::LerpUnclamped(from, to, c.t), c.unclamped)) << c.t;
    }
}

TEST(Color32Test, ConvertsFromColorByClampingAndRounding) {
    struct Case {
        float value;
        std::uint8_t expected;
    };
    // A channel is scaled by 255 and rounded to the nearest byte, so 0.2 gives 51. NaN needs a
    // rule of its own: it passes no ordered comparison, and casting it to an integer is undefined
    // in C++.
    const Case cases[] = {
        {0.0f, 0},
        {1.0f, 255},
        {0.5f, 128}, // 127.5 rounds up
        {0.2f, 51},
        {100.0f / 255.0f, 100},
        {0.499f / 255.0f, 0},
        {0.501f / 255.0f, 1},
        {-0.5f, 0},
        {2.0f, 255},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        const Color32 converted = Color32::FromColor(Color(c.value, c.value, c.value, c.value));
        EXPECT_EQ(converted.r, c.expected) << c.value;
        EXPECT_EQ(converted.a, c.expected) << c.value;
    }
    // Four different channels show a swap that the equal channels above cannot.
    const Color32 mixed = Color32::FromColor(Color(1.0f, 0.0f, 0.2f, 0.5f));
    EXPECT_EQ(mixed, Color32(255, 0, 51, 128));
}

TEST(Color32Test, EveryByteSurvivesARoundTripThroughColor) {
    for (int v = 0; v <= 255; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        // Green runs against red and blue, so exchanging it with either one shows for every byte.
        const Color32 original(byte, static_cast<std::uint8_t>(255 - v), byte, 255);
        const Color asColor = original.ToColor();
        EXPECT_FLOAT_EQ(asColor.r, v / 255.0f);
        // v / 255 in float is off by far less than half a byte step, so rounding must bring back
        // the same byte.
        EXPECT_EQ(Color32::FromColor(asColor), original) << v;
    }
}

TEST(Color32Test, LerpClampsAndRounds) {
    const Color32 from(0, 100, 255, 10);
    const Color32 to(255, 200, 0, 20);
    EXPECT_EQ(Color32::Lerp(from, to, 0.5f), Color32(128, 150, 128, 15));
    EXPECT_EQ(Color32::Lerp(from, to, -1.0f), from);
    EXPECT_EQ(Color32::Lerp(from, to, 2.0f), to);
    // The half 12.5 goes up to 13, unlike RoundToInt, which takes halves to the even side and
    // would give 12.
    EXPECT_EQ(Color32::Lerp(from, to, 0.25f), Color32(64, 125, 191, 13)); // 63.75, 125, 191.25, 12.5
    EXPECT_EQ(Color32(), Color32(0, 0, 0, 0));
}

} // namespace
