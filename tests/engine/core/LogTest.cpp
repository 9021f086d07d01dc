/*
 * Checks where log lines go and how they look. By default each call writes one formatted line to
 * stderr; SetSink sends entries to a callback instead, and nullptr brings stderr back. A live
 * LogCapture comes before both. The sink is global state, so the fixture resets it after each
 * test.
 */
#include "engine/core/Log.h"

#include "engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

// Restores the default sink even when a test fails midway.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override { Log::SetSink(nullptr); }
};

TEST_F(LogTest, FormatLineNamesTheLevel) {
    const struct {
        Log::Level level;
        const char* text;
        const char* line;
    } cases[] = {
        {Log::Level::Info, "loaded level 3", "[info] loaded level 3"},
        {Log::Level::Warning, "slow frame", "[warning] slow frame"},
        {Log::Level::Error, "", "[error] "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Log::FormatLine(Log::Entry{c.level, c.text}), c.line);
    }
}

TEST_F(LogTest, DefaultSinkWritesOneLinePerCallToStderr) {
    ::testing::internal::CaptureStderr();
    Log::Info("hello");
    Log::Warning("careful");
    // The percent sign must come out unchanged, which it would not if the text were used as a
    // format string.
    Log::Error("broken: 50%");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] hello\n[warning] careful\n[error] broken: 50%\n");
}

TEST_F(LogTest, SinkReceivesEntriesAndNullptrRestoresStderr) {
    std::vector<Log::Entry> received;
    // The callback refers to a local, so nothing may log between the end of the test body and the
    // reset in TearDown.
    Log::SetSink([&received](const Log::Entry& entry) { received.push_back(entry); });
    ::testing::internal::CaptureStderr();
    Log::Warning("to the sink");
    Log::Write(Log::Level::Error, "also to the sink");
    // Nothing on stderr: a sink replaces the default output rather than adding to it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].level, Log::Level::Warning);
    EXPECT_EQ(received[0].text, "to the sink");
    EXPECT_EQ(received[1].level, Log::Level::Error);
    EXPECT_EQ(received[1].text, "also to the sink");

    Log::SetSink(nullptr);
    ::testing::internal::CaptureStderr();
    Log::Info("back on stderr");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] back on stderr\n");
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(LogTest, SinkMayLogWithoutDeadlock) {
    std::vector<std::string> received;
    Log::SetSink([&received](const Log::Entry& entry) {
        received.push_back(entry.text);
        // Only "outer" logs again, so the nesting stops after one level. A Log that held a plain
        // mutex while calling the sink would hang on the inner call.
        if (entry.text == "outer") {
            Log::Info("inner");
        }
    });
    Log::Info("outer");
    EXPECT_EQ(received, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(LogTest, CaptureTakesPrecedenceOverSink) {
    int sinkCalls = 0;
    Log::SetSink([&sinkCalls](const Log::Entry&) { ++sinkCalls; });
    {
        LogCapture capture;
        Log::Error("captured");
        EXPECT_EQ(capture.entries.size(), 1u);
    }
    // The captured line never reached the sink, and once the capture has ended the same sink works
    // again without being set anew.
    EXPECT_EQ(sinkCalls, 0);
    Log::Error("after capture");
    EXPECT_EQ(sinkCalls, 1);
}

} // namespace
} // namespace powder
