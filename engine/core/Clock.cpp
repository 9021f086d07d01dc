#include "engine/core/Clock.h"

#include "engine/core/EngineLocal.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <ratio>
#include <utility>

namespace powder {
namespace {

using namespace std::chrono;

// The round-trip form's unit.
using Ticks = duration<std::int64_t, std::ratio<1, 10'000'000>>;
// The browser's clock counts microseconds: whole numbers of the form's unit, so its times round-trip too.
static_assert(std::ratio_less_equal_v<system_clock::period, Ticks::period> ||
                  std::ratio_divide<system_clock::period, Ticks::period>::den == 1,
              "the round-trip form assumes system_clock is at least as fine as 100 ns, or counts whole 100 ns");

struct ClockState {
    Clock::Source source;
    std::optional<seconds> localOffset;
};

/// Each engine's own, so that a test fixing the clock of one engine leaves the others on theirs; an engine that
/// has none reads the one set outside any engine on its thread, else the system clock.
EngineLocal<ClockState> shared;

ClockState& Shared() {
    return shared.Get();
}

seconds ZoneOffset(Clock::TimePoint utc) {
    // Floor, not a cast: half a second before 1970 must become -1, while truncation would give 0.
    const auto t = static_cast<std::time_t>(floor<seconds>(utc.time_since_epoch()).count());
    // Re-read TZ each time so a zone change made while running is seen; localtime_r need not do it itself.
    tzset();
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        // A time that cannot be broken down is treated as having no offset from UTC.
        return seconds{0};
    }
    // Seconds east of UTC with daylight saving included, so two hours ahead gives 7200.
    return seconds{local.tm_gmtoff};
}

struct Fields {
    long long year;
    long long month;
    long long day;
    long long hour;
    long long minute;
    long long second;
};

Fields Split(Clock::TimePoint time) {
    // Rounding down keeps the time of day positive before 1970: one second before the epoch is
    // 23:59:59 on 31 December 1969.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(time - day)};
    return Fields{static_cast<int>(date.year()),     static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), clock.hours().count(),
                  clock.minutes().count(),           clock.seconds().count()};
}

// The width is a minimum: 7 at width 2 gives "07", while a longer number is written whole.
void AppendPadded(std::string& out, long long value, int width) {
    char buffer[32];
    const int written = std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
    out.append(buffer, static_cast<std::size_t>(written));
}

