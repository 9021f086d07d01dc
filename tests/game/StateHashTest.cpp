#include "game/StateHash.h"

#include "engine/core/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "mechanisms/DitonateTrigger.h"
#include "powder/Powder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace powder {
namespace {

/// State of a kind the hash has never heard of.
struct Meter final : Behaviour {
    bool on = false;
    float level = 0;
    std::uint64_t ticks = 0;
    void VisitState(StateVisitor& state) const override {
        state.Flag(on);
        state.Number(level);
        state.Count(ticks);
    }
};

/// A component with nothing to hand over.
struct Plain final : Behaviour {};

class StateHashTest : public ::testing::Test {
protected:
    std::uint64_t Hash() { return StateHash(engine.GetScene(), nullptr, 1.5); }
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("Gauge");
};

TEST_F(StateHashTest, EveryValueAComponentHandsOverEntersTheHash) {
    Meter& meter = *object.AddComponent<Meter>();
    const std::uint64_t start = Hash();
    meter.on = true;
    const std::uint64_t on = Hash();
    EXPECT_NE(on, start);
    meter.level = 0.5f;
    const std::uint64_t level = Hash();
    EXPECT_NE(level, on);
    meter.ticks = 3;
    EXPECT_NE(Hash(), level);
    meter.on = false;
    meter.level = 0;
    meter.ticks = 0;
    EXPECT_EQ(Hash(), start);
}

TEST_F(StateHashTest, AComponentWithNoStateLeavesTheHashAsItWas) {
    const std::uint64_t bare = Hash();
    object.AddComponent<Plain>();
    EXPECT_EQ(Hash(), bare);
}

TEST_F(StateHashTest, AGrainsFlagsAndATriggersFiringAreItsState) {
    Powder& grain = *object.AddComponent<Powder>();
    const std::uint64_t fresh = Hash();
    grain.isBurned = true;
    EXPECT_NE(Hash(), fresh);
    grain.isBurned = false;
    grain.canBurn = false;
    EXPECT_NE(Hash(), fresh);
    grain.canBurn = true;
    EXPECT_EQ(Hash(), fresh);

    DitonateTrigger& trigger = *engine.GetScene().CreateObject("Trigger").AddComponent<DitonateTrigger>();
    const std::uint64_t unfired = Hash();
    trigger.isTriggered = true;
    EXPECT_NE(Hash(), unfired);
}

/// A few grains that keep their size while they burn: only their burn state tells one field from another.
struct Grains {
    Engine engine;
    std::vector<Powder*> grains;
    Grains() {
        {
            // An engine's generator starts anywhere; the game seeds it at each level's start.
            const Engine::Scope use(engine);
            Random::InitState(7);
        }
        for (int i = 0; i < 3; ++i) {
            SceneObject& object = engine.GetScene().CreateObject("Powder");
            object.GetTransform().SetPosition(Vector3(0.1f * static_cast<float>(i), 0, 0));
            Powder& grain = *object.AddComponent<Powder>();
            grain.burnTime = 1;
            grain.burnNeighborsDelta = 0.9f;
            grain.sizeChange = AnimationCurve::Linear(0, 1, 1, 1);
            grains.push_back(&grain);
        }
    }
    void Light(int grain) {
        const Engine::Scope use(engine);
        grains[static_cast<std::size_t>(grain)]->BlowUp();
    }
    std::uint64_t Hash() { return StateHash(engine.GetScene(), nullptr, engine.time); }
};

TEST(StateHashOfBurns, OneGrainsBurnTellsTwoOtherwiseEqualFieldsApart) {
    struct Case {
        const char* what;
        /// The frame at which the second field lights its extra grain; the first lights it at frame 2, or never.
        int secondLightsAt;
        bool firstLightsToo;
    };
    for (const Case c : {Case{"lit in one field only", 0, false}, Case{"lit a frame apart", 1, true}}) {
        SCOPED_TRACE(c.what);
        Grains first;
        Grains second;
        first.Light(0);
        second.Light(0);
        ASSERT_EQ(first.Hash(), second.Hash()) << "the same burn on both";
        for (int frame = 0; frame < 6; ++frame) {
            if (frame == c.secondLightsAt) {
                second.Light(1);
            }
            if (frame == 2 && c.firstLightsToo) {
                first.Light(1);
            }
            if (frame >= c.secondLightsAt) {
                EXPECT_NE(first.Hash(), second.Hash()) << "frame " << frame;
            }
            first.engine.RunFrame(0.1f);
            second.engine.RunFrame(0.1f);
        }
    }
}

} // namespace
} // namespace powder
