/*
 * Pins down how FormatWith replaces numbered placeholders with the text of its arguments. The
 * tests go from plain substitution through alignment and numeric formats to placeholders that
 * can't be resolved, which are left in the output as written instead of raising an error.
 */
#include "utilities/StringExtension.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace powder {
namespace {

TEST(StringExtension, PlaceHoldersTakeTheArgumentsText) {
    EXPECT_EQ(StringExtension::FormatWith("Level {0}", 3), "Level 3");
    EXPECT_EQ(StringExtension::FormatWith("{1}-{0}-{1}", "a", std::string("b")), "b-a-b");
    EXPECT_EQ(StringExtension::FormatWith("{0} {1} {2}", 1.5f, 0.1, true), "1.5 0.1 True");
    // Doubled braces are escapes: "{{0}}" yields the literal "{0}" and uses no argument, while the
    // single-braced holder after it is replaced.
    EXPECT_EQ(StringExtension::FormatWith("{{0}} is {0}", 'x'), "{0} is x");
    EXPECT_EQ(StringExtension::FormatWith("no holders"), "no holders");
}

TEST(StringExtension, AlignmentPadsToTheWidth) {
    EXPECT_EQ(StringExtension::FormatWith("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(StringExtension::FormatWith("[{0,-5}]", 42), "[42   ]");
    // The width is a minimum, so "42" is not cut down to one character.
    EXPECT_EQ(StringExtension::FormatWith("[{0,1}]", 42), "[42]");
}

TEST(StringExtension, StandardNumericFormats) {
    struct Case {
        const char* format;
        std::string expected;
        std::string actual;
    };
    // Ties round away from zero: 0.125 with F2 gives 0.13. A negative value that rounds to zero
    // loses its sign, so -0.001 gives 0.00. Rounding may carry into the exponent, as 9.99 with E1
    // becomes 1.0E+001. Hexadecimal follows the argument's own width, so -1 gives eight digits as
    // an int and two as an int8_t. A format that doesn't suit the argument, such as D2 for 1.5 or
    // F2 for text, leaves the plain text form.
    const Case cases[] = {
        {"{0:F2}", "3.14", StringExtension::FormatWith("{0:F2}", 3.14159)},
        {"{0:F0}", "3", StringExtension::FormatWith("{0:F0}", 2.5f - 0.0001f + 0.5f)},
        {"{0:F1}", "0.3", StringExtension::FormatWith("{0:F1}", 0.25)},
        {"{0:F1}", "0.1", StringExtension::FormatWith("{0:F1}", 0.15)}, // 0.1499999... as a double
        {"{0:F2}", "0.13", StringExtension::FormatWith("{0:F2}", 0.125)},
        {"{0:F2}", "-0.13", StringExtension::FormatWith("{0:F2}", -0.125)},
        {"{0:F2}", "0.00", StringExtension::FormatWith("{0:F2}", -0.001)},
        {"{0:F}", "7.00", StringExtension::FormatWith("{0:F}", 7)},
        {"{0:N2}", "1,234,567.89", StringExtension::FormatWith("{0:N2}", 1234567.891)},
        {"{0:N0}", "-1,000", StringExtension::FormatWith("{0:N0}", -1000)},
        {"{0:D4}", "0042", StringExtension::FormatWith("{0:D4}", 42)},
        {"{0:D3}", "-007", StringExtension::FormatWith("{0:D3}", -7)},
        {"{0:X}", "FF", StringExtension::FormatWith("{0:X}", 255)},
        {"{0:x4}", "00ff", StringExtension::FormatWith("{0:x4}", 255)},
        {"{0:X}", "FFFFFFFF", StringExtension::FormatWith("{0:X}", -1)},
        {"{0:X}", "FF", StringExtension::FormatWith("{0:X}", std::int8_t{-1})},
        {"{0:P1}", "12.5 %", StringExtension::FormatWith("{0:P1}", 0.125)},
        {"{0:E2}", "1.23E+004", StringExtension::FormatWith("{0:E2}", 12345.0)},
        {"{0:e3}", "-9.999e-005", StringExtension::FormatWith("{0:e3}", -0.00009999)},
        {"{0:E1}", "1.0E+001", StringExtension::FormatWith("{0:E1}", 9.99)},
        {"{0:G}", "0.1", StringExtension::FormatWith("{0:G}", 0.1)},
        {"{0:D2}", "1.5", StringExtension::FormatWith("{0:D2}", 1.5)},
        {"{0:F2}", "text", StringExtension::FormatWith("{0:F2}", "text")},
        {"{0:Q}", "5", StringExtension::FormatWith("{0:Q}", 5)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.format;
    }
}

TEST(StringExtension, MalformedPlaceHoldersStandAsWritten) {
    EXPECT_EQ(StringExtension::FormatWith("{1}", 0), "{1}") << "no such argument";
    // A holder with a non-numeric index and one that is never closed are both copied through, even
    // though argument 0 exists.
    EXPECT_EQ(StringExtension::FormatWith("{x} {0", 0), "{x} {0");
    EXPECT_EQ(StringExtension::FormatWith("a } b {0}", 1), "a } b 1");
    EXPECT_EQ(StringExtension::FormatWith("{0,x}", 1), "{0,x}");
}

} // namespace
} // namespace powder
