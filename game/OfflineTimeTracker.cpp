/*
 * Turns a saved close time into the offline time shown to the rest of the game. A pause writes the
 * current UTC time as text to the settings store, and `Awake` reads it back once and keeps the
 * elapsed seconds and hours. The text passes through a strict parser, and an absent or damaged
 * value falls back to the current time instead of failing.
 */
#include "game/OfflineTimeTracker.h"

#include "engine/assets/SettingsStore.h"
#include "engine/core/Log.h"

#include <chrono>

namespace powder {

namespace {

/// Reads 1 to `maxDigits` digits at `position`, moving past them.
bool ReadNumber(std::string_view text, std::size_t& position, std::size_t minDigits, std::size_t maxDigits,
                int& value) {
    std::size_t digits = 0;
    // Cleared here because the caller's variable is also the accumulator; with at most four digits
    // asked for, it cannot overflow.
    value = 0;
    while (position < text.size() && digits < maxDigits && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + (text[position] - '0');
        ++position;
        ++digits;
    }
    // On failure `position` stays past the digits already read; the caller gives up then, so
    // nothing is rewound.
    return digits >= minDigits;
}

bool Expect(std::string_view text, std::size_t& position, char c) {
    if (position < text.size() && text[position] == c) {
        ++position;
        return true;
    }
    return false;
}

} // namespace

std::optional<Clock::TimePoint> OfflineTimeTracker::ParseCloseTime(std::string_view text) {
    using namespace std::chrono;
    int monthValue = 0, dayValue = 0, yearValue = 0, hourValue = 0, minuteValue = 0, secondValue = 0;
    std::size_t p = 0;
    // The `||` chain runs left to right and stops at the first mismatch, each call starting where
    // the last one ended: "3/7/2024 9:05:00" gives month 3, day 7, year 2024, hour 9. The final
    // test refuses trailing text.
    if (!ReadNumber(text, p, 1, 2, monthValue) || !Expect(text, p, '/') || !ReadNumber(text, p, 1, 2, dayValue) ||
        !Expect(text, p, '/') || !ReadNumber(text, p, 4, 4, yearValue) || !Expect(text, p, ' ') ||
        !ReadNumber(text, p, 1, 2, hourValue) || !Expect(text, p, ':') || !ReadNumber(text, p, 1, 2, minuteValue) ||
        !Expect(text, p, ':') || !ReadNumber(text, p, 1, 2, secondValue) || p != text.size()) {
        return std::nullopt;
    }
    const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                              day{static_cast<unsigned>(dayValue)}};
    // Digits alone admit dates such as 02/30, so the calendar check must pass before the
    // conversion to `sys_days`.
    if (!date.ok() || hourValue > 23 || minuteValue > 59 || secondValue > 59) {
        return std::nullopt;
    }
    return Clock::TimePoint{sys_days{date} + hours{hourValue} + minutes{minuteValue} + seconds{secondValue}};
}

Clock::TimePoint OfflineTimeTracker::ApplicationCloseTime() const {
    const SettingsStore& store = SettingsStore::Instance();
    const Clock::TimePoint now = Clock::UtcNow();
    if (!store.HasKey(closeTimeKey)) {
        Log::Info("ApplicationCloseTime hasn't key");
        return now;
    }
    const std::string text = store.GetString(closeTimeKey);
    const std::optional<Clock::TimePoint> closed = ParseCloseTime(text);
    if (!closed) {
        // A damaged value counts as no value: the offline time is 0 and the next pause writes a good one.
        Log::Warning("ApplicationCloseTime \"" + text + "\" is not a date and time (" + std::string(closeTimeFormat) +
                     "); offline time taken as 0");
        return now;
    }
    Log::Info("close time (sec) = " + Clock::FormatTime(*closed, closeTimeFormat));
    // After the device clock is set back, the saved time can lie in the future; returning `now`
    // keeps the offline time from going negative.
    return *closed <= now ? *closed : now;
}

void OfflineTimeTracker::SetApplicationCloseTime(Clock::TimePoint time) {
    SettingsStore& store = SettingsStore::Instance();
    store.SetString(closeTimeKey, Clock::FormatTime(time, closeTimeFormat));
    // Saved at once, because a paused application may be ended without running any more code.
    store.Save();
}

void OfflineTimeTracker::Awake() {
    const Clock::TimePoint closed = ApplicationCloseTime();
    const float seconds = std::chrono::duration<float>(Clock::UtcNow() - closed).count();
    applicationOfflineTimeSeconds = seconds;
    applicationOfflineTimeHours = seconds / 3600.0f;
}

// Resuming changes nothing: the offline figures stay as `Awake` computed them.
void OfflineTimeTracker::OnApplicationPause(bool paused) {
    if (paused) {
        Log::Info("App Close");
        SetApplicationCloseTime(Clock::UtcNow());
    }
}

} // namespace powder
