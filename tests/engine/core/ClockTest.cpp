/*
 * Checks a clock whose time source and local offset can be replaced for the whole process, and the
 * conversion of its time points to and from text. Clock tests install a source, a scoped override,
 * an offset or a TZ value and read the time back; the fixture undoes these afterwards, since they
 * would otherwise leak into later tests. Formatting and parsing are checked against tables of
 * instants and strings.
 */
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace powder {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

using Ticks = duration<long long, std::ratio<1, 10'000'000>>;

// The second argument is the time since midnight UTC; without it the result is midnight itself.
Clock::TimePoint At(year_month_day date, Clock::TimePoint::duration sinceMidnight = {}) {
    return Clock::TimePoint{sys_days{date}} + sinceMidnight;
}

// Leaves the clock and the process time zone as it found them.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            savedZone = zone;
        }
    }
    void TearDown() override {
        Clock::SetSource(nullptr);
        Clock::SetLocalOffset(std::nullopt);
        if (savedZone) {
            setenv("TZ", savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps its own copy of the zone rules, so changing TZ has to be followed by
        // tzset.
        tzset();
    }

    std::optional<std::string> savedZone;
};

TEST_F(ClockTest, SourceReplacesUtcNowAndNullptrRestoresIt) {
    int calls = 0;
    Clock::SetSource([&calls] {
        ++calls;
        // Each call gives a time one second later, so the test can tell a fresh call from a
        // remembered result.
        return Clock::TimePoint{} + seconds{calls};
    });
    EXPECT_EQ(Clock::UtcNow(), Clock::TimePoint{} + 1s);
    EXPECT_EQ(Clock::UtcNow(), Clock::TimePoint{} + 2s);
    Clock::SetSource(nullptr);
    Clock::UtcNow();
    EXPECT_EQ(calls, 2);
}

TEST_F(ClockTest, OverrideFixesTimeAndRestoresThePreviousSource) {
    int calls = 0;
    Clock::SetSource([&calls] {
        ++calls;
        return Clock::TimePoint{};
    });
    const Clock::TimePoint fixed = At(2026y / 12 / 23, 9h + 57min + 53s);
    {
        Clock::Override outer(fixed);
        EXPECT_EQ(Clock::UtcNow(), fixed);
        {
            Clock::Override inner(fixed + 1h);
            EXPECT_EQ(Clock::UtcNow(), fixed + 1h);
            // Changes the time of the override in force, without adding another level to undo.
            inner.Set(fixed + 2h);
            EXPECT_EQ(Clock::UtcNow(), fixed + 2h);
        }
        EXPECT_EQ(Clock::UtcNow(), fixed);
    }
    // The counting source was never asked while an override was active, and the next call shows
    // that it is back in place.
    EXPECT_EQ(calls, 0);
    Clock::UtcNow();
    EXPECT_EQ(calls, 1);
}

TEST_F(ClockTest, OverrideWithOffsetPinsLocalTimeAndRestoresTheOffset) {
    Clock::SetLocalOffset(3h);
    const Clock::TimePoint fixed = At(2026y / 6 / 1, 12h);
    {
        // The offset given here hides the 3h set above until the block ends. The plain override
        // after it has no offset of its own, so the 3h applies again.
        Clock::Override override(fixed, -7h);
        EXPECT_EQ(Clock::LocalNow(), fixed - 7h);
    }
    Clock::Override plain(fixed);
    EXPECT_EQ(Clock::LocalNow(), fixed + 3h);
}

TEST_F(ClockTest, PinnedOffsetShiftsLocalNow) {
    const Clock::TimePoint fixed = At(2026y / 12 / 31, 23h + 30min);
    Clock::Override override(fixed);
    // Starting from 23:30 on 31 December, the positive offsets push the local time into the next
    // year.
    for (const seconds offset : {seconds{0}, seconds{5h + 30min}, seconds{-8h}, seconds{14h}}) {
        Clock::SetLocalOffset(offset);
        EXPECT_EQ(Clock::LocalNow(), fixed + offset) << offset.count();
    }
}

TEST_F(ClockTest, LocalNowFollowsTheZoneOffsetAtThatInstant) {
    const struct {
        const char* zone;
        Clock::TimePoint utc;
        seconds offset;
    } cases[] = {
        {"UTC0", At(2026y / 1 / 15, 12h), 0s},
        // POSIX TZ strings count west as positive, so "-5:30" is five and a half hours east.
        {"IST-5:30", At(2026y / 1 / 15, 12h), 5h + 30min},
        {"EST5EDT,M3.2.0,M11.1.0", At(2026y / 1 / 15, 12h), -5h},
        {"EST5EDT,M3.2.0,M11.1.0", At(2026y / 7 / 15, 12h), -4h},
    };
    for (const auto& c : cases) {
        // There is no tzset here, so LocalNow has to notice the changed TZ by itself.
        setenv("TZ", c.zone, 1);
        // The two EST5EDT cases differ only in date: January gives -5h and July -4h, so the offset
        // must be worked out for the overridden instant and not for the real present.
        Clock::Override override(c.utc);
        EXPECT_EQ(Clock::LocalNow(), c.utc + c.offset) << c.zone;
    }
}

TEST_F(ClockTest, FormatTimeReplacesTokensAndKeepsOtherCharacters) {
    const Clock::TimePoint time = At(2026y / 3 / 7, 9h + 5min + 3s + 999ms);
    // Tokens are matched at full length and the rest is copied. In "yyyyy" the first four letters
    // become 2026 and the fifth stays, giving "2026y"; single letters such as "M" or "d" are not
    // tokens.
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"HH:mm:ss", "09:05:03"},
        {"yyyy-MM-dd", "2026-03-07"},
        {"yyyy-MM-dd HH:mm:ss", "2026-03-07 09:05:03"},
        {"dd/MM/yyyy at HH.mm", "07/03/2026 at 09.05"},
        {"Day dd", "Day 07"},
        {"yyyyy M d H m s", "2026y M d H m s"},
        {"HHmmss", "090503"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::FormatTime(time, c.format), c.expected) << c.format;
    }
}

