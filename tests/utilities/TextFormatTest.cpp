/*
 * Fixes the text that numbers, booleans, strings, vectors and colours turn into, independent of
 * the user's locale. Floating-point values use their shortest digits and change to an exponent for
 * very large or very small magnitudes.
 */
#include "utilities/TextFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace powder {
namespace {

TEST(TextFormat, NumbersInTheInvariantDefaultForm) {
    struct Case {
        double value;
        const char* expected;
    };
    // The rows straddle both switches to exponent form: 1e14 is written out but 1e15 is not, and
    // 0.0001 is written out but 0.00001 becomes 1E-05. The exponent carries a sign and at least
    // two digits.
    const Case doubles[] = {
        {0, "0"},
        {-0.0, "-0"},
        {1.5, "1.5"},
        {100, "100"},
        {1e6, "1000000"},
        {123.456, "123.456"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.2345678901234568e17, "1.2345678901234568E+17"},
        {-2.5e300, "-2.5E+300"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : doubles) {
        EXPECT_EQ(internal::FormatInvariant(c.value), c.expected) << c.expected;
    }
    EXPECT_EQ(internal::FormatInvariant(0.1f), "0.1") << "a float's own shortest digits";
    EXPECT_EQ(internal::FormatInvariant(16777216.0f), "16777216");
    EXPECT_EQ(internal::FormatInvariant(1e7f), "1E+07");
    EXPECT_EQ(internal::FormatInvariant(3.4028235e38f), "3.4028235E+38");
}

TEST(TextFormat, TextFormsOfValues) {
    EXPECT_EQ(internal::ToText(std::string("plain")), "plain");
    EXPECT_EQ(internal::ToText("literal"), "literal");
    EXPECT_EQ(internal::ToText(false), "False");
    EXPECT_EQ(internal::ToText(-12), "-12");
    EXPECT_EQ(internal::ToText(Vector2(0.125f, 2)), "(0.13, 2.00)");
    EXPECT_EQ(internal::ToText(Color::red()), "RGBA(1.000, 0.000, 0.000, 1.000)");
    // The last letter takes two bytes in UTF-8, so five bytes count as four characters.
    EXPECT_EQ(internal::CharacterCount("gro\xC3\x9F"), 4u);
}

} // namespace
} // namespace powder
