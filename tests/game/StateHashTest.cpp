#include "game/StateHash.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/StateVisitor.h"
#include "mechanisms/DitonateTrigger.h"
#include "powder/Powder.h"

#include <gtest/gtest.h>

#include <cstdint>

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

} // namespace
} // namespace powder