TEST_F(ClockTest, FormatTimeUsesTheTimeAsGivenAndTruncates) {
    // Fractions are rounded down, also before 1970: half a second before the epoch is 23:59:59 of
    // the previous day, where cutting towards zero would give 00:00:00.
    const struct {
        Clock::TimePoint time;
        const char* expected;
    } cases[] = {
        {Clock::TimePoint{}, "1970-01-01 00:00:00"},
        {At(2026y / 12 / 31, 23h + 59min + 59s + 999999999ns), "2026-12-31 23:59:59"},
        {Clock::TimePoint{} - 500ms, "1969-12-31 23:59:59"},
        {At(2024y / 2 / 29, 13h), "2024-02-29 13:00:00"},
        {At(1999y / 1 / 1, 0s), "1999-01-01 00:00:00"},
    };
    // With a zone five and a half hours east in force, any conversion to local time inside
    // FormatTime would change the results.
    setenv("TZ", "IST-5:30", 1);
    tzset();
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::FormatTime(c.time, "yyyy-MM-dd HH:mm:ss"), c.expected);
    }
}

TEST_F(ClockTest, RoundTripTextHasSevenFractionalDigits) {
    // One digit in the last place is 100ns. 150ns is therefore written as .0000001, and 100ns
    // before the epoch as .9999999 of the previous day. The years 1678 and 2262 lie near the ends
    // of what a 64-bit count of nanoseconds from 1970 can hold.
    const struct {
        Clock::TimePoint time;
        const char* text;
    } cases[] = {
        {At(2026y / 12 / 23, 9h + 57min + 53s + Ticks{1234567}), "2026-12-23T09:57:53.1234567Z"},
        {Clock::TimePoint{}, "1970-01-01T00:00:00.0000000Z"},
        {Clock::TimePoint{} - 100ns, "1969-12-31T23:59:59.9999999Z"},
        {At(2000y / 2 / 29, 150ns), "2000-02-29T00:00:00.0000001Z"},
        {At(2262y / 1 / 1, 5ms), "2262-01-01T00:00:00.0050000Z"},
        {At(1678y / 1 / 1), "1678-01-01T00:00:00.0000000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::ToRoundTrip(c.time), c.text);
    }
}

TEST_F(ClockTest, ParseRoundTripReadsWhatToRoundTripWrites) {
    // These are all whole multiples of 100ns; anything finer would be lost in the text and could
    // not come back equal.
    const Clock::TimePoint times[] = {
        At(2026y / 12 / 23, 9h + 57min + 53s + Ticks{1234567}), Clock::TimePoint{}, Clock::TimePoint{} - 100ns,
        At(1999y / 12 / 31, 23h + 59min + 59s + 900ms),         At(2262y / 1 / 1),
    };
    for (const Clock::TimePoint time : times) {
        const std::string text = Clock::ToRoundTrip(time);
        EXPECT_EQ(Clock::ParseRoundTrip(text), time) << text;
    }
}

TEST_F(ClockTest, ParseRoundTripAcceptsShorterFractions) {
    const Clock::TimePoint base = At(2026y / 12 / 23, 9h + 57min + 53s);
    // Digits count from the left of the fraction, so ".5" is 500ms and ".000001" is one
    // microsecond.
    const struct {
        const char* text;
        Clock::TimePoint expected;
    } cases[] = {
        {"2026-12-23T09:57:53Z", base},
        {"2026-12-23T09:57:53.5Z", base + 500ms},
        {"2026-12-23T09:57:53.123Z", base + 123ms},
        {"2026-12-23T09:57:53.000001Z", base + 1us},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Clock::ParseRoundTrip(c.text), c.expected) << c.text;
    }
}

TEST_F(ClockTest, ParseRoundTripRejectsMalformedText) {
    // Apart from shape errors, the list has dates and times that look right but do not exist: 2026
    // is not a leap year, April has 30 days, and 24:00 and a 60th second are refused. Eight
    // fractional digits are an error and are not cut to seven.
    const char* const cases[] = {
        "",
        "2026-12-23",
        "2026-12-23T09:57:53",
        "2026-12-23T09:57:53.1234567",
        "2026-12-23T09:57:53.1234567z",
        "2026-12-23T09:57:53.1234567Z ",
        " 2026-12-23T09:57:53.1234567Z",
        "2026-12-23T09:57:53.12345678Z",
        "2026-12-23T09:57:53.Z",
        "2026-12-23T09:57:53+01:00",
        "2026-12-23 09:57:53Z",
        "2026-1-23T09:57:53Z",
        "+2026-12-23T09:57:53Z",
        "2026-12-23T9:57:53Z",
        "2026-13-01T00:00:00Z",
        "2026-00-01T00:00:00Z",
        "2026-02-29T00:00:00Z",
        "2026-04-31T00:00:00Z",
        "2026-12-23T24:00:00Z",
        "2026-12-23T09:60:00Z",
        "2026-12-23T09:57:60Z",
        "2026-12-23T09:57:5aZ",
        // Outside what a nanosecond system_clock can hold.
        "9999-12-31T23:59:59Z",
        "0001-01-01T00:00:00Z",
    };
    for (const char* text : cases) {
        // Failure is reported as nullopt, so the caller can tell it from a real time such as the
        // epoch.
        EXPECT_EQ(Clock::ParseRoundTrip(text), std::nullopt) << '"' << text << '"';
    }
}

} // namespace
} // namespace powder
