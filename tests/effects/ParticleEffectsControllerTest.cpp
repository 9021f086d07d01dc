#include "effects/ParticleEffectsController.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace powder {
namespace {

class ParticleEffectsControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        burn = MakeTemplate("BurnPowderParticle");
        other = MakeTemplate("Other");
        loose = MakeTemplate("Unregistered");
        data.defaultParticles = {ParticleSettings{burn, 0.1f}, ParticleSettings{other, 0}};
        SceneObject& host = engine.GetScene().CreateObject("Effects");
        // Kept inactive so that the controller finds its data already assigned when it becomes
        // active.
        host.SetActive(false);
        controller = host.AddComponent<ParticleEffectsController>();
        controller->data = &data;
        host.SetActive(true);
    }
    ParticleSystem* MakeTemplate(const char* name) {
        SceneObject& o = engine.Templates().CreateObject(name);
        auto* system = o.AddComponent<ParticleSystem>();
        // Short and not looping, so copies finish soon enough for the removal test.
        system->main.duration = 0.1f;
        system->main.loop = false;
        system->main.startLifetime = 0.1f;
        system->main.startColor = Color(0, 0, 1, 1);
        return system;
    }
    std::size_t Copies() const { return controller->enableParticles.size(); }

    Engine engine;
    Engine::Scope use{engine};
    ParticleEffectsControllerData data;
    ParticleSystem* burn = nullptr;
    ParticleSystem* other = nullptr;
    ParticleSystem* loose = nullptr;
    ParticleEffectsController* controller = nullptr;
};

TEST_F(ParticleEffectsControllerTest, CooldownDropsRequestsWithinTheFrameAndPassesAtExactlyTheCooldown) {
    controller->CreateParticleInPoint("BurnPowderParticle", Color(0, 0, 0, 0), Vector3(1, 0, 1));
    controller->CreateParticleInPoint("BurnPowderParticle", Color(0, 0, 0, 0), Vector3(2, 0, 2));
    EXPECT_EQ(Copies(), 1u) << "a cooldown above 0 lets one through per period";
    controller->CreateParticleInPoint("Other", Color(0, 0, 0, 0), Vector3());
    controller->CreateParticleInPoint("Other", Color(0, 0, 0, 0), Vector3());
    EXPECT_EQ(Copies(), 3u) << "with cooldown 0 every request places";

    engine.RunFrame(0.05f);
    // Half the cooldown has passed, so this request is dropped. It also leaves the tracker
    // running: a reset here would put it at 0.05 after the next frame instead of 0.1.
    controller->CreateParticleInPoint("BurnPowderParticle", Color(0, 0, 0, 0), Vector3());
    EXPECT_EQ(controller->trackers["BurnPowderParticle"], 0.05f);
    engine.RunFrame(0.05f); // 0.05 + 0.05 == 0.1 exactly in single precision
    ASSERT_EQ(controller->trackers["BurnPowderParticle"], 0.1f);
    // Counted afresh here, since finished copies may have been removed during the frames.
    const std::size_t before = Copies();
    controller->CreateParticleInPoint("BurnPowderParticle", Color(0, 0, 0, 0), Vector3());
    EXPECT_EQ(Copies(), before + 1);
    EXPECT_EQ(controller->trackers["BurnPowderParticle"], 0.0f);
}

TEST_F(ParticleEffectsControllerTest, UnregisteredNamesAndTemplates) {
    controller->CreateParticleInPoint("Nothing", Color(1, 0, 0, 1), Vector3());
    controller->CreateParticleInPoint(loose, Color(1, 0, 0, 1), Vector3());
    EXPECT_EQ(Copies(), 0u);
    controller->CreateParticleInPoint(loose, Color(1, 0, 0, 1), Vector3(), Quaternion::Euler(0, 90, 0));
    ASSERT_EQ(Copies(), 1u) << "the form with a rotation places any template";
    EXPECT_EQ(controller->enableParticles[0]->GetTransform().Rotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(controller->trackers.contains("Unregistered"));
}

TEST_F(ParticleEffectsControllerTest, ClearColourKeepsTheTemplateColourAndOthersReplaceIt) {
    // Other has cooldown 0, so two requests in one frame both place. A fully zero colour keeps the
    // template's blue, while opaque red replaces it.
    controller->CreateParticleInPoint("Other", Color(0, 0, 0, 0), Vector3(3, 0, 0));
    controller->CreateParticleInPoint("Other", Color(1, 0, 0, 1), Vector3(4, 0, 0));
    ASSERT_EQ(Copies(), 2u);
    const ParticleSystem& kept = *controller->enableParticles[0];
    const ParticleSystem& tinted = *controller->enableParticles[1];
    EXPECT_EQ(kept.main.startColor, Color(0, 0, 1, 1));
    EXPECT_EQ(tinted.main.startColor, Color(1, 0, 0, 1));
    EXPECT_EQ(tinted.GetTransform().Position(), Vector3(4, 0, 0));
    EXPECT_TRUE(tinted.isPlaying());
    EXPECT_EQ(tinted.GetTransform().Parent(), &controller->GetTransform());
}

TEST_F(ParticleEffectsControllerTest, FinishedCopiesGoOneFrameAfterTheyStopBeingAlive) {
    controller->CreateParticleInPoint("Other", Color(0, 0, 0, 0), Vector3());
    // A Ref turns false once its object is destroyed, so the loop can test the copy after removal.
    // 60 frames of 0.02, or 1.2 in all, bound the wait.
    const Ref<ParticleSystem> copy = controller->enableParticles[0];
    for (int i = 0; i < 60 && copy; ++i) {
        const bool aliveBefore = copy->IsAlive();
        engine.RunFrame(0.02f);
        // A copy that was alive before the frame and still exists after it must still be listed.
        if (aliveBefore && copy) {
            EXPECT_EQ(Copies(), 1u);
        }
    }
    EXPECT_FALSE(copy);
    EXPECT_EQ(Copies(), 0u);
}

TEST_F(ParticleEffectsControllerTest, ASecondControllerIsRefusedAndRegistersNothing) {
    SceneObject& second = engine.GetScene().CreateObject("Second");
    second.SetActive(false);
    auto* refused = second.AddComponent<ParticleEffectsController>();
    refused->data = &data;
    second.SetActive(true);
    // refused is read before the frame runs because its whole object is gone afterwards. The first
    // controller stays the instance and is the one kept across loads.
    EXPECT_TRUE(refused->trackers.empty());
    EXPECT_EQ(ParticleEffectsController::Instance(), controller);
    EXPECT_TRUE(controller->GetSceneObject().keepAcrossLoads);
    engine.RunFrame(0.02f);
    EXPECT_EQ(engine.GetScene().Find("Second"), nullptr);
}

} // namespace
} // namespace powder
