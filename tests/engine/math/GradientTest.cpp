/*
 * Checks colour gradients that hold two separate key lists, one for colour and one for alpha, in
 * blending and in stepped mode. The tests fill the lists through SetKeys, sample with Evaluate and
 * compare all four channels through Near, where a tolerance of zero asks for an exact match.
 * Colour and alpha keys often sit at different times, so mixing up the lists would change the
 * results.
 */
#include "engine/math/Gradient.h"

#include "engine/math/Color.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using powder::Color;
using powder::Gradient;
using powder::GradientAlphaKey;
using powder::GradientColorKey;

::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 1e-6f) {
    // A NaN channel makes its comparison false, so it is reported as a failure.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                                         << ") vs expected (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ", " << expected.a << ")";
}

TEST(GradientTest, DefaultIsOpaqueWhite) {
    const Gradient gradient;
    EXPECT_EQ(gradient.mode, Gradient::Mode::Blend);
    ASSERT_EQ(gradient.colorKeys().size(), 2u);
    ASSERT_EQ(gradient.alphaKeys().size(), 2u);
    EXPECT_EQ(gradient.colorKeys()[0].time, 0.0f);
    EXPECT_EQ(gradient.colorKeys()[1].time, 1.0f);
    EXPECT_TRUE(Near(gradient.colorKeys()[0].color, Color::white(), 0.0f));
    EXPECT_EQ(gradient.alphaKeys()[1].alpha, 1.0f);
    for (const float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
        EXPECT_TRUE(Near(gradient.Evaluate(t), Color::white(), 0.0f)) << t;
    }
}

TEST(GradientTest, BlendInterpolatesColourAndAlphaSeparatelyAndHoldsTheEnds) {
    Gradient gradient;
    gradient.SetKeys({{Color::red(), 0.2f}, {Color::blue(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    struct Case {
        float time;
        Color expected;
    };
    // Worked example for 0.4: colour is (0.4 - 0.2) / 0.8 = 0.25 of the way from red to blue,
    // while alpha has fallen to 1 - 0.4 / 0.5 = 0.2.
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 1}},   // before both first keys
        {0.1f, {1, 0, 0, 0.8f}}, // colour held, alpha already blending
        {0.2f, {1, 0, 0, 0.6f}},    {0.4f, {0.75f, 0, 0.25f, 0.2f}},
        {0.6f, {0.5f, 0, 0.5f, 0}}, // alpha held after its last key
        {1.0f, {0, 0, 1, 0}},       {3.0f, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(gradient.Evaluate(c.time), c.expected, 1e-5f)) << c.time;
    }
}

TEST(GradientTest, FixedUsesTheFirstKeyAtOrAfterTheTime) {
    Gradient gradient;
    // SetKeys must leave the mode alone, since it is called after this and the samples still
    // expect steps.
    gradient.mode = Gradient::Mode::Fixed;
    gradient.SetKeys({{Color::red(), 0.25f}, {Color::green(), 0.5f}, {Color::blue(), 1.0f}},
                     {{0.2f, 0.3f}, {0.9f, 0.8f}});
    struct Case {
        float time;
        Color expected;
    };
    // A key covers the time it sits on: alpha is still 0.2 at 0.3 and becomes 0.9 at 0.31. After
    // the last key of a list, its value is held, as alpha is at 0.9.
    const Case cases[] = {
        {-1.0f, {1, 0, 0, 0.2f}}, {0.0f, {1, 0, 0, 0.2f}}, {0.25f, {1, 0, 0, 0.2f}}, {0.3f, {0, 1, 0, 0.2f}},
        {0.31f, {0, 1, 0, 0.9f}}, {0.5f, {0, 1, 0, 0.9f}}, {0.6f, {0, 0, 1, 0.9f}},  {0.9f, {0, 0, 1, 0.9f}},
        {1.0f, {0, 0, 1, 0.9f}},  {1.5f, {0, 0, 1, 0.9f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(gradient.Evaluate(c.time), c.expected, 0.0f)) << c.time;
    }
}

TEST(GradientTest, SetKeysSortsByTimeAndEmptyListsMeanWhiteAndOpaque) {
    Gradient gradient;
    // The value comes before the time in these initialisers, so {0.5, 1.0} is alpha 0.5 at time 1.
    gradient.SetKeys({{Color::blue(), 1.0f}, {Color::red(), 0.0f}, {Color::green(), 0.5f}},
                     {{0.5f, 1.0f}, {1.0f, 0.0f}});
    ASSERT_EQ(gradient.colorKeys().size(), 3u);
    EXPECT_EQ(gradient.colorKeys()[0].time, 0.0f);
    EXPECT_EQ(gradient.colorKeys()[1].time, 0.5f);
    EXPECT_EQ(gradient.colorKeys()[2].time, 1.0f);
    EXPECT_EQ(gradient.alphaKeys()[0].alpha, 1.0f);
    EXPECT_TRUE(Near(gradient.Evaluate(0.25f), {0.5f, 0.5f, 0, 0.875f}, 1e-6f)); // alpha 1 at 0 to 0.5 at 1

    gradient.SetKeys({}, {});
    EXPECT_TRUE(Near(gradient.Evaluate(0.3f), Color::white(), 0.0f));
    // Each list falls back separately: the empty alpha list means opaque, while the lone red key
    // holds at every time.
    gradient.SetKeys({{Color::red(), 0.5f}}, {});
    EXPECT_TRUE(Near(gradient.Evaluate(0.1f), Color::red(), 0.0f));
}

} // namespace
