#pragma once

#include <optional>
#include <string_view>

namespace powder {

class AnalyticsLog;

/// The game-analytics service client (`GA`): progression and design events, written to the analytics log in
/// the service's shape. Events sent before Initialize are dropped, as the service would.
class GAClient {
public:
    enum class ProgressionStatus { Start, Complete, Fail };

    /// The log outlives the client.
    explicit GAClient(AnalyticsLog& log) : log(log) {}

    /// Starts the client; its configuration comes with it. A second start does nothing.
    void Initialize();
    bool Initialized() const { return initialized; }

    /// A progression event: status, two progression strings and, when given, an integer score.
    void NewProgressionEvent(ProgressionStatus status, std::string_view progression01, std::string_view progression02,
                             std::optional<int> score = std::nullopt);
    /// A design event: its name (parts joined by ':') and, when given, a value.
    void NewDesignEvent(std::string_view eventName, std::optional<float> value = std::nullopt);

    /// "Start", "Complete" or "Fail".
    static std::string_view StatusName(ProgressionStatus status);

    static constexpr std::string_view serviceName = "GA";

private:
    AnalyticsLog& log;
    bool initialized = false;
};

} // namespace powder
