/*
 * Turns progression and design events into flat lists of named fields and writes each one to the
 * analytics log under a single service name. Both event methods return without writing until the
 * flag set by Initialize is true, so that call has to come first.
 */
#include "game/GAClient.h"

#include "game/AnalyticsLog.h"

#include <string>

namespace powder {

void GAClient::Initialize() {
    if (initialized) {
        return;
    }
    initialized = true;
    log.Write(serviceName, {{"event", "start"}});
}

void GAClient::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                   std::string_view progression02, std::optional<int> score) {
    if (!initialized) {
        return;
    }
    JsonValue::Object fields{{"event", "progression"},
                             {"status", StatusName(status)},
                             {"progression01", progression01},
                             {"progression02", progression02}};
    // The test is on presence, not on value: a score of 0 is written, while a missing score leaves
    // the field out altogether.
    if (score) {
        fields.emplace_back("score", *score);
    }
    log.Write(serviceName, std::move(fields));
}

void GAClient::NewDesignEvent(std::string_view eventName, std::optional<float> value) {
    if (!initialized) {
        return;
    }
    JsonValue::Object fields{{"event", "design"}, {"name", eventName}};
    if (value) {
        fields.emplace_back("value", static_cast<double>(*value));
    }
    log.Write(serviceName, std::move(fields));
}

std::string_view GAClient::StatusName(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    }
    return "Start";
}

} // namespace powder