// Takes ASCII digits only, so signs and spaces fail. The bounds are checked first; after a failure
// value may hold a partial number.
bool ReadDigits(std::string_view text, std::size_t position, std::size_t count, long long& value) {
    if (position + count > text.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = position; i < position + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

Clock::TimePoint Clock::UtcNow() {
    // The copy is called after the lock is released, so a source may itself use Clock without
    // deadlock.
    const Source source = CurrentSource();
    return source ? source() : system_clock::now();
}

Clock::TimePoint Clock::LocalNow() {
    const TimePoint utc = UtcNow();
    const std::optional<seconds> pinned = CurrentLocalOffset();
    return utc + (pinned ? *pinned : ZoneOffset(utc));
}

void Clock::SetSource(Source source) {
    ClockState& state = Shared();
    state.source = std::move(source);
}

void Clock::SetLocalOffset(std::optional<seconds> offset) {
    ClockState& state = Shared();
    state.localOffset = offset;
}

Clock::Source Clock::CurrentSource() {
    if (const ClockState& own = Shared(); own.source) {
        return own.source;
    }
    return shared.In(EngineContext::ThreadOwn()).source;
}

std::optional<seconds> Clock::CurrentLocalOffset() {
    if (const ClockState& own = Shared(); own.localOffset) {
        return own.localOffset;
    }
    return shared.In(EngineContext::ThreadOwn()).localOffset;
}

std::string Clock::FormatTime(TimePoint time, std::string_view format) {
    const Fields fields = Split(time);
    struct Token {
        std::string_view text;
        long long value;
        int width;
    };
    const Token tokens[] = {{"yyyy", fields.year, 4}, {"MM", fields.month, 2},  {"dd", fields.day, 2},
                            {"HH", fields.hour, 2},   {"mm", fields.minute, 2}, {"ss", fields.second, 2}};
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        bool matched = false;
        for (const Token& token : tokens) {
            // Tokens are case-sensitive and have no escape: "dd/MM" on 5 March gives "05/03", but
            // the "mm" inside a word is replaced too. Near the end substr just gives a shorter
            // piece, which cannot match.
            if (format.substr(i, token.text.size()) == token.text) {
                AppendPadded(out, token.value, token.width);
                i += token.text.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            out += format[i++];
        }
    }
    return out;
}

std::string Clock::ToRoundTrip(TimePoint time) {
    const auto day = floor<days>(time);
    // Digits finer than 100 ns are dropped, not rounded: 123456789 ns gives 1234567 ticks, written
    // ".1234567".
    const Ticks sinceMidnight = floor<Ticks>(time - day);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(sinceMidnight)};
    const Ticks fraction = sinceMidnight - floor<seconds>(sinceMidnight);
    char buffer[64];
    const int written = std::snprintf(
        buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%07lldZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<long long>(clock.hours().count()), static_cast<long long>(clock.minutes().count()),
        static_cast<long long>(clock.seconds().count()), static_cast<long long>(fraction.count()));
    return std::string(buffer, static_cast<std::size_t>(written));
}

std::optional<Clock::TimePoint> Clock::ParseRoundTrip(std::string_view text) {
    // Fixed layout "yyyy-MM-ddTHH:mm:ss", then an optional fraction, then 'Z'.
    long long yearValue = 0, monthValue = 0, dayValue = 0, hourValue = 0, minuteValue = 0, secondValue = 0;
    // The order matters: the length test must come before the first direct index into text, and 19
    // is the length of the fixed part.
    if (!ReadDigits(text, 0, 4, yearValue) || text.size() < 19 || text[4] != '-' ||
        !ReadDigits(text, 5, 2, monthValue) || text[7] != '-' || !ReadDigits(text, 8, 2, dayValue) || text[10] != 'T' ||
        !ReadDigits(text, 11, 2, hourValue) || text[13] != ':' || !ReadDigits(text, 14, 2, minuteValue) ||
        text[16] != ':' || !ReadDigits(text, 17, 2, secondValue)) {
        return std::nullopt;
    }
    std::size_t position = 19;
    long long fractionTicks = 0;
    if (position < text.size() && text[position] == '.') {
        ++position;
        std::size_t digits = 0;
        while (position + digits < text.size() && text[position + digits] >= '0' && text[position + digits] <= '9') {
            ++digits;
        }
        if (digits == 0 || digits > 7 || !ReadDigits(text, position, digits, fractionTicks)) {
            return std::nullopt;
        }
        // Scales the digits to ticks: ".5" reads as 5 and six steps make it 5000000, half a
        // second.
        for (std::size_t scale = digits; scale < 7; ++scale) {
            fractionTicks *= 10;
        }
        position += digits;
    }
    // Exactly one character must remain. Testing the length first keeps the index in bounds when
    // the text ends early.
    if (position + 1 != text.size() || text[position] != 'Z') {
        return std::nullopt;
    }

    const year_month_day date{year{static_cast<int>(yearValue)}, month{static_cast<unsigned>(monthValue)},
                              day{static_cast<unsigned>(dayValue)}};
    // No leap seconds: system_clock does not count them.
    if (!date.ok() || hourValue > 23 || minuteValue > 59 || secondValue > 59) {
        return std::nullopt;
    }
    // Summed in ticks because years 0 to 9999 fit in 64 bits at 100 ns, but not at a nanosecond
    // clock's resolution.
    const Ticks ticks = sys_days{date}.time_since_epoch() + hours{hourValue} + minutes{minuteValue} +
                        seconds{secondValue} + Ticks{fractionTicks};
    // Must precede the conversion below, which would overflow: with a 64-bit nanosecond clock, the
    // year 2300 is refused here.
    if (ticks > duration_cast<Ticks>(system_clock::duration::max()) ||
        ticks < duration_cast<Ticks>(system_clock::duration::min())) {
        return std::nullopt;
    }
    return TimePoint{duration_cast<system_clock::duration>(ticks)};
}

Clock::Override::Override(TimePoint utc) : context(EngineContext::Active().Id()) {
    const ClockState& state = Shared();
    previousSource = state.source;
    previousOffset = state.localOffset;
    Set(utc);
}

Clock::Override::Override(TimePoint utc, seconds localOffset) : Override(utc) {
    if (EngineContext* owner = EngineContext::Find(context)) {
        shared.In(*owner).localOffset = localOffset;
    }
}

Clock::Override::~Override() {
    // Given back to the engine it was made in, whichever is active now; nothing to give back to one that has gone.
    if (EngineContext* owner = EngineContext::Find(context)) {
        ClockState& state = shared.In(*owner);
        state.source = std::move(previousSource);
        state.localOffset = previousOffset;
    }
}

void Clock::Override::Set(TimePoint utc) {
    if (EngineContext* owner = EngineContext::Find(context)) {
        shared.In(*owner).source = [utc] { return utc; };
    }
}

} // namespace powder
