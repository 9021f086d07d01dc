#include "engine/render/CameraSystem.h"

#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

std::vector<std::string> journal;

class Marker : public Behaviour {
public:
    std::string name;
    // Logs no name, so the expected list does not depend on the order in which objects are
    // updated.
    void Update() override { journal.push_back("update"); }
    void OnPreRender() override { journal.push_back(name + ".pre"); }
    void OnPostRender() override { journal.push_back(name + ".post"); }
};

Camera& AddCamera(Engine& engine, const std::string& name, float depth) {
    SceneObject& object = engine.GetScene().CreateObject(name);
    Camera& camera = *object.AddComponent<Camera>();
    camera.depth = depth;
    object.AddComponent<Marker>()->name = name;
    return camera;
}

TEST(CameraSystem, RendersLiveCamerasByDepthAfterTheUpdates) {
    journal.clear();
    Engine engine;
    CameraSystem system([](Camera& camera) { journal.push_back("draw " + camera.GetSceneObject().Name()); });
    engine.AddSystem(system);
    AddCamera(engine, "front", 2.0f);
    AddCamera(engine, "back", -1.0f);
    AddCamera(engine, "off", 0.0f).SetEnabled(false);

    // Three updates but two renders: only the camera of "off" is disabled, so the marker beside it
    // still updates, while its render hooks stay silent because no camera draws there. Depth -1
    // comes before depth 2 although "front" was created first.
    engine.RunFrame(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "update", "update", "back.pre", "draw back", "back.post",
                                                 "front.pre", "draw front", "front.post"}));
}

TEST(CameraSystem, ACameraDestroyedByAnEarlierHookDoesNotRender) {
    journal.clear();
    Engine engine;
    const Engine::Scope use(engine);
    Camera& first = AddCamera(engine, "first", 0.0f);
    Camera& second = AddCamera(engine, "second", 1.0f);
    CameraSystem system([&engine, &first, &second](Camera& camera) {
        journal.push_back("draw " + camera.GetSceneObject().Name());
        if (&camera == &first) {
            engine.DestroyImmediate(second.GetSceneObject());
        }
    });
    engine.AddSystem(system);
    system.Render();
    EXPECT_EQ(journal, (std::vector<std::string>{"first.pre", "draw first", "first.post"}));
}

} // namespace
} // namespace powder
