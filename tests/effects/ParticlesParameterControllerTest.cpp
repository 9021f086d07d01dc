/*
 * Follows a particle system's noise strength while the controller swings it between two limits.
 * Make builds a system and its controller, and Run records the strength after each 0.25 s frame,
 * so the expected lists read as a timeline. A swing starts from the current strength, ends at one
 * limit, rests, and then heads for the other. Swings run on the engine's scheduler, whose running
 * count shows whether one is still alive.
 */
#include "effects/ParticlesParameterController.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

class ParticlesParameterControllerTest : public ::testing::Test {
protected:
    static constexpr float dt = 0.25f;

    ParticlesParameterController& Make(float minValue, float maxValue, float lerpTime, float strength = 0) {
        SceneObject& object = engine.GetScene().CreateObject("Smoke");
        // Activation waits until the system and the parameter list are in place, because the
        // controller needs both to begin a swing.
        object.SetActive(false);
        system = object.AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        system->noise.strength = strength;
        auto* controller = object.AddComponent<ParticlesParameterController>();
        controller->controlledParameters.push_back({minValue, maxValue, lerpTime, AnimationCurve::Default()});
        object.SetActive(true);
        return *controller;
    }
    float Strength() const { return system->noise.strength; }
    /// The strength after each of `frames` frames.
    std::vector<float> Run(int frames) {
        std::vector<float> strengths;
        for (int i = 0; i < frames; ++i) {
            engine.RunFrame(dt);
            strengths.push_back(Strength());
        }
        return strengths;
    }

    Engine engine;
    ParticleSystem* system = nullptr;
};

TEST_F(ParticlesParameterControllerTest, FirstSwingWritesInItsStartRestsTenSecondsAndSwingsBack) {
    ParticlesParameterController& controller = Make(0.25f, 1, 1);
    EXPECT_EQ(controller.gameParticleSystem.Get(), system);
    EXPECT_EQ(Strength(), 0) << "the swing starts before the first frame, not on creation";

    // The swing starts from the present strength of 0, not from the minimum. Over 1 s towards 1,
    // each frame adds 0.25.
    EXPECT_EQ(Run(4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1})) << "the first write is in the start";
    // The swing's loop ends a frame after its last write; the 10 s rest (40 frames) follows.
    EXPECT_EQ(Run(40), std::vector<float>(40, 1.0f));
    // From 1 down to 0.25 is a distance of 0.75, so each of the four frames takes off 0.1875.
    EXPECT_EQ(Run(4), (std::vector<float>{0.8125f, 0.625f, 0.4375f, 0.25f}))
        << "the second swing goes towards the minimum, from where the first ended";
    EXPECT_EQ(Run(40), std::vector<float>(40, 0.25f));
    EXPECT_EQ(Run(1), std::vector<float>{0.4375f}) << "and the third towards the maximum again";
}

TEST_F(ParticlesParameterControllerTest, SwingEndsWithItsObject) {
    ParticlesParameterController& controller = Make(0, 1, 1);
    Run(2);
    ASSERT_EQ(Strength(), 0.5f);
    controller.GetSceneObject().SetActive(false);
    Run(3);
    EXPECT_EQ(Strength(), 0.5f);
    controller.GetSceneObject().SetActive(true);
    // 50 frames are 12.5 s, longer than a rest and a swing together, so a swing that resumed late
    // would show here.
    Run(50);
    EXPECT_EQ(Strength(), 0.5f) << "the swing does not come back with the object";

    // Make points system at the new object, so Strength no longer reads the first one.
    ParticlesParameterController& other = Make(0, 1, 1);
    Run(1);
    engine.Destroy(other.GetSceneObject());
    for (int i = 0; i < 50; ++i) {
        engine.RunFrame(dt);
    }
    // Zero covers both controllers: one lost its swing by deactivation, the other by destruction.
    EXPECT_EQ(engine.Scheduler().RunningCount(), 0u);
}

TEST_F(ParticlesParameterControllerTest, EqualEndsHoldTheValueAndNoDurationChangesNothing) {
    Make(0.4f, 0.4f, 0.5f);
    const std::vector<float> strengths = Run(100);
    // The first swing still starts from 0, and 0.25 s of its 0.5 s gives half of 0.4. Later swings
    // run from 0.4 to 0.4.
    EXPECT_EQ(strengths[0], 0.2f);
    for (std::size_t i = 1; i < strengths.size(); ++i) {
        EXPECT_EQ(strengths[i], 0.4f) << i;
    }

    // With a duration of 0 the starting strength of 0.7 must survive, so neither limit may be
    // written.
    Make(0, 1, 0, 0.7f);
    Run(100);
    EXPECT_EQ(Strength(), 0.7f);
}

TEST_F(ParticlesParameterControllerTest, WithoutParametersOrSystemNothingRuns) {
    SceneObject& object = engine.GetScene().CreateObject("No system");
    // Here a parameter is present but no particle system. The second object is the reverse, a
    // system with an empty list.
    object.AddComponent<ParticlesParameterController>()->controlledParameters.push_back({});
    SceneObject& emptyList = engine.GetScene().CreateObject("Empty list");
    emptyList.AddComponent<ParticleSystem>();
    emptyList.AddComponent<ParticlesParameterController>();
    engine.RunFrame(dt);
    engine.RunFrame(dt);
    EXPECT_EQ(engine.Scheduler().RunningCount(), 0u);
}

} // namespace
} // namespace powder
