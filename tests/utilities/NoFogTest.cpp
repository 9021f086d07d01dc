#include "utilities/NoFog.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

TEST(NoFog, ItsCameraRendersWithoutFogTheOthersWithIt) {
    const bool saved = RenderSettings::fog;
    Engine engine;
    const Engine::Scope use(engine);
    RenderSettings::fog = true;
    Camera& clear = Camera::CreateTopDown(engine.GetScene());
    clear.depth = 0;
    clear.GetSceneObject().AddComponent<NoFog>();
    Camera& foggy = *engine.GetScene().CreateObject("other").AddComponent<Camera>();
    foggy.depth = 1;

    std::vector<std::string> seen;
    CameraSystem system([&seen](Camera& camera) {
        seen.push_back(camera.GetSceneObject().Name() + (RenderSettings::fog ? " fog" : " clear"));
    });
    engine.AddSystem(system);
    engine.RunFrame(0.01f);
    engine.RunFrame(0.01f);
    EXPECT_EQ(seen, (std::vector<std::string>{"Main Camera clear", "other fog", "Main Camera clear", "other fog"}));
    EXPECT_TRUE(RenderSettings::fog) << "the setting is put back after its camera";
    EXPECT_TRUE(clear.GetSceneObject().GetComponent<NoFog>()->isFogEnabled);

    RenderSettings::fog = false;
    seen.clear();
    engine.RunFrame(0.01f);
    EXPECT_EQ(seen, (std::vector<std::string>{"Main Camera clear", "other fog"}))
        << "the value read before the first frame is the one put back";
    EXPECT_TRUE(RenderSettings::fog);
    RenderSettings::fog = saved;
}

} // namespace
} // namespace powder
