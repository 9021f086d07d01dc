/*
 * Checks how analytics records are appended to a file, how they are read back, and how the file's
 * location is chosen. The writing tests point a log at a path and then look at the file or at the
 * engine's log entries for the error. The location tests change environment variables and the
 * destination override, which the whole process shares, so they use scoped objects that put the
 * old state back for the tests that follow.
 */
#include "game/AnalyticsLog.h"

#include "TempFolder.h"
#include "engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace powder {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each newline as a single byte. The stream is a temporary, so the file is
// flushed and closed before the function returns.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// Sets or clears an environment variable while alive.
class Variable {
public:
    // A null value clears the variable, which differs from setting it to an empty string. The old
    // value is copied into a string because the pointer from getenv may stop being valid once the
    // environment changes.
    Variable(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            previous = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~Variable() {
        // An empty optional means the variable did not exist before, so it is removed again and
        // not left behind as an empty string.
        if (previous) {
            ::setenv(name, previous->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name;
    std::optional<std::string> previous;
};

TEST(AnalyticsLog, AppendsOneObjectPerLineAndMakesItsFolder) {
    TempFolder folder;
    const fs::path file = folder.path / "state" / "powder" / "analytics.jsonl";
    WriteText(folder.path / "unrelated", "");
    {
        AnalyticsLog log(file);
        EXPECT_FALSE(fs::exists(file)) << "nothing is made before the first line";
        EXPECT_TRUE(log.Write("GA", {{"event", "start"}}));
    }
    // The first log is gone by now. This one opens the same file and must add to it, not truncate
    // it.
    AnalyticsLog second(file);
    EXPECT_TRUE(second.Write("Flurry", {{"event", "event"}, {"name", "Level 1"}}));

    const AnalyticsLog::Contents contents = AnalyticsLog::Read(file);
    EXPECT_TRUE(contents.warnings.empty());
    ASSERT_EQ(contents.records.size(), 2u) << "a later log appends";
    EXPECT_EQ(*contents.records[0].FindString("service"), "GA");
    EXPECT_EQ(*contents.records[1].FindString("name"), "Level 1");
    EXPECT_NE(*contents.records[0].FindString("session"), *contents.records[1].FindString("session"))
        << "each log is a session of its own";
}

TEST(AnalyticsLog, ALogWithoutAPathWritesNowhere) {
    TempFolder folder;
    AnalyticsLog log(std::nullopt);
    // Having nowhere to write counts as success, so callers do not treat a switched-off log as an
    // error.
    EXPECT_TRUE(log.Write("GA", {{"event", "start"}}));
    EXPECT_TRUE(fs::is_empty(folder.path));
}

TEST(AnalyticsLog, AnUnwritableFileIsReportedOnceAndLeavesNothing) {
    TempFolder folder;
    WriteText(folder.path / "file", "not a folder");
    // The parent of this path is a regular file, so the folder cannot be made and the log cannot
    // be opened.
    AnalyticsLog log(folder.path / "file" / "analytics.jsonl");
    LogCapture capture;
    EXPECT_FALSE(log.Write("GA", {{"event", "start"}}));
    // This write fails as well but adds no log entry, which keeps a session with an unwritable log
    // from repeating the same error for each record.
    EXPECT_FALSE(log.Write("GA", {{"event", "start"}}));
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].level, Log::Level::Error);
    EXPECT_NE(capture.entries[0].text.find((folder.path / "file" / "analytics.jsonl").string()), std::string::npos);
}

// On Linux, /dev/full can be opened but refuses all writes for lack of space. Opening alone
// therefore proves nothing: the failure has to be noticed when the line is written out, and the
// system's reason must end up in the message.
TEST(AnalyticsLog, AFullDiskFailsTheLineAndSaysWhy) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    AnalyticsLog log(fs::path("/dev/full"));
    LogCapture capture;
    EXPECT_FALSE(log.Write("GA", {{"event", "start"}}));
    ASSERT_EQ(capture.entries.size(), 1u);
    EXPECT_EQ(capture.entries[0].text, "analytics log: cannot append to /dev/full: No space left on device");
}

TEST(AnalyticsLog, TheReaderSkipsATornLastLineAndBadLinesWithWarnings) {
    TempFolder folder;
    const fs::path file = folder.path / "analytics.jsonl";
    WriteText(file, "{\"a\": 1}\n"
                    "not json\n"
                    "\n"
                    "[1, 2]\n"
                    "{\"b\": 2}\n"
                    "{\"c\": ");
    const AnalyticsLog::Contents contents = AnalyticsLog::Read(file);
    EXPECT_FALSE(contents.error);
    ASSERT_EQ(contents.records.size(), 2u);
    EXPECT_EQ(contents.records[1], (JsonValue(JsonValue::Object{{"b", 2}})));
    ASSERT_EQ(contents.warnings.size(), 3u);
    EXPECT_EQ(contents.warnings[0].rfind(file.string() + ": line 2: skipped, not valid JSON", 0), 0u);
    EXPECT_EQ(contents.warnings[1], file.string() + ": line 4: skipped, expected a JSON object");
    EXPECT_EQ(contents.warnings[2], file.string() + ": line 6: skipped a torn last line (no newline at its end)");
}

TEST(AnalyticsLog, AMissingFileIsAnErrorNamingIt) {
    // Unlike a bad line, which only adds a warning, a file that cannot be opened sets the error.
    TempFolder folder;
    const AnalyticsLog::Contents contents = AnalyticsLog::Read(folder.path / "none.jsonl");
    ASSERT_TRUE(contents.error);
    EXPECT_EQ(contents.error->rfind((folder.path / "none.jsonl").string() + ": cannot open", 0), 0u);
}

// The rows follow the order of precedence: the setting, then the variable, then the state folder,
// then the home folder. "off" at either of the first two levels ends the search with no log, while
// an empty text passes on to the next level. A relative XDG_STATE_HOME is ignored in favour of the
// home folder, and with nothing set there is no log.
TEST(AnalyticsLog, ThePlayersLogComesFromTheSettingTheVariableOrTheStateFolder) {
    struct Case {
        const char* setting;
        const char* variable;
        const char* stateHome;
        const char* home;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"/tmp/chosen.jsonl", "/tmp/env.jsonl", "/state", "/home/p", fs::path("/tmp/chosen.jsonl")},
        {"off", "/tmp/env.jsonl", "/state", "/home/p", std::nullopt},
        {"", "/tmp/env.jsonl", "/state", "/home/p", fs::path("/tmp/env.jsonl")},
        {"", "off", "/state", "/home/p", std::nullopt},
        {"", "", "/state", "/home/p", fs::path("/state/powder/analytics.jsonl")},
        {"", nullptr, "relative", "/home/p", fs::path("/home/p/.local/state/powder/analytics.jsonl")},
        {"", nullptr, nullptr, "/home/p", fs::path("/home/p/.local/state/powder/analytics.jsonl")},
        {"", nullptr, nullptr, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        // The three variables are restored at the end of each pass, so no row sees the values of
        // the one before.
        Variable variable("POWDER_ANALYTICS_LOG", c.variable);
        Variable stateHome("XDG_STATE_HOME", c.stateHome);
        Variable home("HOME", c.home);
        EXPECT_EQ(AnalyticsLog::PlayerLog(c.setting), c.expected)
            << c.setting << " / " << (c.variable ? c.variable : "(unset)");
    }
}

TEST(AnalyticsLog, TheDestinationIsNowhereUnlessChosen) {
    EXPECT_FALSE(AnalyticsLog::Destination()) << "tests and commands other than play write nowhere by default";
    {
        // The override lasts as long as this object; after the block the destination is empty
        // again.
        AnalyticsLog::DestinationOverride chosen(fs::path("/tmp/x.jsonl"));
        EXPECT_EQ(AnalyticsLog::Destination(), fs::path("/tmp/x.jsonl"));
    }
    EXPECT_FALSE(AnalyticsLog::Destination());
}

} // namespace
} // namespace powder
