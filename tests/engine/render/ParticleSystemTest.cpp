#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace powder {
namespace {

using Particle = ParticleSystem::Particle;

class ParticleSystemTest : public ::testing::Test {
protected:
    /// These tests step in frames of up to a second: the cap on one frame's length sits above them.
    static constexpr ClockDef longFrames{.maxFrameLength = 4, .maxFixedStepsPerFrame = 201};
    // The clock is set before a test body runs its first frame. The burst test passes 2.5 s as one
    // frame, which a lower cap would cut short and so change its count.
    ParticleSystemTest() { engine.SetClock(longFrames); }
    /// A system configured before its object is first active, so playOnAwake sees the configuration. Frames of
    /// 0.125 s with a rate of 8 emit exactly one particle each.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& configure = {}, Transform* parent = nullptr) {
        SceneObject& object = engine.GetScene().CreateObject("effect");
        if (parent != nullptr) {
            object.GetTransform().SetParent(parent, false);
        }
        object.SetActive(false);
        ParticleSystem& system = *object.AddComponent<ParticleSystem>();
        // Plain starting values: particles that outlast the test and neither move nor scatter.
        // They are set before configure runs, so a test can override each of them.
        system.main.startLifetime = 100.0f;
        system.main.startSpeed = 0.0f;
        system.emission.rateOverTime = 8.0f;
        system.shape.enabled = false;
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (configure) {
            configure(system);
        }
        object.SetActive(true);
        return system;
    }
    void Frames(int count, float dt = 0.125f) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
    // Returns copies, so a snapshot taken earlier keeps its values while the system moves on.
    static std::vector<Particle> Live(const ParticleSystem& system) {
        std::vector<Particle> out;
        system.GetParticles(out);
        return out;
    }

    Engine engine;
    Engine::Scope use{engine};
};

TEST_F(ParticleSystemTest, LoopingSystemEmitsAtItsRateAcrossCyclesAndKeepsAtMostMaxParticles) {
    ParticleSystem& system = Make([](ParticleSystem& s) { s.main.duration = 0.5f; });
    EXPECT_TRUE(system.isPlaying()) << "plays on awake";
    EXPECT_EQ(system.particleCount(), 0) << "nothing is emitted before the first step";
    // 10 frames of 0.125 s make 1.25 s: at 8 per second that is 10 particles, and the time within
    // the third 0.5 s cycle is 0.25.
    Frames(10);
    EXPECT_EQ(system.particleCount(), 10) << "emission goes on through the wrap of each 0.5 s cycle";
    EXPECT_FLOAT_EQ(system.time(), 0.25f);

    // Lowered below the 10 particles alive. None of them dies of age here, so the drop to 6 comes
    // from the cap, which must also hold against the particle due in each later frame.
    system.main.maxParticles = 6;
    for (int i = 0; i < 8; ++i) {
        engine.RunFrame(0.125f);
        EXPECT_EQ(system.particleCount(), 6) << "frame " << i;
    }
    system.Emit(5);
    EXPECT_EQ(system.particleCount(), 6) << "Emit is capped too";
    EXPECT_TRUE(system.IsAlive());
    EXPECT_TRUE(system.isEmitting()) << "a looping system never stops emitting by itself";
}

TEST_F(ParticleSystemTest, OneShotStopsEmittingAfterItsDurationAndIsDeadOnceItsParticlesDie) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.main.loop = false;
        s.main.duration = 1.0f;
        s.main.startLifetime = 0.5f;
    });
    // One particle is emitted in each of the 8 frames and lives for 4, so those from frames 5 to 8
    // remain. The time rests at the full duration and does not wrap to 0 as in a loop.
    Frames(8);
    EXPECT_FALSE(system.isEmitting());
    EXPECT_FLOAT_EQ(system.time(), 1.0f);
    EXPECT_EQ(system.particleCount(), 4) << "particles live four frames of 0.125 s";
    EXPECT_TRUE(system.IsAlive());
    EXPECT_TRUE(system.isPlaying());
    // At frame 11 only the particle from frame 8 is left, and it dies in frame 12. That death, not
    // the end of emission, stops the system and sets its time back to 0.
    Frames(3);
    EXPECT_EQ(system.particleCount(), 1);
    EXPECT_TRUE(system.IsAlive());
    Frames(1);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.IsAlive());
    EXPECT_TRUE(system.isStopped());
    EXPECT_FLOAT_EQ(system.time(), 0.0f);

    system.Play();
    Frames(2);
    EXPECT_EQ(system.particleCount(), 2) << "playing again starts a new cycle";
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishWhileStopAndClearRemovesThem) {
    ParticleSystem& letGo = Make([](ParticleSystem& s) { s.main.startLifetime = 0.5f; });
    ParticleSystem& cut = Make([](ParticleSystem& s) { s.main.startLifetime = 0.5f; });
    Frames(3);
    // The default stop ends emission only; the other call also removes the particles, which stops
    // that system at once without waiting for a frame.
    letGo.Stop();
    cut.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);

    EXPECT_EQ(letGo.particleCount(), 3);
    EXPECT_FALSE(letGo.isEmitting());
    EXPECT_TRUE(letGo.IsAlive());
    EXPECT_EQ(cut.particleCount(), 0);
    EXPECT_TRUE(cut.isStopped());
    EXPECT_FALSE(cut.IsAlive());

    // The particles come from frames 1 to 3 and live four frames each, so after frame 6 only the
    // third is left, and it goes in frame 7.
    Frames(3);
    EXPECT_EQ(letGo.particleCount(), 1) << "no particle is emitted after the stop; the last one has a frame left";
    Frames(1);
    EXPECT_EQ(letGo.particleCount(), 0);
    EXPECT_TRUE(letGo.isStopped());
    EXPECT_FALSE(letGo.IsAlive());
    EXPECT_EQ(cut.particleCount(), 0);
}

