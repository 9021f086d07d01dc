#include "mechanisms/Water.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/mechanisms/PowderPhysicsFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace powder {
namespace {

using testing::ContactRecorder;
using testing::PowderPhysicsFixture;

/// Notes, late in each frame, whether the watched object is still there and whether it is going.
class LateWatch : public Behaviour {
public:
    RefBase watched;
    bool thereLate = false;
    bool goingLate = false;

    // Runs in each frame and overwrites both flags, so after a loop they describe the last frame
    // played. The null check comes first because the watched object may be gone by then.
    void LateUpdate() override {
        Object* o = watched.GetObject();
        thereLate = o != nullptr;
        goingLate = o != nullptr && o->IsDestroying();
    }
};

/// A pool as the water template makes it, without its look: a 2 x 2 box at the origin.
SceneObject& MakeWater(PowderPhysicsFixture& f) {
    SceneObject& water = f.engine.GetScene().CreateObject("Water");
    water.AddComponent<BoxCollider>()->SetSize(Vector3(2, 0.2f, 2));
    water.AddComponent<Water>();
    return water;
}

TEST(Water, WhatDropsIntoItIsGoneAtTheEndOfTheFrameItTouches) {
    struct Case {
        const char* name;
        std::function<SceneObject&(PowderPhysicsFixture&)> drop;
    };
    const Case cases[] = {
        {"a powder grain",
         [](PowderPhysicsFixture& f) -> SceneObject& { return f.Drop(Vector3(0.2f, 0.6f, 0.1f))->GetSceneObject(); }},
        {"any other body",
         [](PowderPhysicsFixture& f) -> SceneObject& {
             return testing::MakeSphere(f.engine, "Pebble", Vector3(-0.3f, 1, 0), 0.1f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PowderPhysicsFixture f;
        SceneObject& water = MakeWater(f);
        ASSERT_NE(water.GetComponent<Water>(), nullptr);
        auto* contacts = water.AddComponent<ContactRecorder>();
        SceneObject& dropped = c.drop(f);
        const RefBase handle(&dropped);
        auto* watch = f.engine.GetScene().CreateObject("Watch").AddComponent<LateWatch>();
        watch->watched = handle;
        int frames = 0;
        while (handle && frames < 60) {
            const int before = contacts->Count("CollisionEnter");
            f.Frames(1);
            ++frames;
            if (contacts->Count("CollisionEnter") > before) {
                break;
            }
            EXPECT_FALSE(watch->goingLate);
        }
        ASSERT_EQ(contacts->Count("CollisionEnter"), 1) << "it reached the water";
        EXPECT_TRUE(watch->thereLate) << "still there late in the frame of the contact";
        EXPECT_TRUE(watch->goingLate);
        EXPECT_FALSE(handle) << "gone once that frame ended";
    }
}

TEST(Water, TriggerVolumesPassingThroughAreLeftAlone) {
    PowderPhysicsFixture f;
    MakeWater(f);
    SceneObject& probe = testing::MakeSphere(f.engine, "Probe", Vector3(0, 1, 0), 0.1f);
    probe.GetComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = probe.AddComponent<ContactRecorder>();
    const RefBase handle(&probe);
    f.Frames(60);
    EXPECT_EQ(log->Count("TriggerEnter"), 1) << "it passed through the water";
    EXPECT_TRUE(handle);
}

TEST(Water, GrainsInTheFieldAreGoneFromItsSearchesToo) {
    PowderPhysicsFixture f;
    MakeWater(f);
    Powder* wet = f.Drop(Vector3(0.5f, 0.6f, 0.5f));
    Powder* dry = f.Drop(Vector3(2.5f, 0.6f, 0.5f)); // off the water: falls on past it
    ASSERT_NE(wet, nullptr);
    ASSERT_NE(dry, nullptr);
    f.Frames(40);
    EXPECT_EQ(f.field->FindNeighbors(Vector3(0.5f, 0, 0.5f), 0.2f, false), std::vector<Powder*>{});
    EXPECT_EQ(f.field->FindNeighbors(Vector3(2.5f, 0, 0.5f), 0.2f, false), std::vector<Powder*>{dry});
}

} // namespace
} // namespace powder
