/*
 * Checks how large numbers are shortened to a few digits and a suffix, first the table of suffixes
 * and then the text made from doubles and floats.
 */
#include "utilities/AbbrevationUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace powder {
namespace {

// The keys rise by a factor of 1000 from 1e3 to 1e93, which makes 31 entries: five single letters
// and the 26 pairs from AA to ZZ.
TEST(AbbrevationUtility, TableRunsFromThousandsToZZ) {
    const auto& table = AbbrevationUtility::Abbrevations;
    ASSERT_EQ(table.size(), 31u);
    EXPECT_EQ(table.begin()->first, 1e3);
    EXPECT_EQ(table.begin()->second, "K");
    EXPECT_EQ(table.at(1e6), "M");
    EXPECT_EQ(table.at(1e9), "B");
    EXPECT_EQ(table.at(1e12), "T");
    EXPECT_EQ(table.at(1e15), "Q");
    EXPECT_EQ(table.at(1e18), "AA");
    EXPECT_EQ(table.at(1e21), "BB");
    EXPECT_EQ(table.rbegin()->first, 1e93);
    EXPECT_EQ(table.rbegin()->second, "ZZ");
}

TEST(AbbrevationUtility, AbbreviatesDoubles) {
    struct Case {
        double number;
        bool capital;
        const char* expected;
    };
    // Digits are cut, not rounded: 999.99 gives 999.9. One digit before the point leaves room for
    // two after it (1.234567 to 1.23), two or three digits for one (123.456 to 123.4). The minus
    // sign does not count towards that length, and capital affects just the suffix.
    const Case cases[] = {
        {1500, true, "1.5K"},
        {1234567, true, "1.23M"},
        {123456, true, "123.4K"},
        {12345, true, "12.3K"},
        {1000, true, "1K"},
        {1000, false, "1k"},
        {1000000, false, "1m"},
        {100000, true, "100K"},
        {2.5e18, true, "2.5AA"},
        {1e93, false, "1zz"},
        {999, true, "999"},
        {12.345, true, "12.3"},
        {5, true, "5"},
        {0, true, "0"},
        {-1500, true, "-1.5K"},
        {-1234, true, "-1.23K"},
        {-123456, true, "-123.4K"},
        {-2000000, false, "-2m"},
        {-12.345, true, "-12.3"},
        {-999, true, "-999"},
        {999.99, true, "999.9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(c.number, c.capital), c.expected) << c.number;
    }
}

TEST(AbbrevationUtility, FloatsDivideInDoublePrecision) {
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(1500.0f, true), "1.5K");
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(1234567.0f, true), "1.23M");
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(-1500.0f, true), "-1.5K");
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(12.345f, true), "12.3");
    // Widened to double, this value would read 0.10000000149 and be cut to 0.10.
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(0.1f, true), "0.1") << "the float's own shortest text";
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(1e-5f, true), "1E-05") << "no point to cut at";
    EXPECT_EQ(AbbrevationUtility::AbbreviateNumber(999.0f, false), "999");
}

} // namespace
} // namespace powder