TEST_F(ParticleSystemTest, ClearRemovesParticlesAndKeepsEmitting) {
    ParticleSystem& system = Make();
    Frames(4);
    system.Clear();
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isPlaying());
    Frames(2);
    EXPECT_EQ(system.particleCount(), 2);

    // After Stop the two particles still keep the system playing. Clear removes them, and the
    // state must change right there, with no frame in between.
    system.Stop();
    system.Clear();
    EXPECT_TRUE(system.isStopped()) << "with emission over and no particles there is nothing left to play";
}

TEST_F(ParticleSystemTest, EmitWorksOnAStoppedSystemWhichThenPlaysItsParticlesOut) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.startLifetime = 0.25f;
        s.main.maxParticles = 4;
    });
    EXPECT_TRUE(system.isStopped());
    Frames(2);
    EXPECT_EQ(system.particleCount(), 0);

    // Emit takes effect outside a frame and does not start regular emission, so the rate of 8 adds
    // nothing in the frames that follow.
    system.Emit(3);
    EXPECT_EQ(system.particleCount(), 3) << "emitted at once";
    EXPECT_TRUE(system.IsAlive());
    EXPECT_FALSE(system.isEmitting());
    system.Emit(3);
    EXPECT_EQ(system.particleCount(), 4) << "capped at maxParticles";
    // Zero and negative counts do nothing; in particular they take no particles away.
    system.Emit(0);
    system.Emit(-2);
    EXPECT_EQ(system.particleCount(), 4);

    // Two frames of 0.125 s use up the lifetime of 0.25 s, and the system falls back to stopped by
    // itself.
    Frames(2);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isStopped());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, ChildrenFollowOnlyWhenAskedTo) {
    ParticleSystem* parent = nullptr;
    ParticleSystem* child = nullptr;
    ParticleSystem* grandchild = nullptr;
    const auto offAtStart = [](ParticleSystem& s) { s.main.playOnAwake = false; };
    parent = &Make(offAtStart);
    child = &Make(offAtStart, &parent->GetTransform());
    grandchild = &Make(offAtStart, &child->GetTransform());
    const auto playing = [&] {
        return std::vector<bool>{parent->isPlaying(), child->isPlaying(), grandchild->isPlaying()};
    };

    parent->Play(false);
    EXPECT_EQ(playing(), (std::vector<bool>{true, false, false}));
    // The parent is already playing, yet the call must still be passed down to the child and the
    // grandchild.
    parent->Play(true);
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, true}));
    Frames(2);

    parent->Clear(false);
    EXPECT_EQ(parent->particleCount(), 0);
    EXPECT_EQ(child->particleCount(), 2);
    // Without an argument the call includes the children, and it reaches the grandchild through
    // the child.
    parent->Clear();
    EXPECT_EQ(grandchild->particleCount(), 0);
    // Gives all three systems a particle again after the clear, so that the stop below has
    // something to remove.
    Frames(1);

    // Stops the parent alone. Whether it is alive then depends on the argument: false looks at its
    // own particles, true also counts the systems below it.
    parent->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, true}));
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true)) << "the children still emit";
    parent->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(parent->IsAlive(true));

    child->Play(true);
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, true})) << "children are those below, never above";
}

