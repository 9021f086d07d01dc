#include "utilities/CameraUtils.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

TEST(CameraUtils, MainCameraIsCachedUntilItIsDestroyed) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_EQ(CameraUtils::MainCamera(), nullptr);
    Camera& first = Camera::CreateTopDown(engine.GetScene());
    EXPECT_EQ(CameraUtils::MainCamera(), &first);
    Camera& second = Camera::CreateTopDown(engine.GetScene());
    first.GetSceneObject().SetTag("Untagged");
    EXPECT_EQ(CameraUtils::MainCamera(), &first) << "the cached camera stays while it lives";
    engine.DestroyImmediate(first.GetSceneObject());
    EXPECT_EQ(CameraUtils::MainCamera(), &second) << "a destroyed camera is replaced by the engine's main camera";
}

TEST(CameraUtils, ViewportTestIsExclusive) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_FALSE(CameraUtils::IsInMainCameraViewport({0, 0, 0})) << "no camera, nothing in view";
    Camera& camera = Camera::CreateTopDown(engine.GetScene(), 10);
    camera.SetAspect(1);
    struct Case {
        Vector3 position;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0, 0}, true},   {{4.9f, 0, -4.9f}, true}, {{5, 0, 0}, false},
        {{0, 0, -5}, false}, {{6, 0, 0}, false},       {{0, 30, 0}, true}, // behind the camera: depth is ignored
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CameraUtils::IsInMainCameraViewport(c.position), c.inside)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
    }
}

TEST(CameraUtils, BoundsCoverTheOrthographicView) {
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene(), 12);
    camera.orthographicSize = 4;
    camera.SetAspect(0.5f);
    camera.GetTransform().SetPosition({1, 12, 2});
    const Bounds bounds = CameraUtils::Bounds(camera);
    EXPECT_EQ(bounds.center, Vector3(1, 12, 2));
    // Half the height is 4 and half the width 4 * 0.5 = 2. The extents stay in X and Y although
    // the camera looks down, and depth is 0.
    EXPECT_EQ(bounds.extents, Vector3(2, 4, 0));
}

} // namespace
} // namespace powder
