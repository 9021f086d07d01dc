#include "effects/ParticleEffectsController.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/DitonateTrigger.h"
#include "powder/PowderController.h"
#include "routines/CoroutineUtils.h"
#include "tests/mechanisms/MechanismAssets.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

/// The bundled field scene with its real grain template: grains are dynamic spheres that fall on the ground.
class FieldSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::RegisterTypesThroughMechanisms();
        CoroutineUtils::useFixedUpdate = true;
        auto loaded = engine.Assets().LoadScene("scenes/field.json");
        ASSERT_TRUE(loaded) << loaded.Error().Message();
        field = engine.FindObjectOfType<PowderController>();
        detonator = engine.FindObjectOfType<Detonator>();
        goal = engine.FindObjectOfType<DitonateTrigger>();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(detonator, nullptr);
        ASSERT_NE(goal, nullptr);
        field->BlowupedInPosition.AddForever([this](Vector3, float) { ++reports; });
        Random::InitState(666);
        field->SetCanSpawn(true);
    }
    void TearDown() override { CoroutineUtils::useFixedUpdate = false; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0f / 60.0f);
        }
    }

    Engine engine;
    Engine::Scope use{engine};
    PowderController* field = nullptr;
    Detonator* detonator = nullptr;
    DitonateTrigger* goal = nullptr;
    int reports = 0;
};

TEST_F(FieldSceneTest, DrawnGrainsFallFromTheSpawnHeightAndRestOnTheGround) {
    field->SpawnRangePowderInPoint(Vector3(0, 0, 0));
    const int grains = field->GetTransform().ChildCount();
    ASSERT_GT(grains, 10);
    for (Transform* g : field->GetTransform().Children()) {
        EXPECT_FLOAT_EQ(g->Position().y, 0.6f);
    }
    Frames(120);
    for (Transform* g : field->GetTransform().Children()) {
        EXPECT_NEAR(g->Position().y, 0.05f, 0.01f) << "a grain of radius 0.05 rests on the ground's top";
    }
    EXPECT_EQ(field->GetTransform().ChildCount(), grains);
}

TEST_F(FieldSceneTest, TheDetonatorLightsATrailThatBurnsToTheGoal) {
    detonator->Init(field);
    goal->Init(field);
    // A strip from the detonator (x = -3) to the goal (x = 3), drawn as the player would.
    field->SpawnQuadPowderInPoint(Vector3(0, 0, 0), 6.0f, 0, 10);
    Frames(60);
    const int grains = field->GetTransform().ChildCount();
    ASSERT_GT(grains, 100);
    detonator->Detonate();
    int frames = 0;
    while (!goal->IsTriggered() && frames < 1200) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(goal->IsTriggered());
    EXPECT_GT(reports, 50) << "every grain that passes its fire on reports it";
    Frames(120);
    EXPECT_LT(field->GetTransform().ChildCount(), grains / 10) << "the trail burnt away";
    ASSERT_NE(ParticleEffectsController::Instance(), nullptr);
    EXPECT_TRUE(ParticleEffectsController::Instance()->trackers.contains("BurnPowderParticle"));
}

} // namespace
} // namespace powder