TEST_F(ParticleSystemTest, ColourOverLifetimeTintsLiveParticlesByAge) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.startLifetime = 1.0f;
        s.main.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    });
    Gradient fade;
    // Colour keys come first, then alpha keys, each with its place in the lifetime from 0 to 1.
    // White fades to black while alpha falls from 1 to 0, so at half life all four factors are
    // 0.5.
    fade.SetKeys({{Color::white(), 0.0f}, {Color::black(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    system.colorOverLifetime.color = fade;
    system.Emit(1);
    Frames(2, 0.25f);
    const Particle p = Live(system).at(0);
    // 0.5 * 255 = 127.5 is rounded up to 128.
    EXPECT_EQ(p.startColor, Color32(255, 128, 0, 255));

    EXPECT_EQ(p.GetCurrentColor(system), p.startColor) << "the module is off by default";
    system.colorOverLifetime.enabled = true;
    // The tint multiplies the start colour: (1, 0.5, 0, 1) times 0.5 gives (0.5, 0.25, 0, 0.5).
    // The stored start colour itself is not changed.
    EXPECT_EQ(p.GetCurrentColor(system), Color32::FromColor(Color(0.5f, 0.25f, 0.0f, 0.5f))) << "at half its life";
    // Assigning a plain colour replaces the gradient. Green is 0.5 * 1 and alpha 1 * 0.5, both 128
    // as bytes; red is 0 through the tint and blue through the start colour.
    system.colorOverLifetime.color = Color(0.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_EQ(p.GetCurrentColor(system), Color32(0, 128, 0, 128)) << "a constant colour tints at every age";
}

TEST_F(ParticleSystemTest, GetAndSetParticlesRoundTrip) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.maxParticles = 3;
    });
    system.Emit(2);
    std::vector<Particle> particles;
    ASSERT_EQ(system.GetParticles(particles), 2);
    ASSERT_EQ(particles.size(), 2u);
    particles[0].position = Vector3(1, 2, 3);
    particles[1].startColor = Color32(10, 20, 30, 40);
    // Replaces the system's particles with the edited list; the checks below need the order and
    // the random seed of each entry to be kept.
    system.SetParticles(particles);
    std::vector<Particle> back = Live(system);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].position, Vector3(1, 2, 3));
    EXPECT_EQ(back[1].startColor, Color32(10, 20, 30, 40));
    EXPECT_EQ(back[1].randomSeed, particles[1].randomSeed);

    particles.push_back(particles[0]);
    particles.push_back(particles[0]);
    // Of the four entries the second is now dead, which leaves three, just as many as maxParticles
    // allows.
    particles[1].remainingLifetime = 0.0f;
    system.SetParticles(particles);
    EXPECT_EQ(system.particleCount(), 3) << "the dead one is left out and the rest capped at maxParticles";
    system.SetParticles(particles, 1);
    EXPECT_EQ(system.particleCount(), 1) << "only the first `size` entries";
    // An empty list removes everything, and as the system is not emitting it becomes stopped too.
    system.SetParticles({});
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_TRUE(system.isStopped());
}

TEST_F(ParticleSystemTest, SameSeedAndFramesGiveTheSameParticlesWithoutTouchingTheGameRandom) {
    const auto configure = [](int seed) {
        // The seed is captured by value because the returned function is called after the outer
        // one has ended.
        return [seed](ParticleSystem& s) {
            s.randomSeed = seed;
            s.main.startSpeed = 3.0f;
            s.main.gravityModifier = 0.5f;
            s.shape.enabled = true;
            s.shape.shapeType = ParticleSystem::ShapeType::Sphere;
            s.noise.enabled = true;
            s.noise.strength = 2.0f;
            // Five particles at time 0. With one more from the rate in each of six frames, this
            // gives the 11 expected below.
            s.emission.bursts = {{0.0f, 5}};
        };
    };
    ParticleSystem& a = Make(configure(7));
    ParticleSystem& b = Make(configure(7));
    ParticleSystem& other = Make(configure(8));
    Random::InitState(666);
    // Taken after the systems have started and before any frame, so a single draw from the game's
    // generator during the six frames would show as a difference.
    const Random::State before = Random::GetState();
    Frames(6);
    EXPECT_EQ(Random::GetState(), before) << "effects draw from their own generator";

    const std::vector<Particle> pa = Live(a);
    const std::vector<Particle> pb = Live(b);
    const std::vector<Particle> po = Live(other);
    ASSERT_EQ(pa.size(), 11u);
    ASSERT_EQ(pb.size(), pa.size());
    for (std::size_t i = 0; i < pa.size(); ++i) {
        // Compares plain floats without a tolerance: equal seeds and equal frames must give the
        // same values, not merely close ones.
        EXPECT_EQ(pa[i].position.x, pb[i].position.x);
        EXPECT_EQ(pa[i].position.y, pb[i].position.y);
        EXPECT_EQ(pa[i].position.z, pb[i].position.z);
        EXPECT_EQ(pa[i].velocity, pb[i].velocity);
        EXPECT_EQ(pa[i].randomSeed, pb[i].randomSeed);
    }
    EXPECT_NE(pa[0].position, po[0].position) << "another seed spreads otherwise";
    EXPECT_NE(pa[0].position, pa[1].position);

    // Play has to start from the stopped state here. The same six frame lengths are then repeated,
    // as the result depends on them as well as on the seed.
    a.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    a.Play();
    Frames(6);
    EXPECT_EQ(Live(a)[3].position, pa[3].position) << "every play from the stopped state starts from the seed";
}

