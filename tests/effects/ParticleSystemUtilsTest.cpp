/*
 * Checks that the particle helpers change only the settings, live particles and renderer material
 * they are meant to. Each test takes a silent system from the fixture, calls a helper and reads
 * the result back from the system. No frame is ever run, so the changes have to show directly
 * after the call and the counts come from Emit alone.
 */
#include "effects/ParticleSystemUtils.h"

#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

namespace powder {
namespace {

class ParticleSystemUtilsTest : public ::testing::Test {
protected:
    // The component is added while the object is inactive, so playOnAwake can be cleared before
    // activation. Activating first would let the system start playing by itself.
    ParticleSystem& MakeSystem() {
        SceneObject& object = engine.GetScene().CreateObject("Sparks");
        object.SetActive(false);
        auto* system = object.AddComponent<ParticleSystem>();
        system->main.playOnAwake = false;
        object.SetActive(true);
        return *system;
    }

    Engine engine;
};

TEST_F(ParticleSystemUtilsTest, SetColorRecoloursStartLiveParticlesAndAnEnabledColourOverLifetime) {
    for (bool overLifetime : {true, false}) {
        ParticleSystem& system = MakeSystem();
        Gradient before;
        // Two colour keys and a flat alpha of 0.5 make a replaced gradient easy to tell from an
        // untouched one.
        before.SetKeys({{Color(0, 1, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}, {{0.5f, 0}, {0.5f, 1}});
        system.colorOverLifetime.enabled = overLifetime;
        system.colorOverLifetime.color = ParticleSystem::MinMaxGradient(before);
        system.Emit(3);
        ASSERT_EQ(system.particleCount(), 3);

        const Color orange(1, 0.5f, 0, 0.75f);
        ParticleSystemUtils::SetColor(system, orange);
        EXPECT_EQ(system.main.startColor, orange);
        const auto particles = ParticleSystemUtils::GetParticles(system);
        ASSERT_EQ(particles.size(), 3u);
        for (const ParticleSystem::Particle& particle : particles) {
            // Channels are scaled to bytes and rounded: 0.5 * 255 = 127.5 gives 128, and 0.75 *
            // 255 = 191.25 gives 191.
            EXPECT_EQ(particle.startColor, Color32(255, 128, 0, 191));
        }

        const ParticleSystem::MinMaxGradient& setting = system.colorOverLifetime.color;
        ASSERT_EQ(setting.mode, ParticleSystem::MinMaxGradient::Mode::Gradient);
        if (overLifetime) {
            ASSERT_EQ(setting.gradient.colorKeys().size(), 1u);
            EXPECT_EQ(setting.gradient.colorKeys()[0].color, orange);
            EXPECT_EQ(setting.gradient.colorKeys()[0].time, 0);
            ASSERT_EQ(setting.gradient.alphaKeys().size(), 2u);
            EXPECT_EQ(setting.gradient.alphaKeys()[0].alpha, 1);
            EXPECT_EQ(setting.gradient.alphaKeys()[0].time, 0);
            EXPECT_EQ(setting.gradient.alphaKeys()[1].alpha, 0);
            EXPECT_EQ(setting.gradient.alphaKeys()[1].time, 1);
            // Halfway between alpha 1 and 0 lies 0.5. The 0.75 of the colour passed in does not
            // reach the gradient's alpha keys.
            EXPECT_EQ(setting.gradient.Evaluate(0.5f), Color(1, 0.5f, 0, 0.5f)) << "the colour fades out";
        } else {
            EXPECT_EQ(setting.gradient.colorKeys().size(), 2u) << "a disabled setting stays as it was";
            EXPECT_EQ(setting.gradient.Evaluate(0), Color(0, 1, 0, 0.5f));
        }
    }
}

TEST_F(ParticleSystemUtilsTest, SetColorOnASystemWithoutParticlesGivesItNone) {
    ParticleSystem& system = MakeSystem();
    ParticleSystemUtils::SetColor(system, Color::red());
    EXPECT_EQ(system.particleCount(), 0);
    // Recolouring must neither emit a particle nor start the system.
    EXPECT_TRUE(system.isStopped());
}

TEST_F(ParticleSystemUtilsTest, StartColourMaximumCountParticlesAndMaterial) {
    ParticleSystem& system = MakeSystem();
    ParticleSystemUtils::SetStartColor(system, Color::blue());
    EXPECT_EQ(system.main.startColor, Color::blue());
    system.Emit(5);
    std::vector<ParticleSystem::Particle> copies = ParticleSystemUtils::GetParticles(system);
    EXPECT_EQ(copies.size(), 5u);
    copies.clear();
    EXPECT_EQ(system.particleCount(), 5) << "the list is a copy";
    ParticleSystemUtils::SetMaxParticlesCount(system, 2);
    EXPECT_EQ(system.main.maxParticles, 2);

    // Taken before GetMaterial, so it still refers to the shared material once the renderer has
    // its own instance.
    const auto shared = system.renderer.Shared();
    Material& own = ParticleSystemUtils::GetMaterial(system);
    own.color = Color::red();
    EXPECT_EQ(&own, &system.renderer.material());
    EXPECT_EQ(shared->color, Color::white()) << "the renderer's own instance, not the shared material";
}

} // namespace
} // namespace powder
