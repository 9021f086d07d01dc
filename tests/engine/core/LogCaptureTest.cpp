#include "engine/core/LogCapture.h"

#include "engine/core/EngineContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace powder {
namespace {

TEST(LogCaptureTest, RecordsLevelAndTextInOrder) {
    LogCapture capture;
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Error("four");
    ASSERT_EQ(capture.entries.size(), 4u);
    EXPECT_EQ(capture.entries[0].level, Log::Level::Info);
    EXPECT_EQ(capture.entries[0].text, "one");
    EXPECT_EQ(capture.entries[1].level, Log::Level::Warning);
    EXPECT_EQ(capture.entries[2].text, "three");
    EXPECT_EQ(capture.Count(Log::Level::Info), 1u);
    EXPECT_EQ(capture.Count(Log::Level::Warning), 1u);
    EXPECT_EQ(capture.Count(Log::Level::Error), 2u);
}

TEST(LogCaptureTest, ContainsMatchesSubstringsOfAnyEntry) {
    LogCapture capture;
    Log::Info("settings saved to /tmp/a.json");
    Log::Error("disk full");
    // The empty text is a substring of any entry, so it is found as soon as one exists. Matching
    // is case-sensitive and stays within one entry: the last text runs from the first line into
    // the second and is not found.
    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {"saved to", true},
        {"disk full", true},
        {"/tmp/a.json", true},
        {"", true},
        {"Disk", false},
        {"full disk", false},
        {"saved to /tmp/a.json disk", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capture.Contains(c.text), c.found) << '"' << c.text << '"';
    }
}

TEST(LogCaptureTest, EmptyCaptureContainsNothing) {
    LogCapture capture;
    // Even the empty text needs an entry to be found in.
    EXPECT_FALSE(capture.Contains(""));
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
}

TEST(LogCaptureTest, InnermostCaptureGetsLinesUntilItEnds) {
    LogCapture outer;
    Log::Info("a");
    {
        LogCapture inner;
        Log::Info("b");
        EXPECT_TRUE(inner.Contains("b"));
        EXPECT_FALSE(outer.Contains("b"));
    }
    Log::Info("c");
    ASSERT_EQ(outer.entries.size(), 2u);
    EXPECT_EQ(outer.entries[0].text, "a");
    EXPECT_EQ(outer.entries[1].text, "c");
}

TEST(LogCaptureTest, CaptureEndingOutOfOrderLeavesTheOtherInPlace) {
    auto first = std::make_unique<LogCapture>();
    LogCapture second;
    // The older capture ends first. It must take out only itself; restoring what was active before
    // it would cut off second.
    first.reset();
    Log::Info("still captured");
    EXPECT_TRUE(second.Contains("still captured"));
}

TEST(LogCaptureTest, RecordsLinesFromSeveralThreads) {
    LogCapture capture;
    // Each thread writes into the log of this thread's context, as threads working for one engine would.
    EngineContext& context = EngineContext::Active();
    constexpr int threadCount = 4;
    constexpr int linesPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &context] {
            const EngineContext::Scope scope(context);
            for (int i = 0; i < linesPerThread; ++i) {
                Log::Warning("thread " + std::to_string(t));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(capture.entries.size(), std::size_t{threadCount * linesPerThread});
    EXPECT_EQ(capture.Count(Log::Level::Warning), std::size_t{threadCount * linesPerThread});
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_TRUE(capture.Contains("thread " + std::to_string(t)));
    }
}

} // namespace
} // namespace powder