TEST_F(ParticleSystemTest, MotionFollowsSpeedGravityAndShape) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.startSpeed = 2.0f;
        s.main.gravityModifier = 1.0f;
    });
    system.Emit(1);
    // One step of 0.5 s updates the velocity first and then moves by the new velocity. Hence y is
    // -9.81 * 0.5 * 0.5, twice what the exact fall formula gives, and z is 2 * 0.5 = 1. Swapping
    // the two updates would leave y at 0.
    Frames(1, 0.5f);
    const Particle p = Live(system).at(0);
    EXPECT_EQ(p.velocity, Vector3(0.0f, -9.81f * 0.5f, 2.0f)) << "without a shape, along local +Z";
    EXPECT_EQ(p.position, Vector3(0.0f, -9.81f * 0.25f, 1.0f));
    EXPECT_FLOAT_EQ(p.remainingLifetime, 99.5f);

    const struct {
        ParticleSystem::ShapeType type;
        float angle;
    } shapes[] = {{ParticleSystem::ShapeType::Sphere, 0.0f}, {ParticleSystem::ShapeType::Cone, 30.0f}};
    for (const auto& c : shapes) {
        ParticleSystem& shaped = Make([&](ParticleSystem& s) {
            s.main.playOnAwake = false;
            s.main.startSpeed = 1.0f;
            s.shape.enabled = true;
            s.shape.shapeType = c.type;
            s.shape.radius = 2.0f;
            s.shape.angle = c.angle;
        });
        // No frame runs after this, so positions and velocities are read as emitted. Directions
        // and places are random, so 200 samples are checked against limits instead of fixed
        // values.
        shaped.Emit(200);
        for (const Particle& q : Live(shaped)) {
            EXPECT_LE(q.position.magnitude(), 2.0f + 1e-4f);
            EXPECT_NEAR(q.velocity.magnitude(), 1.0f, 1e-4f);
            // A cone emits from a disc in the plane z = 0, and its angle is measured from the
            // forward axis to the side, so 30 is the largest deviation, not the full opening.
            if (c.type == ParticleSystem::ShapeType::Cone) {
                EXPECT_EQ(q.position.z, 0.0f);
                EXPECT_LE(Vector3::Angle(Vector3::forward(), q.velocity), 30.0f + 1e-3f);
            }
        }
    }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindWhileLocalOnesFollow) {
    ParticleSystem& world = Make([](ParticleSystem& s) {
        s.main.playOnAwake = false;
        s.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    });
    ParticleSystem& local = Make([](ParticleSystem& s) { s.main.playOnAwake = false; });
    world.GetTransform().SetPosition(Vector3(5, 0, 0));
    local.GetTransform().SetPosition(Vector3(5, 0, 0));
    world.Emit(1);
    local.Emit(1);
    // Both objects stand at x = 5 when they emit. In world space the particle stores that place,
    // while in local space it stores its offset from the object, which is zero.
    EXPECT_EQ(Live(world)[0].position, Vector3(5, 0, 0));
    EXPECT_EQ(Live(local)[0].position, Vector3(0, 0, 0));
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleEvenInOneLongFrame) {
    ParticleSystem& system = Make([](ParticleSystem& s) {
        s.main.duration = 1.0f;
        s.emission.rateOverTime = 0.0f;
        s.emission.bursts = {{0.0f, 5}, {0.5f, 3}};
    });
    // The frame spans two whole cycles and half of a third, with bursts at 0, 0.5, 1, 1.5 and 2 s.
    // The one due at exactly 2.5 s does not belong to this frame: a step includes its start and
    // excludes its end, so no burst fires twice or gets lost between frames.
    Frames(1, 2.5f);
    EXPECT_EQ(system.particleCount(), 5 + 3 + 5 + 3 + 5);
    EXPECT_FLOAT_EQ(system.time(), 0.5f);
    Frames(1, 0.25f);
    EXPECT_EQ(system.particleCount(), 21 + 3) << "the burst at 0.5 s of the third cycle";
    system.emission.enabled = false;
    // Runs from 2.75 s to 3.75 s, past the start of a new cycle at 3 s where five particles would
    // appear if emission were on.
    Frames(4, 0.25f);
    EXPECT_EQ(system.particleCount(), 24);
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumes) {
    // Particles need a speed here, or their unchanged position would not show that the pause holds
    // them.
    ParticleSystem& system = Make([](ParticleSystem& s) { s.main.startSpeed = 1.0f; });
    Frames(2);
    system.Pause();
    EXPECT_TRUE(system.isPaused());
    EXPECT_TRUE(system.IsAlive());
    const Vector3 held = Live(system)[0].position;
    Frames(3);
    EXPECT_EQ(system.particleCount(), 2);
    EXPECT_EQ(Live(system)[0].position, held);
    system.Play();
    // Two frames before the pause and one after it make 3 * 0.125 = 0.375 s; the three paused
    // frames count neither for time nor for emission.
    Frames(1);
    EXPECT_EQ(system.particleCount(), 3);
    EXPECT_FLOAT_EQ(system.time(), 0.375f) << "resumed where it was";
}

