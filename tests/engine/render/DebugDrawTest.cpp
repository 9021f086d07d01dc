#include "engine/render/DebugDraw.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(DebugDraw, LinesKeepTheirLookAndLastTheirDuration) {
    DebugDraw::Clear();
    Engine engine;
    const Engine::Scope use(engine);
    engine.RunFrame(0.1f);
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red(), 0.5f, false);
    DebugDraw::DrawLine({0, 0, 0}, {0, 1, 0});
    ASSERT_EQ(DebugDraw::Lines().size(), 2u);
    const DebugDraw::Line& timed = DebugDraw::Lines()[0];
    EXPECT_EQ(timed.end, Vector3(1, 0, 0));
    EXPECT_EQ(timed.color, Color::red());
    EXPECT_FLOAT_EQ(timed.duration, 0.5f);
    EXPECT_FALSE(timed.depthTest);
    EXPECT_TRUE(DebugDraw::Lines()[1].depthTest) << "lines are depth tested by default";
    EXPECT_EQ(DebugDraw::Lines()[1].color, Color::white());

    engine.RunFrame(0.25f);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u) << "a line without duration shows for its own frame only";
    EXPECT_EQ(DebugDraw::Lines()[0].color, Color::red());
    engine.RunFrame(0.25f);
    EXPECT_TRUE(DebugDraw::Lines().empty()) << "half a second after it was drawn the line is gone";
}

TEST(DebugDraw, ClearEmptiesTheStore) {
    DebugDraw::Clear();
    Engine engine;
    const Engine::Scope use(engine);
    DebugDraw::DrawRay({1, 1, 1}, {0, 2, 0}, Color::blue(), 10.0f);
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].end, Vector3(1, 3, 1));
    DebugDraw::Clear();
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

} // namespace
} // namespace powder
