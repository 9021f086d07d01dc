#include "game/AnalyticsController.h"

#include "engine/core/Application.h"
#include "engine/core/CharConv.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace powder {

namespace {

// Empty text counts as blank too. The cast matters because isspace is undefined for a negative
// char.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

bool Lists(const std::vector<AnalyticType>& list, AnalyticType type) {
    return std::find(list.begin(), list.end(), type) != list.end();
}

/// The key as `GA` names its design events: every "_" becomes ":".
std::string DesignName(std::string_view key) {
    std::string name(key);
    std::replace(name.begin(), name.end(), '_', ':');
    return name;
}

} // namespace

void AnalyticsController::InitAnalytics() {
    AnalyticsController* self = Instance();
    if (self == nullptr) {
        Log::Error("[AnalyticsController - InitAnalytics] AnalyticsController singleton not exist.");
        return;
    }
    // Done once: a repeated call keeps the log, and with it the destination read at the first
    // start. The log is made first because both clients are built on it.
    if (!self->log) {
        self->log = std::make_unique<AnalyticsLog>(AnalyticsLog::Destination());
        self->ga = std::make_unique<GAClient>(*self->log);
        self->flurry = std::make_unique<FlurryClient>(*self->log);
    }
    if (self->useAppsFlyer) {
        Log::Info("[AnalyticsController - InitAppsFlyer] AppsFlyer not init in Editor.");
    }
    if (self->useFlurryAnalytics) {
        // With a blank key flurryAnalyticsInited stays false, so later Flurry events are skipped.
        if (IsBlank(self->flurryAnalyticsKey)) {
            Log::Info("[AnalyticsController - InitFlurryAnalytics] Android FlurryAnalytics key not set.");
        } else {
            self->flurry->Init(self->flurryAnalyticsKey, true);
            Log::Info("[AnalyticsController - InitFlurryAnalytics] Android FlurryAnalytics init.");
            self->flurryAnalyticsInited = true;
        }
    }
    if (self->useGA) {
        self->ga->Initialize();
        self->GAInited = true;
    }
    if (self->useFB) {
        Log::Info("[AnalyticsController - InitFlurryAnalytics] FB analytics is not included in this build.");
    }
}

void AnalyticsController::LogStartLevel(int level) {
    AnalyticsController* self = Instance();
    if (self == nullptr) {
        return;
    }
    if (self->GAInited) {
        self->ga->NewProgressionEvent(GAClient::ProgressionStatus::Start, Application::Version(),
                                      level == -1 ? std::string("game") : FormatLevel(level));
    }
    if (self->flurryAnalyticsInited) {
        // Starts the timed event that LogEndLevel ends; both must use the same name constant, or
        // the end would not match the start.
        self->flurry->LogEvent(levelEndedEvent, true);
    }
}

void AnalyticsController::LogEndLevel(int level, int score, EndLevelType endLevelType) {
    AnalyticsController* self = Instance();
    if (level < 0 || self == nullptr) {
        return;
    }
    if (self->GAInited) {
        // GA is sent two outcomes, so Restart counts as Fail there; the LevelEndType parameter for
        // Flurry keeps the three apart.
        const auto status = endLevelType == EndLevelType::Win ? GAClient::ProgressionStatus::Complete
                                                              : GAClient::ProgressionStatus::Fail;
        self->ga->NewProgressionEvent(status, Application::Version(), FormatLevel(level),
                                      score != 0 ? std::optional<int>(score) : std::nullopt);
    }
    if (self->flurryAnalyticsInited) {
        self->flurry->LogEvent("Level " + std::to_string(level));
        FlurryClient::Parameters parameters{{"LevelNumber", std::to_string(level)},
                                            {"LevelEndType", std::string(EndLevelTypeName(endLevelType))}};
        if (score != 0) {
            parameters.emplace_back("Score", std::to_string(score));
        }
        self->flurry->EndTimedEvent(levelEndedEvent, parameters);
    }
}

void AnalyticsController::LogEvent(std::string_view key) {
    if (AnalyticsController* self = Instance()) {
        LogEvent(key, self->defaultAnalyticsSenders);
    }
}

void AnalyticsController::LogEvent(std::string_view key, const std::vector<AnalyticType>& analyticsUse) {
    AnalyticsController* self = Instance();
    if (self == nullptr) {
        return;
    }
    if (Lists(analyticsUse, AnalyticType::GA) && self->GAInited) {
        self->ga->NewDesignEvent(DesignName(key));
    }
    if (Lists(analyticsUse, AnalyticType::Flurry) && self->flurryAnalyticsInited) {
        self->flurry->LogEvent(key);
    }
}

void AnalyticsController::LogEventWithParameters(std::string_view key,
                                                 const std::map<std::string, std::string>& parameters) {
    if (AnalyticsController* self = Instance()) {
        LogEventWithParameters(key, parameters, self->defaultAnalyticsSenders);
    }
}

void AnalyticsController::LogEventWithParameters(std::string_view key,
                                                 const std::map<std::string, std::string>& parameters,
                                                 const std::vector<AnalyticType>& analyticsUse) {
    AnalyticsController* self = Instance();
    if (self == nullptr) {
        return;
    }
    if (Lists(analyticsUse, AnalyticType::GA) && self->GAInited) {
        // Key "shop_buy" with coins = "12" becomes the design event "shop:buy:coins" with value
        // 12. Underscores in the parameter name itself stay. An empty map sends nothing to GA,
        // while Flurry still gets one event.
        const std::string prefix = DesignName(key) + ":";
        for (const auto& [name, value] : parameters) {
            self->ga->NewDesignEvent(prefix + name, ParseValue(value));
        }
    }
    if (Lists(analyticsUse, AnalyticType::Flurry) && self->flurryAnalyticsInited) {
        self->flurry->LogEvent(key, FlurryClient::Parameters(parameters.begin(), parameters.end()));
    }
}

std::string AnalyticsController::FormatLevel(int level) {
    char buffer[16];
    // Widening before taking the absolute value keeps the lowest int defined; its text
    // "-2147483648" has 11 characters and fits the buffer. The minus is written apart because the
    // width counts it: "%05d" would turn -3 into "-0003" instead of "-00003".
    const int written = std::snprintf(buffer, sizeof buffer, level < 0 ? "-%05lld" : "%05lld",
                                      std::llabs(static_cast<long long>(level)));
    return std::string(buffer, static_cast<std::size_t>(written));
}

std::string_view AnalyticsController::EndLevelTypeName(EndLevelType type) {
    switch (type) {
    case EndLevelType::Win:
        return "Win";
    case EndLevelType::Lose:
        return "Lose";
    case EndLevelType::Restart:
        return "Restart";
    }
    return "Win";
}

float AnalyticsController::ParseValue(std::string_view text) {
    const auto notSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) == 0; };
    const auto first = std::find_if(text.begin(), text.end(), notSpace);
    const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    if (first >= last) {
        return 0.0f;
    }
    std::string_view number(&*first, static_cast<std::size_t>(last - first));
    if (number.size() > 1 && number.front() == '+' && number[1] != '-') {
        number.remove_prefix(1);
    }
    float value = 0.0f;
    const auto [end, error] = FromChars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return 0.0f;
    }
    return value;
}

} // namespace powder
