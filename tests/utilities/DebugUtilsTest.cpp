#include "utilities/DebugUtils.h"

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/render/DebugDraw.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace powder {
namespace {

using namespace std::chrono;

/// Restores the filter after each test, since it is process-wide.
class DebugUtilsTest : public ::testing::Test {
protected:
    void TearDown() override {
        DebugUtils::LogingType = DebugUtils::LogType::None;
        DebugUtils::MaxLogMsgLen = 100;
        DebugDraw::Clear();
    }
};

// Relies on the filter being None, the state that TearDown puts back after the tests before it.
TEST_F(DebugUtilsTest, NothingIsLoggedUntilTheFilterLetsItThrough) {
    LogCapture capture;
    DebugUtils::Log("quiet");
    DebugUtils::LogWarning("quiet");
    DebugUtils::LogError("quiet");
    EXPECT_TRUE(capture.entries.empty());
}

TEST_F(DebugUtilsTest, EachKindPassesOnlyWithItsFlag) {
    struct Case {
        DebugUtils::LogType filter;
        std::size_t infos, warnings, errors;
    };
    const Case cases[] = {
        {DebugUtils::LogType::Warnings, 0, 1, 0}, {DebugUtils::LogType::Log, 1, 0, 0},
        {DebugUtils::LogType::Error, 0, 0, 1},    {DebugUtils::LogType::Log | DebugUtils::LogType::Error, 1, 0, 1},
        {DebugUtils::LogType::All, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so that the counts start from zero.
        LogCapture capture;
        DebugUtils::LogingType = c.filter;
        DebugUtils::Log("info");
        DebugUtils::LogWarning("warning");
        DebugUtils::LogError("error");
        EXPECT_EQ(capture.Count(Log::Level::Info), c.infos) << static_cast<int>(c.filter);
        EXPECT_EQ(capture.Count(Log::Level::Warning), c.warnings) << static_cast<int>(c.filter);
        EXPECT_EQ(capture.Count(Log::Level::Error), c.errors) << static_cast<int>(c.filter);
    }
    // 14 is 2 + 4 + 8, one bit for each of the three kinds.
    EXPECT_EQ(static_cast<int>(DebugUtils::LogType::All), 14);
}

// Values are turned into text before logging: a bool is written with a capital letter, and a
// vector's components with two decimals.
TEST_F(DebugUtilsTest, MessagesOfAnyKindAreWrittenAsText) {
    DebugUtils::LogingType = DebugUtils::LogType::All;
    LogCapture capture;
    DebugUtils::Log(42);
    DebugUtils::Log(1.5f);
    DebugUtils::LogWarning(true);
    DebugUtils::LogError(Vector3(1, 2.5f, -3));
    DebugUtils::Log(std::string("text"), false);
    ASSERT_EQ(capture.entries.size(), 5u);
    EXPECT_EQ(capture.entries[0].text, "42");
    EXPECT_EQ(capture.entries[1].text, "1.5");
    EXPECT_EQ(capture.entries[2].text, "True");
    EXPECT_EQ(capture.entries[3].text, "(1.00, 2.50, -3.00)");
    EXPECT_EQ(capture.entries[4].text, "text");
}

TEST_F(DebugUtilsTest, DatedLinesArePaddedWithDashesToTheWidth) {
    // The clock is fixed at 09:57:53.042 UTC with an offset of 3600 seconds, so the line shows
    // 10:57:53 and the 42 milliseconds as plain 42.
    const Clock::TimePoint at = Clock::TimePoint{sys_days{2026y / 12 / 23}} + 9h + 57min + 53s + 42ms;
    Clock::Override clock(at, seconds{3600});
    DebugUtils::LogingType = DebugUtils::LogType::Log;
    LogCapture capture;
    DebugUtils::Log("hello", true);
    DebugUtils::Log(std::string(120, 'x'), true);
    ASSERT_EQ(capture.entries.size(), 2u);
    // The time takes 11 characters and the message 5, which leaves 84 dashes to fill the width of
    // 100.
    EXPECT_EQ(capture.entries[0].text, "hello" + std::string(84, '-') + "10:57:53:42")
        << "local time, then the millisecond without leading zeros";
    EXPECT_EQ(capture.entries[0].text.size(), 100u);
    EXPECT_EQ(capture.entries[1].text, std::string(120, 'x') + "10:57:53:42") << "a long message gets no dashes";

    // With a width of 17, five characters plus the 11 of the time leave room for one dash, and six
    // characters fill the line exactly.
    DebugUtils::MaxLogMsgLen = 17;
    EXPECT_EQ(DebugUtils::DatedLine("abcde"), "abcde-10:57:53:42") << "one dash is still written";
    EXPECT_EQ(DebugUtils::DatedLine("abcdef"), "abcdef10:57:53:42");
    DebugUtils::LogingType = DebugUtils::LogType::Warnings;
    DebugUtils::Log("dropped", true);
    EXPECT_EQ(capture.entries.size(), 2u) << "dated lines need the Log flag too";
}

TEST_F(DebugUtilsTest, DrawShapeWalksTheClosedRingWithoutDepthTest) {
    DebugDraw::Clear();
    Engine engine;
    const Engine::Scope use(engine);
    DebugUtils::DrawShape({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, Color::green(), 2.0f);
    const auto& lines = DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].start, Vector3(1, 0, 1)) << "the closing edge comes first";
    EXPECT_EQ(lines[0].end, Vector3(0, 0, 0));
    EXPECT_EQ(lines[1].start, Vector3(0, 0, 0));
    EXPECT_EQ(lines[2].end, Vector3(1, 0, 1));
    for (const auto& line : lines) {
        EXPECT_FALSE(line.depthTest);
        EXPECT_EQ(line.color, Color::green());
        EXPECT_FLOAT_EQ(line.duration, 2.0f);
    }

    DebugDraw::Clear();
    DebugUtils::DrawShape({{3, 0, 3}}, Color::red(), 0);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u) << "one point: a single line of no length";
    EXPECT_EQ(DebugDraw::Lines()[0].start, DebugDraw::Lines()[0].end);
}

TEST_F(DebugUtilsTest, SpheresGoToOneHiddenDrawer) {
    Engine engine;
    const Engine::Scope use(engine);
    DebugUtils::DrawSphere({1, 2, 3}, 0.5f);
    DebugUtils::DrawSphere({0, 0, 0}, 2);
    SceneObject* holder = engine.GetScene().Find("Debug Drawer");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->hideInHierarchy);
    auto* drawer = holder->GetComponent<DebugDrawer>();
    ASSERT_EQ(drawer, &DebugUtils::DebugDrawer());
    ASSERT_EQ(drawer->sphereParams.size(), 2u);
    EXPECT_EQ(drawer->sphereParams[0].Pos, Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(drawer->sphereParams[0].R, 0.5f);
    EXPECT_FLOAT_EQ(drawer->sphereParams[1].R, 2);
    EXPECT_EQ(engine.FindObjectsOfType<DebugDrawer>().size(), 1u);

    engine.DestroyImmediate(*holder);
    DebugUtils::DrawSphere({5, 5, 5}, 1);
    ASSERT_NE(engine.GetScene().Find("Debug Drawer"), nullptr) << "a destroyed drawer is made anew";
    EXPECT_EQ(DebugUtils::DebugDrawer().sphereParams.size(), 1u);
}

} // namespace
} // namespace powder
