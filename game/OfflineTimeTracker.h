#pragma once

#include "engine/core/Clock.h"
#include "engine/scene/Behaviour.h"

#include <optional>
#include <string>
#include <string_view>

namespace powder {

/// Measures how long the application was away: each pause saves the time in the settings store, and on
/// creation the time since the saved one is the offline time (0 on a first run or for a saved time not yet
/// reached).
class OfflineTimeTracker : public Behaviour {
public:
    /// Seconds between the saved close time and this tracker's creation.
    float ApplicationOfflineTimeSeconds() const { return applicationOfflineTimeSeconds; }
    float ApplicationOfflineTimeHours() const { return applicationOfflineTimeHours; }

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    static constexpr std::string_view closeTimeKey = "ApplicationCloseTime";
    /// The invariant culture's general date and time.
    static constexpr std::string_view closeTimeFormat = "MM/dd/yyyy HH:mm:ss";

    /// Reads a time in closeTimeFormat (one or two digits for every field but the year); nullopt when the text
    /// is not such a time or names no valid one.
    static std::optional<Clock::TimePoint> ParseCloseTime(std::string_view text);

private:
    Clock::TimePoint ApplicationCloseTime() const;
    void SetApplicationCloseTime(Clock::TimePoint time);

    float applicationOfflineTimeSeconds = 0;
    float applicationOfflineTimeHours = 0;
};

} // namespace powder
