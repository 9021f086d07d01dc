#include "engine/core/CharConv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace powder {
namespace {

// The conversions built from the C library stand in where the standard library has no floating-point charconv
// (the browser's build); here, where it has, they must give its very text and values.

std::vector<double> Doubles() {
    std::vector<double> values = {0.0,     -0.0,  1.0,    -1.0,   0.1,   1e22, 1e23,   123456789.0, 1.5e-7,
                                  5e-324,  1e308, 0.3,    2.5,    100.0, 1e16, 1e-5,   0.001,       1234.5678,
                                  65536.0, 1e21,  9.5e20, 1e-300, 7e-10, 42.0, 0.0625, 3.0e5,       -271.828};
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const double value = std::bit_cast<double>(state);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
        values.push_back(static_cast<double>(static_cast<std::int32_t>(state)) / 1000.0);
    }
    return values;
}

std::string Text(std::to_chars_result result, char* begin) {
    EXPECT_EQ(result.ec, std::errc());
    return std::string(begin, result.ptr);
}

TEST(CharConv, ShortestTextAsTheStandardLibrarys) {
    char ours[400];
    char theirs[400];
    for (const double value : Doubles()) {
        ASSERT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, value), ours),
                  Text(std::to_chars(theirs, theirs + sizeof theirs, value), theirs));
        const auto single = static_cast<float>(value);
        ASSERT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, single), ours),
                  Text(std::to_chars(theirs, theirs + sizeof theirs, single), theirs));
        for (const auto format : {std::chars_format::scientific, std::chars_format::fixed}) {
            if (format == std::chars_format::fixed && std::fabs(value) > 1e30) {
                continue;
            }
            ASSERT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, value, format), ours),
                      Text(std::to_chars(theirs, theirs + sizeof theirs, value, format), theirs));
            // A float's own shortest digits, not its double's ("0.1", not "0.10000000149011612").
            ASSERT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, single, format), ours),
                      Text(std::to_chars(theirs, theirs + sizeof theirs, single, format), theirs));
            for (const int precision : {0, 3, 17}) {
                ASSERT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, value, format, precision), ours),
                          Text(std::to_chars(theirs, theirs + sizeof theirs, value, format, precision), theirs));
            }
        }
    }
}

TEST(CharConv, SpecialValuesAndTooSmallBuffers) {
    char ours[64];
    char theirs[64];
    for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 0.0, -0.0}) {
        EXPECT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, value), ours),
                  Text(std::to_chars(theirs, theirs + sizeof theirs, value), theirs));
        EXPECT_EQ(Text(internal::ToCharsFallback(ours, ours + sizeof ours, value, std::chars_format::scientific), ours),
                  Text(std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::scientific), theirs));
    }
    EXPECT_EQ(internal::ToCharsFallback(ours, ours + 3, 1234.5).ec, std::errc::value_too_large);
}

TEST(CharConv, ReadsWhatTheStandardLibraryReads) {
    const std::vector<std::string_view> texts = {
        "0",       "-0",    "1.5",     "-2.25e3", "1e-400", "1e400",  "inf", "-Infinity", "nan",   "nan(12)",
        "+1",      " 1",    "0x10",    ".5",      "5.",     "1e",     "1e+", "1.5e+2x",   "",      "-",
        "3.14abc", "1e-45", "1.4e-45", "7e-46",   "3.4e38", "3.5e38", "0.1", "00012",     "1_000", "NAN(",
    };
    for (const std::string_view text : texts) {
        double ours = 7.0;
        double theirs = 7.0;
        const auto a = internal::FromCharsFallback(text.data(), text.data() + text.size(), ours);
        const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << text;
        EXPECT_EQ(a.ptr, b.ptr) << text;
        if (b.ec == std::errc()) {
            EXPECT_TRUE(ours == theirs || (std::isnan(ours) && std::isnan(theirs))) << text;
        }
        float oursSingle = 7.0f;
        float theirsSingle = 7.0f;
        const auto c = internal::FromCharsFallback(text.data(), text.data() + text.size(), oursSingle);
        const auto d = std::from_chars(text.data(), text.data() + text.size(), theirsSingle);
        EXPECT_EQ(c.ec, d.ec) << text;
        EXPECT_EQ(c.ptr, d.ptr) << text;
        if (d.ec == std::errc()) {
            EXPECT_TRUE(std::bit_cast<std::uint32_t>(oursSingle) == std::bit_cast<std::uint32_t>(theirsSingle) ||
                        (std::isnan(oursSingle) && std::isnan(theirsSingle)))
                << text;
        }
    }
}

} // namespace
} // namespace powder
