#pragma once

#include "game/AnalyticsLog.h"
#include "game/FlurryClient.h"
#include "game/GAClient.h"
#include "utilities/MonoSingleton.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace powder {

/// The analytics back ends the settings can name; only `GA` and `Flurry` are ever started.
enum class AnalyticType { Flurry = 0, AppsFlyer = 1, FB = 2, GA = 3 };
constexpr EnumValues ValuesOf(AnalyticType) {
    return {0, 3};
}

/// How a level attempt ended.
enum class EndLevelType { Win = 0, Lose = 1, Restart = 2 };

/// The game's single gateway to analytics: started once by the game, then called through static operations that
/// act on the instance and do nothing when there is none. Every report before InitAnalytics is dropped.
class AnalyticsController : public MonoSingleton<AnalyticsController> {
public:
    bool useAppsFlyer = false;
    /// Configuration only: nothing of this build reads the three AppsFlyer strings.
    std::string appsFlyerKey;
    std::string appsFlyerIosAppID;
    std::string appsFlyerAndroidAppID;
    bool useFlurryAnalytics = false;
    std::string flurryAnalyticsKey;
    bool useGA = false;
    bool useFB = false;
    /// The back ends the generic event operations address.
    std::vector<AnalyticType> defaultAnalyticsSenders;
    bool appsFlyerInited = false;
    bool flurryAnalyticsInited = false;
    bool GAInited = false;
    bool FBInited = false;

    void Fields(FieldVisitor& v) override {
        v("useAppsFlyer", useAppsFlyer);
        v("appsFlyerKey", appsFlyerKey);
        v("appsFlyerIosAppID", appsFlyerIosAppID);
        v("appsFlyerAndroidAppID", appsFlyerAndroidAppID);
        v("useFlurryAnalytics", useFlurryAnalytics);
        v("flurryAnalyticsKey", flurryAnalyticsKey);
        v("useGA", useGA);
        v("useFB", useFB);
        v("defaultAnalyticsSenders", defaultAnalyticsSenders);
    }

    /// Starts the configured back ends; their lines go to the analytics log's destination at this moment.
    static void InitAnalytics();
    /// A level attempt starts; `level` is one-based, -1 for the game as a whole.
    static void LogStartLevel(int level);
    /// A level attempt ends; ignored for a negative level. A score of 0 is not sent.
    static void LogEndLevel(int level, int score, EndLevelType endLevelType);
    static void LogEndLevel(int level, EndLevelType endLevelType) { LogEndLevel(level, 0, endLevelType); }
    /// A named event to `defaultAnalyticsSenders`.
    static void LogEvent(std::string_view key);
    static void LogEvent(std::string_view key, const std::vector<AnalyticType>& analyticsUse);
    /// A named event with string parameters; `GA` gets one design event per parameter, its value parsed as a
    /// float (0 when it does not parse).
    static void LogEventWithParameters(std::string_view key, const std::map<std::string, std::string>& parameters);
    static void LogEventWithParameters(std::string_view key, const std::map<std::string, std::string>& parameters,
                                       const std::vector<AnalyticType>& analyticsUse);

    /// The level as "00000" formats it: decimal, zero-padded to five digits ("00007", "123456", "-00003").
    static std::string FormatLevel(int level);
    /// "Win", "Lose" or "Restart".
    static std::string_view EndLevelTypeName(EndLevelType type);
    /// The value of a parameter as a design event carries it: the text as a float, or 0 when it is no finite
    /// number (leading and trailing white space allowed).
    static float ParseValue(std::string_view text);

    /// The session's log, once InitAnalytics has run; null before.
    const AnalyticsLog* SessionLog() const { return log.get(); }

    static constexpr std::string_view levelEndedEvent = "Level Ended";

private:
    std::unique_ptr<AnalyticsLog> log;
    std::unique_ptr<GAClient> ga;
    std::unique_ptr<FlurryClient> flurry;
};

} // namespace powder
