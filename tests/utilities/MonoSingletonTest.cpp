#include "utilities/MonoSingleton.h"

#include "utilities/DestructibleMonoSingleton.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

class Analytics : public MonoSingleton<Analytics> {
public:
    bool wentOn = false;

protected:
    void Awake() override {
        // The base step has to run first, since it claims the instance; the comparison after it
        // then tells the kept behaviour from a duplicate.
        MonoSingleton<Analytics>::Awake();
        wentOn = Instance() == this;
    }
};

class LevelHud : public DestructibleMonoSingleton<LevelHud> {};

class Companion : public Behaviour {};

TEST(MonoSingleton, TheFirstStaysAndIsKeptAcrossLoadsTheSecondObjectGoes) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_EQ(Analytics::Instance(), nullptr) << "nothing is searched for or created";
    SceneObject& first = engine.GetScene().CreateObject("first");
    auto* kept = first.AddComponent<Analytics>();
    EXPECT_EQ(Analytics::Instance(), kept);
    EXPECT_TRUE(first.keepAcrossLoads);
    EXPECT_TRUE(kept->wentOn);

    SceneObject& second = engine.GetScene().CreateObject("second");
    second.AddComponent<Companion>();
    auto* extra = second.AddComponent<Analytics>();
    EXPECT_FALSE(extra->wentOn) << "a derived creation step sees it is not the instance";
    EXPECT_EQ(Analytics::Instance(), kept);
    EXPECT_FALSE(second.keepAcrossLoads);
    const Ref<SceneObject> secondHandle(&second);
    EXPECT_TRUE(secondHandle) << "the destruction waits for the end of the frame";
    engine.RunFrame(0.01f);
    EXPECT_FALSE(secondHandle) << "the whole object goes, with its other behaviours";
    EXPECT_EQ(Analytics::Instance(), kept);

    engine.UnloadScene();
    EXPECT_EQ(Analytics::Instance(), kept) << "the instance survives scene loads";
}

TEST(MonoSingleton, AfterDestructionTheNextInstanceTakesOver) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& first = engine.GetScene().CreateObject("first");
    first.AddComponent<Analytics>();
    engine.DestroyImmediate(first);
    EXPECT_EQ(Analytics::Instance(), nullptr);
    auto* next = engine.GetScene().CreateObject("next").AddComponent<Analytics>();
    EXPECT_EQ(Analytics::Instance(), next);
    EXPECT_TRUE(next->wentOn);
}

TEST(DestructibleMonoSingleton, EndsWithItsSceneAndIsReplaced) {
    Engine engine;
    const Engine::Scope use(engine);
    auto* hud = engine.GetScene().CreateObject("hud").AddComponent<LevelHud>();
    EXPECT_EQ(LevelHud::Instance(), hud);
    EXPECT_FALSE(hud->GetSceneObject().keepAcrossLoads);

    SceneObject& duplicate = engine.GetScene().CreateObject("duplicate");
    duplicate.AddComponent<LevelHud>();
    const Ref<SceneObject> duplicateHandle(&duplicate);
    engine.RunFrame(0.01f);
    EXPECT_FALSE(duplicateHandle);
    EXPECT_EQ(LevelHud::Instance(), hud);

    engine.UnloadScene();
    EXPECT_EQ(LevelHud::Instance(), nullptr);
    auto* replacement = engine.GetScene().CreateObject("hud").AddComponent<LevelHud>();
    EXPECT_EQ(LevelHud::Instance(), replacement);
}

} // namespace
} // namespace powder
