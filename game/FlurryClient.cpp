/*
 * Turns Flurry calls into records for the shared AnalyticsLog, dropping events until Init has run.
 * It keeps no list of open timed events: EndTimedEvent writes its record without checking for a
 * start. Results of log writes are ignored, so a failing log never reaches the caller.
 */
#include "game/FlurryClient.h"

#include "game/AnalyticsLog.h"

#include <algorithm>
#include <cctype>

namespace powder {

namespace {

// Keeps the order and any repeated names of the parameters.
JsonValue ToJson(const FlurryClient::Parameters& parameters) {
    JsonValue::Object members;
    members.reserve(parameters.size());
    for (const auto& [name, value] : parameters) {
        members.emplace_back(name, value);
    }
    return members;
}

} // namespace

void FlurryClient::Init(std::string_view apiKey, bool captureUncaughtExceptions) {
    if (initialized) {
        return;
    }
    // Set before the write, so the client counts as started even if the start record cannot be
    // written.
    initialized = true;
    // A key of only white space is recorded as not set, yet the client still starts.
    const bool keySet = std::any_of(apiKey.begin(), apiKey.end(),
                                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; });
    log.Write(serviceName,
              {{"event", "start"}, {"keySet", keySet}, {"captureUncaughtExceptions", captureUncaughtExceptions}});
}

void FlurryClient::LogEvent(std::string_view eventName, bool timed) {
    if (!initialized) {
        return;
    }
    log.Write(serviceName, {{"event", "event"}, {"name", eventName}, {"timed", timed}});
}

void FlurryClient::LogEvent(std::string_view eventName, const Parameters& parameters) {
    if (!initialized) {
        return;
    }
    log.Write(serviceName,
              {{"event", "event"}, {"name", eventName}, {"timed", false}, {"parameters", ToJson(parameters)}});
}

void FlurryClient::EndTimedEvent(std::string_view eventName, const Parameters& parameters) {
    if (!initialized) {
        return;
    }
    log.Write(serviceName, {{"event", "endTimedEvent"}, {"name", eventName}, {"parameters", ToJson(parameters)}});
}

} // namespace powder
