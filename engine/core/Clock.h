#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace powder {

/// Wall-clock time for game code, replaceable in tests. A replacement belongs to the active context (see
/// `EngineContext`): an engine reads its own, else the one set on its thread outside any engine, else the system
/// clock; so a test can fix the time around the engines it makes, and engines on other threads never see it.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    class Override;

    /// The current UTC instant, from the source set by SetSource or else the system clock.
    static TimePoint UtcNow();

    /// UtcNow() shifted by the local zone offset in force at that instant, so that its UTC fields (as FormatTime
    /// reads them) show local wall-clock time. The offset comes from the C library's zone (TZ) unless pinned.
    static TimePoint LocalNow();

    /// Replaces the active context's source of UtcNow (LocalNow follows it); nullptr takes it away.
    static void SetSource(Source source);

    /// Pins the offset LocalNow adds in the active context; nullopt takes the pin away.
    static void SetLocalOffset(std::optional<std::chrono::seconds> offset);

    /// Formats the fields of time as given (no zone shift). Tokens: yyyy (year), MM (month), dd (day), HH (hour,
    /// 24-hour), mm (minute), ss (second), all zero-padded; every other character, including a lone y, M, d, H, m
    /// or s, is copied as is. Fields are truncated, never rounded.
    static std::string FormatTime(TimePoint time, std::string_view format);

    /// The long time pattern of the culture in force, which is the invariant culture's.
    static constexpr std::string_view longTimePattern = "HH:mm:ss";
    /// `time` formatted with longTimePattern, e.g. "09:57:53".
    static std::string ToLongTimeString(TimePoint time) { return FormatTime(time, longTimePattern); }

    /// ISO-8601 UTC with seven fractional digits, "2026-12-23T09:57:53.1234567Z"; time is truncated to 100 ns.
    static std::string ToRoundTrip(TimePoint time);

    /// Reads what ToRoundTrip writes; also accepts 1 to 6 fractional digits or none. Returns nullopt when text is
    /// malformed, names an invalid date or time, or names an instant TimePoint cannot hold.
    static std::optional<TimePoint> ParseRoundTrip(std::string_view text);

private:
    static Source CurrentSource();
    static std::optional<std::chrono::seconds> CurrentLocalOffset();
};

/// For tests: fixes UtcNow of the active context at a time (and optionally the local offset) while alive; on
/// destruction restores that context's source and local offset in force when it was made. Nest them in stack
/// order.
class Clock::Override {
public:
    explicit Override(TimePoint utc);
    Override(TimePoint utc, std::chrono::seconds localOffset);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

    /// Moves the fixed time.
    void Set(TimePoint utc);

private:
    /// The id of the context whose clock it fixes.
    std::uint32_t context;
    Source previousSource;
    std::optional<std::chrono::seconds> previousOffset;
};

} // namespace powder
