#include "game/AnalyticsController.h"

#include "TempFolder.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

using namespace std::chrono_literals;

/// A scene with one analytics controller whose lines go to a file of the test's own.
class AnalyticsScene {
public:
    AnalyticsScene() : destination(folder.path / "analytics.jsonl") {
        controller = engine.GetScene().CreateObject("analytics").AddComponent<AnalyticsController>();
    }

    /// The records written so far, each a JSON object.
    std::vector<JsonValue> Records() const {
        AnalyticsLog::Contents contents = AnalyticsLog::Read(folder.path / "analytics.jsonl");
        // A warning means the reader skipped a line, so a badly written record fails the test here
        // instead of quietly dropping out of the list.
        EXPECT_TRUE(contents.warnings.empty());
        return contents.records;
    }
    // Returns the raw file contents, so a test can search for text that must not appear in any
    // field. If the file does not exist the result is an empty string.
    std::string Text() const {
        std::ifstream in(folder.path / "analytics.jsonl");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;
    AnalyticsLog::DestinationOverride destination;
    Clock::Override clock{Clock::TimePoint{std::chrono::sys_days{std::chrono::December / 23 / 2026} + 10h}};
    Engine engine;
    Engine::Scope use{engine};
    // Owned by the object in the engine's scene, so it is valid only as long as the engine.
    AnalyticsController* controller = nullptr;
};

/// The record without its envelope (time and session), for comparing what was sent.
JsonValue Sent(const JsonValue& record) {
    // Copies the other members in their original order. The record must be a JSON object, as the
    // result of AsObject is used without a check; the log reader returns only objects.
    JsonValue::Object sent;
    for (const auto& [name, value] : *record.AsObject()) {
        if (name != "time" && name != "session") {
            sent.emplace_back(name, value);
        }
    }
    return sent;
}

std::vector<JsonValue> SentAll(const std::vector<JsonValue>& records) {
    std::vector<JsonValue> sent;
    for (const JsonValue& record : records) {
        sent.push_back(Sent(record));
    }
    return sent;
}

// The level is passed as finished text, such as "00003" or "game", because the controller's
// formatting is part of what the tests check. The application version is the first progression
// part and the level the second.
JsonValue Progression(std::string_view status, std::string_view level) {
    return JsonValue::Object{{"service", "GA"},
                             {"event", "progression"},
                             {"status", status},
                             {"progression01", Application::Version()},
                             {"progression02", level}};
}

const JsonValue gaStart = JsonValue::Object{{"service", "GA"}, {"event", "start"}};
// The start record says only that a key was set, not what it was.
const JsonValue flurryStart =
    JsonValue::Object{{"service", "Flurry"}, {"event", "start"}, {"keySet", true}, {"captureUncaughtExceptions", true}};
// Opens the timed event at a level's start. LevelEndedEnds builds the record that closes it, under
// the same name.
const JsonValue levelEndedBegins =
    JsonValue::Object{{"service", "Flurry"}, {"event", "event"}, {"name", "Level Ended"}, {"timed", true}};

JsonValue FlurryEvent(std::string_view name) {
    return JsonValue::Object{{"service", "Flurry"}, {"event", "event"}, {"name", name}, {"timed", false}};
}

// The outcome travels with the closing record, not the opening one, because it is not known until
// the level ends.
JsonValue LevelEndedEnds(JsonValue::Object parameters) {
    return JsonValue::Object{{"service", "Flurry"},
                             {"event", "endTimedEvent"},
                             {"name", "Level Ended"},
                             {"parameters", std::move(parameters)}};
}

// Uses the overload of LogEndLevel that takes no score. With Flurry left off, neither its start
// nor its timed event may appear between the GA records.
TEST(AnalyticsController, WonLevelThreeWithOnlyGaSendsStartAndCompleteWithoutScore) {
    AnalyticsScene scene;
    scene.controller->useGA = true;
    AnalyticsController::InitAnalytics();
    EXPECT_TRUE(scene.controller->GAInited);
    EXPECT_FALSE(scene.controller->flurryAnalyticsInited);

    AnalyticsController::LogStartLevel(3);
    AnalyticsController::LogEndLevel(3, EndLevelType::Win);

    EXPECT_EQ(SentAll(scene.Records()),
              (std::vector<JsonValue>{gaStart, Progression("Start", "00003"), Progression("Complete", "00003")}));
}

TEST(AnalyticsController, EveryLineCarriesTheUtcTimeAndOneSessionId) {
    AnalyticsScene scene;
    scene.controller->useGA = true;
    AnalyticsController::InitAnalytics();
    AnalyticsController::LogStartLevel(1);
    // Moves the clock 1500 ms on between the two reports, so the third record must read
    // 10:00:01.5000000, with seven digits after the point, while the first stays at 10:00:00.
    scene.clock.Set(Clock::TimePoint{std::chrono::sys_days{std::chrono::December / 23 / 2026} + 10h + 1500ms});
    AnalyticsController::LogEndLevel(1, EndLevelType::Lose);

    const std::vector<JsonValue> records = scene.Records();
    // Stops the test here on a wrong count, since the lines below index the records directly.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(*records[0].FindString("time"), "2026-12-23T10:00:00.0000000Z");
    EXPECT_EQ(*records[2].FindString("time"), "2026-12-23T10:00:01.5000000Z");
    const std::string session = *records[0].FindString("session");
    EXPECT_EQ(session.size(), 16u);
    for (const JsonValue& record : records) {
        EXPECT_EQ(*record.FindString("session"), session);
    }
    EXPECT_EQ(session, scene.controller->SessionLog()->SessionId());
}

// One way of ending a level, with the GA record and the Flurry parameters it should produce.
struct EndCase {
    EndLevelType type;
    int score;
    JsonValue ga;
    JsonValue::Object flurryParameters;
};

TEST(AnalyticsController, EndsReportTheOutcomeOnBothServicesAndTheScoreOnlyWhenNotZero) {
    // The score is a number on GA but text on Flurry: a loss with 7 points gives "score": 7 in one
    // record and "Score": "7" in the other. The two cases with a score of 0 expect no score member
    // on either service.
    JsonValue::Object scored = *Progression("Fail", "00012").AsObject();
    scored.emplace_back("score", 7);
    const std::vector<EndCase> cases{
        {EndLevelType::Win, 0, Progression("Complete", "00012"), {{"LevelNumber", "12"}, {"LevelEndType", "Win"}}},
        {EndLevelType::Lose, 7, scored, {{"LevelNumber", "12"}, {"LevelEndType", "Lose"}, {"Score", "7"}}},
        {EndLevelType::Restart, 0, Progression("Fail", "00012"), {{"LevelNumber", "12"}, {"LevelEndType", "Restart"}}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::string(AnalyticsController::EndLevelTypeName(c.type)));
        // A new scene for each case gives it an empty log file and a controller that has not been
        // initialised.
        AnalyticsScene scene;
        scene.controller->useGA = true;
        scene.controller->useFlurryAnalytics = true;
        scene.controller->flurryAnalyticsKey = "secret-flurry-key";
        AnalyticsController::InitAnalytics();
        AnalyticsController::LogStartLevel(12);
        AnalyticsController::LogEndLevel(12, c.score, c.type);

        // The order across services is fixed. Flurry starts before GA, but at a level's start and
        // end the GA record comes first. The end then sends two Flurry records: a plain event with
        // the unpadded name "Level 12", and the end of the timed event with its parameters.
        EXPECT_EQ(SentAll(scene.Records()),
                  (std::vector<JsonValue>{flurryStart, gaStart, Progression("Start", "00012"), levelEndedBegins, c.ga,
                                          FlurryEvent("Level 12"), LevelEndedEnds(c.flurryParameters)}));
        EXPECT_EQ(scene.Text().find("secret-flurry-key"), std::string::npos) << "the key itself is never written";
    }
}

TEST(AnalyticsController, DebugModeStartsAreReportedAndTheTimedEventIsBegunAgainWithoutAnEnd) {
    AnalyticsScene scene;
    scene.controller->useGA = true;
    scene.controller->useFlurryAnalytics = true;
    scene.controller->flurryAnalyticsKey = "key";
    AnalyticsController::InitAnalytics();
    // Debug mode reports the start of each attempt and never its end.
    AnalyticsController::LogStartLevel(2);
    // The second start comes with no end between. The timed event is expected to begin again as it
    // is, with no closing record put in for the first attempt.
    AnalyticsController::LogStartLevel(2);

    EXPECT_EQ(SentAll(scene.Records()),
              (std::vector<JsonValue>{flurryStart, gaStart, Progression("Start", "00002"), levelEndedBegins,
                                      Progression("Start", "00002"), levelEndedBegins}));
}

// Five digits is a minimum width, not a limit: 7 becomes "00007", while 123456 keeps its six
// digits. A start with -1 is reported as "game", and an end with -1 leaves no record.
TEST(AnalyticsController, LevelNumbersAreFiveDigitsAndTheGameIsMinusOne) {
    AnalyticsScene scene;
    scene.controller->useGA = true;
    AnalyticsController::InitAnalytics();
    AnalyticsController::LogStartLevel(7);
    AnalyticsController::LogStartLevel(123456);
    AnalyticsController::LogStartLevel(-1);
    AnalyticsController::LogEndLevel(-1, EndLevelType::Win);

    EXPECT_EQ(SentAll(scene.Records()),
              (std::vector<JsonValue>{gaStart, Progression("Start", "00007"), Progression("Start", "123456"),
                                      Progression("Start", "game")}))
        << "an end with a negative level sends nothing";
    EXPECT_EQ(AnalyticsController::FormatLevel(0), "00000");
    // FormatLevel itself has no special case for negative numbers: the sign stands in front of the
    // five padded digits. The word "game" is therefore chosen by the caller, not here.
    EXPECT_EQ(AnalyticsController::FormatLevel(-3), "-00003");
}

TEST(AnalyticsController, GenericEventsReplaceUnderscoresAndSendUnparsableValuesAsZero) {
    AnalyticsScene scene;
    scene.controller->useGA = true;
    scene.controller->useFlurryAnalytics = true;
    scene.controller->flurryAnalyticsKey = "key";
    // These senders serve the calls that name none. The two later calls with their own list use
    // that list instead.
    scene.controller->defaultAnalyticsSenders = {AnalyticType::GA, AnalyticType::Flurry};
    AnalyticsController::InitAnalytics();

    // GA gets one design event per parameter, named after the event and the parameter with colons
    // for underscores, so shop_open with coins becomes shop:open:coins. The text "12.5" is sent as
    // 12.5 and "x" as 0. Flurry gets a single event with the name and the parameter texts
    // unchanged.
    AnalyticsController::LogEventWithParameters("shop_open", {{"coins", "12.5"}, {"tab", "x"}});
    AnalyticsController::LogEvent("settings_sound_off");
    AnalyticsController::LogEvent("tutorial", {AnalyticType::GA});
    // Neither of these services was started, so the call adds no record.
    AnalyticsController::LogEvent("ignored_here", {AnalyticType::AppsFlyer, AnalyticType::FB});

    const auto design = [](std::string_view name) {
        return JsonValue::Object{{"service", "GA"}, {"event", "design"}, {"name", name}};
    };
    JsonValue::Object coins = design("shop:open:coins");
    coins.emplace_back("value", 12.5);
    JsonValue::Object tab = design("shop:open:tab");
    tab.emplace_back("value", 0.0);
    const JsonValue shopOnFlurry =
        JsonValue::Object{{"service", "Flurry"},
                          {"event", "event"},
                          {"name", "shop_open"},
                          {"timed", false},
                          {"parameters", JsonValue::Object{{"coins", "12.5"}, {"tab", "x"}}}};
    EXPECT_EQ(SentAll(scene.Records()),
              (std::vector<JsonValue>{flurryStart, gaStart, coins, tab, shopOnFlurry, design("settings:sound:off"),
                                      FlurryEvent("settings_sound_off"), design("tutorial")}));
}

// Covers two silent cases. The first two reports come before InitAnalytics, so they are dropped
// and not kept for later. The last two come after it but name no senders, and the scene's default
// list is empty. Only the GA start is left in the file.
TEST(AnalyticsController, EmptyDefaultSendersAndReportsBeforeInitSendNothing) {
    AnalyticsScene scene;
    scene.controller->useGA = true;
    AnalyticsController::LogStartLevel(1);
    AnalyticsController::LogEvent("before_init", {AnalyticType::GA});
    AnalyticsController::InitAnalytics();
    AnalyticsController::LogEvent("no_senders");
    AnalyticsController::LogEventWithParameters("no_senders", {{"a", "1"}});

    EXPECT_EQ(SentAll(scene.Records()), (std::vector<JsonValue>{gaStart}));
}

// The whole text must be one finite number, with spaces around it and a leading plus allowed.
// "12abc" gives 0, not 12, and "1e60" gives 0 because it is beyond the range of a float, which
// ends near 3.4e38. The results can be compared exactly, as each expected value has an exact float
// form.
TEST(AnalyticsController, ValuesParseAsFloatsOrZero) {
    const std::vector<std::pair<std::string, float>> cases{
        {"12.5", 12.5f}, {"-3", -3.0f},   {" 4 ", 4.0f}, {"+2.5", 2.5f}, {"1e3", 1000.0f}, {"x", 0.0f},
        {"", 0.0f},      {"12abc", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f},  {"1e60", 0.0f},   {"+-1", 0.0f}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(AnalyticsController::ParseValue(text), value) << '"' << text << '"';
    }
}

TEST(AnalyticsController, ABlankFlurryKeyLeavesFlurryOffAndTheOthersStart) {
    AnalyticsScene scene;
    scene.controller->useFlurryAnalytics = true;
    // A space and a tab: a key made up only of white space counts as not set.
    scene.controller->flurryAnalyticsKey = " \t";
    scene.controller->useGA = true;
    scene.controller->useAppsFlyer = true;
    scene.controller->useFB = true;
    // Created after the scene, so the entries counted below come from InitAnalytics alone.
    LogCapture capture;
    AnalyticsController::InitAnalytics();

    EXPECT_FALSE(scene.controller->flurryAnalyticsInited);
    EXPECT_TRUE(scene.controller->GAInited);
    EXPECT_FALSE(scene.controller->appsFlyerInited);
    EXPECT_FALSE(scene.controller->FBInited);
    // AppsFlyer accounts for one line and Flurry for two. FB stays off without a line of its own,
    // and GA starts without one.
    ASSERT_EQ(capture.entries.size(), 3u);
    EXPECT_EQ(capture.entries[0].text, "[AnalyticsController - InitAppsFlyer] AppsFlyer not init in Editor.");
    EXPECT_EQ(capture.entries[1].text,
              "[AnalyticsController - InitFlurryAnalytics] Android FlurryAnalytics key not set.");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(capture.entries[2].text.rfind("[AnalyticsController - InitFlurryAnalytics] ", 0), 0u);
    for (const Log::Entry& entry : capture.entries) {
        EXPECT_EQ(entry.level, Log::Level::Info);
    }
    EXPECT_EQ(SentAll(scene.Records()), (std::vector<JsonValue>{gaStart}));
}

TEST(AnalyticsController, AKeySetStartsFlurryWithItsLogLine) {
    AnalyticsScene scene;
    scene.controller->useFlurryAnalytics = true;
    scene.controller->flurryAnalyticsKey = "key";
    LogCapture capture;
    AnalyticsController::InitAnalytics();

    EXPECT_TRUE(scene.controller->flurryAnalyticsInited);
    EXPECT_FALSE(scene.controller->GAInited);
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].text, "[AnalyticsController - InitFlurryAnalytics] Android FlurryAnalytics init.");
    EXPECT_EQ(SentAll(scene.Records()), (std::vector<JsonValue>{flurryStart}));
}

