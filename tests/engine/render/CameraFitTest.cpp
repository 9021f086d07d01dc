#include "engine/render/CameraFit.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace powder {
namespace {

TEST(CameraFit, KeepsTheAuthoredViewInSightAtAnyAspect) {
    const struct {
        float aspect;
        float size;
    } cases[] = {
        {0.5625f, 5.0f},  // as authored
        {1.0f, 5.0f},     // wider: the height decides, more shows at the sides
        {0.28125f, 10.0f} // half as wide: the width decides, the height doubles
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(CameraFit::OrthographicSize(5.0f, 0.5625f, c.aspect), c.size) << c.aspect;
        const float fov = CameraFit::FieldOfView(60.0f, 0.5625f, c.aspect);
        const float expected = 2.0f * std::atan(std::tan(30.0f * Mathf::Deg2Rad) * c.size / 5.0f) * Mathf::Rad2Deg;
        EXPECT_NEAR(fov, expected, 1e-3f) << c.aspect;
    }
}

TEST(CameraFit, FitsEachCameraFromWhatWasAuthoredNotFromTheLastFit) {
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene());
    camera.orthographicSize = 5.0f;
    CameraFit fit;
    fit.Apply(engine.GetScene(), 540, 1920);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 10.0f);
    EXPECT_EQ(camera.pixelWidth, 540);
    fit.Apply(engine.GetScene(), 1080, 1920);
    EXPECT_FLOAT_EQ(camera.orthographicSize, 5.0f) << "back to the authored view";
    // The authored corners of the view stay inside it at another aspect.
    fit.Apply(engine.GetScene(), 400, 1600);
    const Vector3 corner = camera.WorldToViewportPoint(Vector3(5.0f * 0.5625f, 0.0f, 5.0f));
    EXPECT_LE(corner.x, 1.0f + 1e-5f);
    EXPECT_LE(corner.y, 1.0f + 1e-5f);
}

TEST(CameraFit, APlayAreaFillsThePortraitScreensWidthOrTheLandscapeScreensHeight) {
    for (const bool orthographic : {true, false}) {
        Engine engine;
        Engine::Scope use(engine);
        Camera& camera = Camera::CreateTopDown(engine.GetScene(), 20.0f);
        camera.orthographic = orthographic;
        // A field 12 wide and 10 deep under the camera.
        RenderSettings::playArea = Rect(-6.0f, -5.0f, 12.0f, 10.0f);
        CameraFit fit;
        for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1600, 900}}) {
            fit.Apply(engine.GetScene(), w, h);
            // Its near corners, on the ground, as the camera maps them.
            const Vector3 low = camera.WorldToViewportPoint(Vector3(-6.0f, 0.0f, -5.0f));
            const Vector3 high = camera.WorldToViewportPoint(Vector3(6.0f, 0.0f, 5.0f));
            EXPECT_NEAR(low.x + high.x, 1.0f, 1e-3f) << "centred across, " << w << "x" << h;
            EXPECT_NEAR(low.y + high.y, 1.0f, 1e-3f) << "centred up and down, " << w << "x" << h;
            if (w < h) {
                EXPECT_NEAR(low.x, 0.0f, 1e-3f) << "edge to edge across a portrait screen";
                EXPECT_GT(low.y, 0.0f);
            } else {
                EXPECT_NEAR(low.y, 0.0f, 1e-3f) << "top to bottom of a landscape screen";
                EXPECT_GT(low.x, 0.0f);
            }
        }
    }
}

} // namespace
} // namespace powder
