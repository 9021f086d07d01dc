#include "engine/core/Application.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

TEST(Application, TheVersionIsTheProjectVersion) {
    EXPECT_EQ(Application::Version(), POWDER_EXPECTED_VERSION);
}

std::vector<std::string> heard;

class PauseListener : public Behaviour {
public:
    Ref<Behaviour> destroyOnPause;

    void OnApplicationPause(bool paused) override {
        heard.push_back(GetSceneObject().Name() + (paused ? " paused" : " resumed"));
        if (destroyOnPause) {
            Engine::Of(*this).DestroyImmediate(destroyOnPause->GetSceneObject());
        }
    }
};

TEST(Application, PauseAndResumeReachEveryActiveAndEnabledBehaviour) {
    heard.clear();
    Engine engine;
    SceneObject& first = engine.GetScene().CreateObject("first");
    auto* killer = first.AddComponent<PauseListener>();
    SceneObject& child = engine.GetScene().CreateObject("child");
    child.GetTransform().SetParent(&first.GetTransform());
    child.AddComponent<PauseListener>();
    engine.GetScene().CreateObject("victim").AddComponent<PauseListener>();
    SceneObject& inactive = engine.GetScene().CreateObject("inactive");
    inactive.AddComponent<PauseListener>();
    inactive.SetActive(false);
    engine.GetScene().CreateObject("disabled").AddComponent<PauseListener>()->SetEnabled(false);

    engine.RaiseApplicationPause(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"first resumed", "child resumed", "victim resumed"}));

    heard.clear();
    // Index 2 is the listener on "victim", whose turn comes after the handler that destroys it.
    killer->destroyOnPause = engine.GetScene().FindObjectsOfType<PauseListener>()[2];
    engine.RaiseApplicationPause(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"first paused", "child paused"}))
        << "a behaviour destroyed by an earlier handler hears nothing";
}

} // namespace
} // namespace powder
