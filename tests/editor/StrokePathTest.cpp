#include "editor/StrokePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace powder {
namespace {

using Action = InputRecorder::ActionType;
using Line = InputRecorder::Line;

constexpr double step = 0.02;

void Add(std::vector<Line>& steps, Action action, float x, float z, int times = 1) {
    for (int i = 0; i < times; ++i) {
        steps.push_back({Vector3(x, 0.5f, z), action});
    }
}

TEST(StrokePath, WaitsTapsHoldsAndStrokesBecomeTheStepsOfAPathFile) {
    std::vector<Line> steps;
    Add(steps, Action::Nothing, 0, 0, 10);
    // A stroke along x at one step per 0.1 units, turning a corner at (1, 0).
    Add(steps, Action::MouseDown, -1, 0);
    for (int i = 1; i <= 30; ++i) {
        const float x = -1 + 0.1f * static_cast<float>(i);
        Add(steps, Action::MouseHold, std::min(x, 1.0f), std::max(x - 1, 0.0f));
    }
    Add(steps, Action::MouseUp, 1, 1);
    Add(steps, Action::Nothing, 0, 0, 5);
    Add(steps, Action::MouseDown, 2.5f, -2);
    Add(steps, Action::MouseHold, 2.5f, -2, 15);
    Add(steps, Action::MouseUp, 2.5f, -2);
    Add(steps, Action::Nothing, 0, 0, 50);
    Add(steps, Action::MouseDown, -3.004f, 0.004f);
    Add(steps, Action::MouseUp, -3.004f, 0.004f);
    Add(steps, Action::Nothing, 0, 0, 30);
    EXPECT_EQ(StrokePath::FileText("levels/corner.json", steps, step),
              "{\"level\": \"levels/corner.json\",\n"
              " \"steps\": [\n"
              "   {\"wait\": 0.2},\n"
              "   {\"draw\": [[-1, 0], [1, 0], [1, 1]], \"speed\": 5},\n"
              "   {\"wait\": 0.1},\n"
              "   {\"hold\": [2.5, -2], \"time\": 0.3},\n"
              "   {\"wait\": 1},\n"
              "   {\"tap\": [-3, 0]}\n"
              " ]}\n");
}

TEST(StrokePath, AWobblyStrokeKeepsItsCornersWithinTheTolerance) {
    std::vector<Line> steps;
    Add(steps, Action::MouseDown, 0, 0);
    // A line from (0, 0) to (2, 0) with wobbles of 0.01, and a bump of 0.3 at its middle.
    for (int i = 1; i <= 20; ++i) {
        const float x = 0.1f * static_cast<float>(i);
        const float wobble = (i % 2 == 0 ? 0.01f : -0.01f) + (i == 10 ? 0.3f : 0.0f);
        Add(steps, Action::MouseHold, x, wobble);
    }
    Add(steps, Action::MouseUp, 2, 0);
    const JsonText path = StrokePath::Steps(steps, step);
    ASSERT_EQ(path.Size(), 1u);
    const JsonText& line = *path.At(0).Find("draw");
    // The start, the bump with the points either side of it, and the end.
    ASSERT_GE(line.Size(), 3u);
    ASSERT_LE(line.Size(), 5u);
    bool bump = false;
    for (std::size_t i = 0; i < line.Size(); ++i) {
        bump = bump || std::abs(*line.At(i).At(1).AsNumber() - 0.31) < 1e-9;
    }
    EXPECT_TRUE(bump) << path.Print();
    // As many moves at its speed as the stroke took steps.
    const double speed = *path.At(0).Find("speed")->AsNumber();
    double length = 0;
    for (std::size_t i = 1; i < line.Size(); ++i) {
        length += std::hypot(*line.At(i).At(0).AsNumber() - *line.At(i - 1).At(0).AsNumber(),
                             *line.At(i).At(1).AsNumber() - *line.At(i - 1).At(1).AsNumber());
    }
    EXPECT_NEAR(length / (speed * step), 20, 0.5);
}

TEST(StrokePath, AStrokeStillHeldWhenTheRecordingEndsIsKept) {
    std::vector<Line> steps;
    Add(steps, Action::MouseDown, 0, 0);
    Add(steps, Action::MouseHold, 0.1f, 0);
    Add(steps, Action::MouseHold, 0.2f, 0);
    EXPECT_EQ(StrokePath::Steps(steps, step).Print(), R"([{"draw": [[0, 0], [0.2, 0]], "speed": 5}])");
    EXPECT_EQ(StrokePath::Steps({}, step).Print(), "[]");
}

} // namespace
} // namespace powder
