/*
 * Runs a table of numbers through the ordinal formatter, covering last digits, the exceptions at
 * 11 to 13 and negative numbers.
 */
#include "utilities/IntegerUtils.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(IntegerUtils, OrdinalSuffixes) {
    struct Case {
        int number;
        const char* expected;
    };
    // 111 ends in 1 but takes "th" because its last two digits are 11, while 101 takes "st".
    const Case cases[] = {
        {0, "0th"},       {1, "1st"},       {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
        {11, "11th"},     {12, "12th"},     {13, "13th"},   {14, "14th"},   {21, "21st"},   {22, "22nd"},
        {23, "23rd"},     {101, "101st"},   {102, "102nd"}, {111, "111th"}, {112, "112th"}, {113, "113th"},
        {1001, "1001st"}, {1011, "1011th"}, {-1, "-1th"},   {-11, "-11th"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntegerUtils::ToOrdinal(c.number), c.expected) << c.number;
    }
}

} // namespace
} // namespace powder
