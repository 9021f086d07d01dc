#include "utilities/CanvasUtils.h"

#include "engine/runtime/Engine.h"
#include "utilities/ArgumentException.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

class CanvasUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Camera& camera = Camera::CreateTopDown(engine.GetScene(), 10);
        camera.SetAspect(1);
        SceneObject& object = engine.GetScene().CreateObject("canvas");
        object.GetTransform().SetLocalScale({2, 0.5f, 1});
        canvas = object.AddComponent<Canvas>();
        canvas->rect = Rect(0, 0, 400, 800);
    }
    Engine engine;
    Engine::Scope use{engine};
    Canvas* canvas = nullptr;
};

TEST_F(CanvasUtilsTest, SizeIsTheRectangleTimesTheLocalScale) {
    EXPECT_EQ(CanvasUtils::CanvasSize(*canvas), Vector2(800, 400));
}

TEST_F(CanvasUtilsTest, PositionsAreMeasuredFromTheLowerLeftCorner) {
    EXPECT_EQ(CanvasUtils::PositionInCanvas(Vector3(0, 0, 0), *canvas), Vector2(400, 200));
    EXPECT_EQ(CanvasUtils::PositionInCanvas(Vector3(-5, 0, -5), *canvas), Vector2(0, 0));
    SceneObject& marker = engine.GetScene().CreateObject("marker");
    marker.GetTransform().SetPosition({2.5f, 0, 5});
    // X 2.5 lies at (2.5 + 5) / 10 = 0.75 of the width, 600 of 800. Z 5 is the upper edge, the
    // full 400.
    EXPECT_EQ(CanvasUtils::PositionInCanvas(marker.GetTransform(), *canvas), Vector2(600, 400));
    // The cast selects the overload for a component, which uses the position of the canvas object
    // itself, here the origin.
    EXPECT_EQ(CanvasUtils::PositionInCanvas(static_cast<const Component&>(*canvas), *canvas), Vector2(400, 200));
}

TEST_F(CanvasUtilsTest, OnlyOverlayCanvasesTakePositions) {
    for (Canvas::RenderMode mode : {Canvas::RenderMode::ScreenSpaceCamera, Canvas::RenderMode::WorldSpace}) {
        canvas->renderMode = mode;
        try {
            CanvasUtils::PositionInCanvas(Vector3(0, 0, 0), *canvas);
            // Reached only if nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ArgumentException& e) {
            EXPECT_STREQ(e.what(), "Canvas must be Overlay.");
        }
    }
}

} // namespace
} // namespace powder
