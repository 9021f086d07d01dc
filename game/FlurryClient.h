#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace powder {

class AnalyticsLog;

/// The event-analytics service client (`Flurry`): named events, timed or not, with string parameters, and timed
/// events ended with parameters, written to the analytics log in the service's shape. The service key itself is
/// never written, only whether one was given. Events sent before Init are dropped, as the service would.
class FlurryClient {
public:
    /// Parameters in the order they are sent.
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    /// The log outlives the client.
    explicit FlurryClient(AnalyticsLog& log) : log(log) {}

    /// Starts the client with its service key; a second start does nothing.
    void Init(std::string_view apiKey, bool captureUncaughtExceptions);
    bool Initialized() const { return initialized; }

    /// A named event; a timed one lasts until EndTimedEvent with the same name.
    void LogEvent(std::string_view eventName, bool timed = false);
    /// A named event with parameters, not timed.
    void LogEvent(std::string_view eventName, const Parameters& parameters);
    /// Ends the timed event of that name with parameters.
    void EndTimedEvent(std::string_view eventName, const Parameters& parameters);

    static constexpr std::string_view serviceName = "Flurry";

private:
    AnalyticsLog& log;
    bool initialized = false;
};

} // namespace powder
