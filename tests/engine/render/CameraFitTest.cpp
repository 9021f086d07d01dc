#include "engine/render/CameraFit.h"

#include "engine/render/Camera.h"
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

} // namespace
} // namespace powder