TEST(AnalyticsController, WithoutAnInstanceInitLogsAnErrorAndReportsDoNothing) {
    TempFolder folder;
    AnalyticsLog::DestinationOverride destination(folder.path / "analytics.jsonl");
    Engine engine;
    const Engine::Scope use(engine);
    LogCapture capture;
    AnalyticsController::InitAnalytics();
    AnalyticsController::LogStartLevel(1);
    AnalyticsController::LogEndLevel(1, EndLevelType::Win);
    AnalyticsController::LogEvent("a_b");

    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].level, Log::Level::Error);
    EXPECT_EQ(capture.entries[0].text,
              "[AnalyticsController - InitAnalytics] AnalyticsController singleton not exist.");
    EXPECT_FALSE(std::filesystem::exists(folder.path / "analytics.jsonl"));
}

TEST(AnalyticsController, WithoutADestinationNothingIsWritten) {
    TempFolder folder;
    AnalyticsLog::DestinationOverride destination(std::nullopt);
    Engine engine;
    const Engine::Scope use(engine);
    auto* controller = engine.GetScene().CreateObject("analytics").AddComponent<AnalyticsController>();
    controller->useGA = true;
    AnalyticsController::InitAnalytics();
    AnalyticsController::LogStartLevel(1);
    EXPECT_TRUE(controller->GAInited);
    EXPECT_FALSE(controller->SessionLog()->Path());
}

} // namespace
} // namespace powder
