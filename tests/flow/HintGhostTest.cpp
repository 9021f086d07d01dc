#include "flow/HintGhost.h"

#include "engine/runtime/Engine.h"
#include "tests/flow/FlowFixture.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

using Action = InputRecorder::ActionType;

/// A recording of fixed steps: idle, a drag along x, idle, a press held still (a heap), then a tap.
std::unique_ptr<InputRecorder> Recording() {
    auto recording = std::make_unique<InputRecorder>();
    const auto add = [&recording](Action action, Vector3 at) { recording->AddLine({at, action}); };
    for (int i = 0; i < 5; ++i) {
        add(Action::Nothing, {});
    }
    add(Action::MouseDown, {-2.0f, 0.0f, 0.0f});
    for (int i = 1; i <= 20; ++i) {
        add(Action::MouseHold, {-2.0f + 0.2f * static_cast<float>(i), 0.0f, 0.0f});
    }
    add(Action::MouseUp, {2.0f, 0.0f, 0.0f});
    add(Action::Nothing, {});
    add(Action::MouseDown, {1.0f, 0.0f, 3.0f});
    for (int i = 0; i < 15; ++i) {
        add(Action::MouseHold, {1.0f, 0.0f, 3.0f});
    }
    add(Action::MouseUp, {1.0f, 0.0f, 3.0f});
    add(Action::Nothing, {});
    add(Action::MouseDown, {-3.0f, 0.0f, 0.0f});
    add(Action::MouseUp, {-3.0f, 0.0f, 0.0f});
    return recording;
}

TEST(HintGhost, StrokesAreTheRecordingsPressesTheTrailFirstThenWhereItTaps) {
    Engine engine;
    const Engine::Scope use(engine);
    const HintGhost ghost = HintGhost::FromRecording(*Recording(), 0.02f);
    ASSERT_EQ(ghost.Strokes().size(), 3u);
    const HintGhost::Stroke& drag = ghost.Strokes()[0];
    EXPECT_FALSE(drag.tap);
    EXPECT_EQ(drag.points.front(), Vector3(-2.0f, 0.0f, 0.0f));
    EXPECT_EQ(drag.points.back(), Vector3(2.0f, 0.0f, 0.0f));
    for (std::size_t i = 1; i < drag.points.size(); ++i) {
        EXPECT_LE(Vector3::Distance(drag.points[i - 1], drag.points[i]), HintGhost::spacing + 1e-4f);
    }
    EXPECT_NEAR(drag.length, 22 * 0.02f, 1e-5f) << "at the pace it was drawn";
    EXPECT_FALSE(ghost.Strokes()[1].tap) << "a press held still lays a heap: it is shown, not tapped";
    EXPECT_TRUE(ghost.Strokes()[2].tap);
    EXPECT_EQ(ghost.Strokes()[2].points.front(), Vector3(-3.0f, 0.0f, 0.0f));
    EXPECT_GT(ghost.Strokes()[1].start, drag.start + drag.length);
    EXPECT_GT(ghost.Period(), ghost.Strokes()[2].start + ghost.Strokes()[2].length);
}

TEST(HintGhost, TheTrailGrowsStrokeByStrokeAndStartsOver) {
    Engine engine;
    const Engine::Scope use(engine);
    const HintGhost ghost = HintGhost::FromRecording(*Recording(), 0.02f);
    const HintGhost::Stroke& drag = ghost.Strokes()[0];
    std::vector<HintGhost::Mark> marks;
    std::size_t previous = 0;
    for (float t = 0.0f; t <= drag.length; t += drag.length / 8.0f) {
        ghost.MarksAt(t, marks);
        EXPECT_GE(marks.size(), previous) << "at " << t;
        previous = marks.size();
    }
    ghost.MarksAt(drag.length * 0.5f, marks);
    EXPECT_GT(marks.size(), 3u);
    EXPECT_LT(marks.size(), drag.points.size());
    ghost.MarksAt(ghost.Strokes()[2].start + 0.1f, marks);
    ASSERT_FALSE(marks.empty());
    EXPECT_TRUE(marks.back().tap);
    EXPECT_EQ(marks.back().position, Vector3(-3.0f, 0.0f, 0.0f));
    // A round later it starts again from nothing.
    ghost.MarksAt(ghost.Period() + 0.001f, marks);
    EXPECT_LE(marks.size(), 1u);
}

TEST(HintGhost, EveryBundledWinningRecordingMakesAGhostThatEndsWithATap) {
    RegisterAllTypes();
    for (const char* level :
         {"trail", "door_plate", "water_pool", "fork", "key_door", "rope_river", "jumper_chasm", "inverted_plate",
          "powder_stores", "carousel", "gatekeeper", "turret", "ferry", "conveyor", "fireworks"}) {
        Engine engine;
        const Engine::Scope use(engine);
        auto read = InputRecorder::Read(testing::Asset(std::string("recordings/") + level + "_win.json"));
        ASSERT_TRUE(read) << level << ": " << read.Error().Message();
        const HintGhost ghost = HintGhost::FromRecording(*read.Value(), 0.02f);
        ASSERT_GE(ghost.Strokes().size(), 2u) << level;
        EXPECT_TRUE(ghost.Strokes().back().tap) << level << ": the solution lights the detonator last";
        EXPECT_FALSE(ghost.Strokes().front().tap) << level;
    }
}

} // namespace
} // namespace powder
