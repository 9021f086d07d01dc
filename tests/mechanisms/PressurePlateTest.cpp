#include "mechanisms/PressurePlate.h"

#include "engine/render/ParticleSystem.h"
#include "mechanisms/CollisionEvent.h"
#include "mechanisms/MechanismsTypes.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/PlatesScene.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

using testing::PlatesScene;
using Removal = PlatesScene::Removal;

TEST(PressurePlate, ReportsABodyThatLandsIsRemovedAndLandsAgain) {
    struct Case {
        const char* name;
        bool inverted;
        bool triggerOnce;
        Removal removal;
        // Each list holds all reports so far, not just those of its stage, so {true, false} after
        // removal means one new report.
        std::vector<bool> landed, removed, landedAgain;
    };
    const Case cases[] = {
        {"normal, body destroyed", false, false, Removal::Destroyed, {true}, {true, false}, {true, false, true}},
        {"normal, body lifted off", false, false, Removal::Lifted, {true}, {true, false}, {true, false, true}},
        {"inverted, body destroyed", true, false, Removal::Destroyed, {false}, {false, true}, {false, true, false}},
        {"inverted, body lifted off", true, false, Removal::Lifted, {false}, {false, true}, {false, true, false}},
        {"normal, once", false, true, Removal::Destroyed, {true}, {true}, {true}},
        {"inverted, once", true, true, Removal::Lifted, {false}, {false}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatesScene s;
        PressurePlate* plate = c.inverted ? s.invertedPlate : s.plate;
        ASSERT_NE(plate, nullptr);
        plate->triggerOnce = c.triggerOnce;
        ParticleSystem* glow = plate->paticles.Get();
        ASSERT_NE(glow, nullptr);
        std::vector<bool> reports;
        std::vector<bool> triggeredWhenHeard;
        const Connection kept = plate->Subscribe([&](bool value) {
            reports.push_back(value);
            // Read inside the handler, since the flag is already set by the time the frames
            // return.
            triggeredWhenHeard.push_back(plate->IsTriggered());
        });

        s.Frames(5);
        EXPECT_TRUE(reports.empty()) << "nothing at the start";
        EXPECT_FALSE(plate->IsTriggered());
        EXPECT_EQ(plate->activated, c.inverted);

        SceneObject& body = s.DropOn(*plate);
        // A sleeping body must still count as pressing, and no further report may arrive.
        s.Frames(PlatesScene::landing + 200); // long enough for the body to fall asleep on it
        EXPECT_EQ(reports, c.landed);
        EXPECT_TRUE(plate->IsTriggered());
        EXPECT_TRUE(plate->Pressed());
        EXPECT_TRUE(glow->isEmitting()) << "plays while pressed";
        ASSERT_FALSE(triggeredWhenHeard.empty());
        EXPECT_FALSE(triggeredWhenHeard[0]) << "the first report comes before the flag";

        s.Remove(body, c.removal);
        s.Frames(10);
        EXPECT_EQ(reports, c.removed);
        EXPECT_EQ(plate->Pressed(), c.triggerOnce) << "a plate that fires once stays pressed";
        EXPECT_EQ(glow->isEmitting(), c.triggerOnce);

        s.DropOn(*plate);
        s.Frames(PlatesScene::landing);
        EXPECT_EQ(reports, c.landedAgain);
        EXPECT_TRUE(plate->Pressed());
    }
}

TEST(PressurePlate, StaysPressedUntilTheLastBodyLeaves) {
    PlatesScene s;
    std::vector<bool> reports;
    const Connection kept2 = s.plate->Subscribe([&](bool value) { reports.push_back(value); });
    SceneObject& first = s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing);
    SceneObject& second = s.DropOn(*s.plate);
    // Shifted by its own width of 0.3 before any frame runs, so it lands beside the first crate
    // and both touch the plate.
    second.GetTransform().SetPosition(second.GetTransform().Position() + Vector3(0.3f, 0, 0));
    s.Frames(PlatesScene::landing);
    EXPECT_EQ(s.plate->collisionEvent->TouchCount(), 2);
    s.Remove(first, Removal::Destroyed);
    s.Frames(10);
    EXPECT_EQ(reports, std::vector<bool>{true});
    s.Remove(second, Removal::Lifted);
    s.Frames(10);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST(PressurePlate, UnsubscribedHandlersHearNothing) {
    PlatesScene s;
    int heard = 0;
    // The handler is kept as a named object because the same one has to be given to Unsubscribe.
    const Trigger::Handler handler([&](bool) { ++heard; });
    const Connection kept3 = s.plate->Subscribe(handler);
    s.plate->Unsubscribe(handler);
    s.DropOn(*s.plate);
    s.Frames(PlatesScene::landing);
    EXPECT_EQ(heard, 0);
    // The plate did fire, so the silence comes from unsubscribing and not from a missed landing.
    EXPECT_TRUE(s.plate->IsTriggered());
}

TEST(PressurePlate, ChecksItsParticlesAndItsSensorRelay) {
    RegisterMechanismsTypes();
    struct Case {
        bool particles;
        bool relay;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {true, true, {}},
        {false, true, {{"Plate", "PressurePlate", "paticles", "PressurePlate on Plate: paticles is not set"}}},
        {true,
         false,
         {{"Plate", "PressurePlate", "collisionEvent", "PressurePlate on Plate: collisionEvent is not set"}}},
    };
    for (const Case& c : cases) {
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Plate");
        PressurePlate& plate = tree.Add<PressurePlate>(object);
        if (c.particles) {
            plate.paticles = &tree.Add<ParticleSystem>(object);
        }
        if (c.relay) {
            plate.collisionEvent = &tree.Add<CollisionEvent>(tree.Object("Sensor", &object));
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
