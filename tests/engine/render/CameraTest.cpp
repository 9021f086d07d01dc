#include "engine/render/Camera.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Camera, TopDownViewMapsTheGroundOntoTheViewport) {
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene(), 10.0f);
    EXPECT_TRUE(camera.orthographic);
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
    // Half the view is 5 units high, so at 1080 by 1920 it is 5 * 0.5625 = 2.8125 units wide.
    const float halfWidth = 5.0f * 1080.0f / 1920.0f;
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // The last row shows that height alters depth alone: a point at y = 4 under a camera at y = 10
    // has depth 6, and its x of a quarter of the full width gives 0.5 + 0.25 = 0.75.
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 10}},
        {{halfWidth, 0, 5}, {1, 1, 10}},
        {{-halfWidth, 0, -5}, {0, 0, 10}},
        {{halfWidth / 2, 4, 0}, {0.75f, 0.5f, 6}},
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport, "world to viewport");
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world, "viewport to world");
    }
    ExpectNear(camera.WorldToScreenPoint({halfWidth, 0, 5}), {1080, 1920, 10}, "world to screen");
}

TEST(Camera, OrthographicScreenRaysGoStraightDownFromTheNearPlane) {
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene(), 10.0f);
    // The middle pixel of 1080 by 1920. The ray starts at y = 9.7 because the near plane lies 0.3
    // below the camera at y = 10.
    const Ray centre = camera.ScreenPointToRay({540, 960, 0});
    ExpectNear(centre.origin, {0, 9.7f, 0}, "origin on the near plane");
    ExpectNear(centre.direction, {0, -1, 0}, "along the view");
    const Ray corner = camera.ScreenPointToRay({1080, 1920, 0});
    ExpectNear(corner.origin, {5.0f * 1080.0f / 1920.0f, 9.7f, 5}, "upper right corner");
    ExpectNear(corner.direction, {0, -1, 0}, "parallel rays");
}

TEST(Camera, PerspectiveViewWidensWithDistance) {
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("eye");
    Camera& camera = *object.AddComponent<Camera>();
    camera.orthographic = false;
    // With 90 degrees the half height equals the distance, as tan 45 is 1, and the aspect of 2
    // makes the half width twice that. At distance 4 the view is 16 wide, so viewport x 0.75 lies
    // 0.25 * 16 = 4 to the right.
    camera.fieldOfView = 90.0f;
    camera.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera.Aspect(), 2.0f);
    ExpectNear(camera.WorldToViewportPoint({2, 1, 1}), {1, 1, 1}, "corner at distance 1");
    ExpectNear(camera.WorldToViewportPoint({-4, -2, 2}), {0, 0, 2}, "corner at distance 2");
    ExpectNear(camera.ViewportToWorldPoint({0.75f, 0.5f, 4}), {4, 0, 4}, "back from the viewport");

    const Ray ray = camera.ViewportPointToRay({1, 1, 0});
    // The corner direction (2, 1, 1) scaled to the near distance of 0.3.
    ExpectNear(ray.origin, {0.6f, 0.3f, 0.3f}, "starts on the near plane");
    ExpectNear(ray.direction, Vector3(2, 1, 1).normalized(), "away from the eye");

    // Drops the ratio set by hand, and the aspect follows the 1080 by 1920 pixel size again.
    camera.ResetAspect();
    EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
}

TEST(Camera, MainIsTheFirstLiveCameraTaggedMainCamera) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_EQ(Camera::Main(), nullptr);
    engine.GetScene().CreateObject("untagged").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr) << "a camera without the tag is not the main one";

    Camera& first = Camera::CreateTopDown(engine.GetScene());
    Camera& second = Camera::CreateTopDown(engine.GetScene());
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    second.GetSceneObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

std::vector<std::string> journal;

class RenderRecorder : public Behaviour {
public:
    std::string name = "r";
    void OnPreRender() override { journal.push_back(name + ".pre"); }
    void OnPostRender() override { journal.push_back(name + ".post"); }
};

TEST(Camera, RenderRunsTheHooksOfItsOwnObjectAroundTheDrawing) {
    journal.clear();
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene());
    camera.GetSceneObject().AddComponent<RenderRecorder>()->name = "a";
    auto* off = camera.GetSceneObject().AddComponent<RenderRecorder>();
    off->name = "off";
    off->SetEnabled(false);
    // This recorder is enabled but sits on an object other than the camera's, so its hooks must
    // stay silent.
    engine.GetScene().CreateObject("elsewhere").AddComponent<RenderRecorder>()->name = "elsewhere";

    camera.Render([](Camera&) { journal.push_back("draw"); });
    EXPECT_EQ(journal, (std::vector<std::string>{"a.pre", "draw", "a.post"}));
}

TEST(Camera, AHookThatSwitchesABehaviourOffSkipsItsPostRender) {
    journal.clear();
    Engine engine;
    Camera& camera = Camera::CreateTopDown(engine.GetScene());
    auto* victim = camera.GetSceneObject().AddComponent<RenderRecorder>();
    victim->name = "victim";
    // The drawing callback runs between the two hooks, so the enabled state has to be looked at
    // again before the post hook; a list fixed before drawing would still log "victim.post".
    camera.Render([victim](Camera&) { victim->SetEnabled(false); });
    EXPECT_EQ(journal, (std::vector<std::string>{"victim.pre"}));
}

} // namespace
} // namespace powder