TEST_F(ParticleSystemTest, DeactivationStopsAndClearsAndAnInactiveSystemCannotPlay) {
    ParticleSystem& system = Make();
    Frames(2);
    // Takes effect at once, without a frame, and removes the particles even though their lifetime
    // is far from over.
    system.GetSceneObject().SetActive(false);
    EXPECT_TRUE(system.isStopped());
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.IsAlive());

    // Both calls are ignored while the object is inactive, and neither is remembered: the particle
    // count is 0, not 3.
    system.Play();
    system.Emit(3);
    EXPECT_TRUE(system.isStopped());
    EXPECT_EQ(system.particleCount(), 0);

    system.GetSceneObject().SetActive(true);
    EXPECT_TRUE(system.isPlaying()) << "plays on awake again when enabled";

    SceneObject& held = engine.Templates().CreateObject("template");
    // Objects under Templates() are held inactive in effect, so playOnAwake does not start this
    // system and the explicit calls do nothing either.
    ParticleSystem& onTemplate = *held.AddComponent<ParticleSystem>();
    onTemplate.Play();
    onTemplate.Emit(1);
    EXPECT_FALSE(onTemplate.IsAlive()) << "a held template never plays";
}

TEST_F(ParticleSystemTest, CopiesOfATemplateCarryItsSettingsAndPlayOnAwake) {
    SceneObject& held = engine.Templates().CreateObject("BurnPowderParticle");
    ParticleSystem& original = *held.AddComponent<ParticleSystem>();
    // Set on the held template, which does not play, so the copy has all its settings by the time
    // it starts by itself.
    original.main.startColor = Color::red();
    original.main.loop = false;
    original.emission.rateOverTime = 0.0f;
    original.emission.bursts = {{0.0f, 4}};
    original.colorOverLifetime.enabled = true;
    original.noise.strength = 0.25f;
    original.renderer.sharedMaterial().color = Color::green();

    ParticleSystem& copy = engine.Instantiate(original);
    EXPECT_TRUE(copy.isPlaying());
    EXPECT_EQ(copy.main.startColor, Color::red());
    EXPECT_FALSE(copy.main.loop);
    ASSERT_EQ(copy.emission.bursts.size(), 1u);
    EXPECT_EQ(copy.emission.bursts[0].count, 4);
    EXPECT_TRUE(copy.colorOverLifetime.enabled);
    EXPECT_FLOAT_EQ(copy.noise.strength, 0.25f);
    EXPECT_EQ(&copy.renderer.sharedMaterial(), &original.renderer.sharedMaterial());
    // Gives the copy a material of its own before the blue is written; until then both systems
    // drew with the same one.
    copy.renderer.material().color = Color::blue();
    EXPECT_EQ(original.renderer.sharedMaterial().color, Color::green());
    // The burst at time 0 fires in the first frame, and the rate of 0 adds nothing to its four
    // particles.
    Frames(1);
    EXPECT_EQ(copy.particleCount(), 4);
    EXPECT_EQ(Live(copy)[0].startColor, Color32(255, 0, 0, 255));
}

} // namespace
} // namespace powder
