// Grains in free fall leave Bullet's world and are moved by ours until they near something they may touch.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::ContactRecorder;
using testing::MakeBox;
using testing::MakeSphere;
using testing::Steps;

constexpr int grainLayer = 8;

/// A grain as drawn powder is: a small sphere with drag, on a layer that ignores itself.
SceneObject& MakeGrain(Engine& engine, const std::string& name, const Vector3& at) {
    SceneObject& grain = MakeSphere(engine, name, at, 0.05f);
    grain.SetLayer(grainLayer);
    auto* body = grain.GetComponent<Rigidbody>();
    body->SetMass(0.01f);
    body->SetDrag(0.5f);
    body->SetAngularDrag(2);
    return grain;
}

/// Moves the scene's things before each physics step.
class Mover final : public Behaviour {
public:
    std::function<void(Engine&, int)> move;
    int step = 0;
    void FixedUpdate() override { move(Engine::Of(*this), ++step); }
};

struct Track {
    std::vector<Vector3> positions;
    std::vector<Vector3> velocities;
    std::vector<std::string> contacts;
    std::size_t mostAirborne = 0;
    bool airborneAtEnd = false;
};

/// Plays `scene` for `steps` fixed steps on one path, noting the watched grain's placement after each.
Track Fly(bool ours, int steps, const std::function<SceneObject&(Engine&)>& scene) {
    Engine engine;
    const Engine::Scope use(engine);
    Physics::IgnoreLayerCollision(grainLayer, grainLayer);
    Physics::World().integrateFallingGrains = ours;
    SceneObject& grain = scene(engine);
    auto* recorder = grain.AddComponent<ContactRecorder>();
    Track track;
    for (int i = 0; i < steps; ++i) {
        Steps(engine, 1);
        track.positions.push_back(grain.GetTransform().Position());
        track.velocities.push_back(grain.GetComponent<Rigidbody>()->Velocity());
        track.mostAirborne = std::max(track.mostAirborne, Physics::World().AirborneBodyCount());
    }
    track.contacts = recorder->Changes();
    track.airborneAtEnd = Physics::World().AirborneBodyCount() > 0;
    return track;
}

// Our flight is Bullet's arithmetic: a grain dropped, thrown or turned follows the very same floats, step by
// step, through its flight, its landing and its rest, and hears the same contacts.
TEST(GrainFlight, FollowsBulletsPathBitForBit) {
    struct Case {
        const char* name;
        std::function<SceneObject&(Engine&)> scene;
    };
    const Case cases[] = {
        {"dropped onto a box",
         [](Engine& engine) -> SceneObject& {
             MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(6, 1, 6));
             return MakeGrain(engine, "Grain", Vector3(0.3f, 4, -0.2f));
         }},
        {"thrown up and across onto a box",
         [](Engine& engine) -> SceneObject& {
             MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(6, 1, 6));
             SceneObject& grain = MakeGrain(engine, "Grain", Vector3(-1, 1, 0));
             grain.GetComponent<Rigidbody>()->SetVelocity(Vector3(1.5f, 3, 0.5f));
             return grain;
         }},
        {"turned, dropped into a trigger and onto a box",
         [](Engine& engine) -> SceneObject& {
             MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(6, 1, 6));
             MakeBox(engine, "Veil", Vector3(0, 1.2f, 0), Vector3(2, 0.3f, 2), true);
             SceneObject& grain = MakeGrain(engine, "Grain", Vector3(0.1f, 3, 0.1f));
             grain.GetTransform().SetRotation(Quaternion::Euler(20, 35, 10));
             return grain;
         }},
        {"without gravity, drifting into a wall",
         [](Engine& engine) -> SceneObject& {
             MakeBox(engine, "Wall", Vector3(2, 1, 0), Vector3(0.2f, 2, 2));
             SceneObject& grain = MakeGrain(engine, "Grain", Vector3(-1, 1, 0));
             grain.GetComponent<Rigidbody>()->SetUseGravity(false);
             grain.GetComponent<Rigidbody>()->SetVelocity(Vector3(2, 0, 0));
             return grain;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Track bullet = Fly(false, 150, c.scene);
        const Track ours = Fly(true, 150, c.scene);
        EXPECT_EQ(bullet.mostAirborne, 0u);
        EXPECT_EQ(ours.mostAirborne, 1u);
        for (std::size_t i = 0; i < bullet.positions.size(); ++i) {
            ASSERT_EQ(ours.positions[i], bullet.positions[i]) << "step " << i + 1;
            ASSERT_EQ(ours.velocities[i], bullet.velocities[i]) << "step " << i + 1;
        }
        EXPECT_FALSE(bullet.contacts.empty());
        EXPECT_EQ(ours.contacts, bullet.contacts);
        // It ends up touching something, and so in Bullet's world again.
        EXPECT_FALSE(ours.airborneAtEnd);
    }
}

// Moving things reach airborne grains as they would reach Bullet's: a platform rising into a falling grain, a
// bar spinning through its path, a crate thrown across it.
TEST(GrainFlight, MovingThingsMeetAirborneGrainsAsTheyMeetBulletsBodies) {
    struct Case {
        const char* name;
        /// What the grain must meet.
        const char* meets;
        std::function<void(Engine&, int)> move;
        std::function<SceneObject&(Engine&)> scene;
    };
    const Case cases[] = {
        {"rising platform", "Platform",
         [](Engine& engine, int step) {
             engine.GetScene()
                 .Find("Platform")
                 ->GetTransform()
                 .SetPosition(Vector3(0, 0.1f + 0.04f * static_cast<float>(step), 0));
         },
         [](Engine& engine) -> SceneObject& {
             SceneObject& platform = MakeBox(engine, "Platform", Vector3(0, 0.1f, 0), Vector3(1, 0.2f, 1));
             platform.AddComponent<Rigidbody>()->SetIsKinematic(true);
             return MakeGrain(engine, "Grain", Vector3(0.2f, 4, 0));
         }},
        {"spinning bar", "Bar",
         [](Engine& engine, int step) {
             engine.GetScene().Find("Bar")->GetTransform().SetRotation(
                 Quaternion::Euler(0, 2 * static_cast<float>(step - 27), 0));
         },
         [](Engine& engine) -> SceneObject& {
             MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(6, 1, 6));
             SceneObject& bar = MakeBox(engine, "Bar", Vector3(0, 1.5f, 0), Vector3(3, 0.1f, 0.3f));
             bar.GetTransform().SetRotation(Quaternion::Euler(0, -54, 0));
             return MakeGrain(engine, "Grain", Vector3(1.2f, 3, 0.05f));
         }},
        {"thrown crate", "Crate",
         [](Engine& engine, int step) {
             if (step == 1) {
                 engine.GetScene().Find("Crate")->GetComponent<Rigidbody>()->SetVelocity(Vector3(12, 0, 0));
             }
         },
         [](Engine& engine) -> SceneObject& {
             MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 6));
             SceneObject& crate = MakeBox(engine, "Crate", Vector3(-4, 1, 0), Vector3(0.4f, 0.4f, 0.4f));
             crate.AddComponent<Rigidbody>()->SetUseGravity(false);
             return MakeGrain(engine, "Grain", Vector3(0.6f, 1.9f, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&c](Engine& engine) -> SceneObject& {
            SceneObject& grain = c.scene(engine);
            auto* mover = engine.GetScene().CreateObject("Mover").AddComponent<Mover>();
            mover->move = c.move;
            return grain;
        };
        const Track bullet = Fly(false, 120, scene);
        const Track ours = Fly(true, 120, scene);
        EXPECT_EQ(ours.mostAirborne, 1u);
        ASSERT_FALSE(bullet.contacts.empty());
        EXPECT_EQ(bullet.contacts[0], std::string("CollisionEnter:") + c.meets);
        EXPECT_EQ(ours.contacts, bullet.contacts);
        for (std::size_t i = 0; i < bullet.positions.size(); ++i) {
            ASSERT_EQ(ours.positions[i], bullet.positions[i]) << "step " << i + 1;
        }
    }
}

// A ray meets an airborne grain; a grain placed goes on falling from its new place; anything else done to one
// brings it back into Bullet's world, where it reads and acts as a Bullet body would.
TEST(GrainFlight, RaysMeetAirborneGrainsAndWritesBringThemBack) {
    Engine engine;
    const Engine::Scope use(engine);
    Physics::IgnoreLayerCollision(grainLayer, grainLayer);
    MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    SceneObject& grain = MakeGrain(engine, "Grain", Vector3(1, 4, 1));
    auto* body = grain.GetComponent<Rigidbody>();
    PhysicsWorld& world = Physics::World();
    Steps(engine, 3);
    ASSERT_EQ(world.AirborneBodyCount(), 1u);

    RaycastHit hit;
    const Vector3 at = grain.GetTransform().Position();
    ASSERT_TRUE(Physics::Raycast(at + Vector3(-3, 0, 0), Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider, grain.GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 3 - 0.05f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(at + Vector3(-3, 0, 0), Vector3(1, 0, 0), 10, ~(1 << grainLayer)));
    EXPECT_EQ(body->Position(), at);
    EXPECT_LT(body->Velocity().y, 0);
    EXPECT_FALSE(body->IsSleeping());

    grain.GetTransform().SetPosition(Vector3(-1, 3, 0));
    Physics::SyncTransforms();
    EXPECT_EQ(world.AirborneBodyCount(), 1u);
    EXPECT_EQ(body->Position(), Vector3(-1, 3, 0));
    Steps(engine, 1);
    EXPECT_EQ(world.AirborneBodyCount(), 1u);
    EXPECT_LT(grain.GetTransform().Position().y, 3);

    const std::function<void()> writes[] = {
        [&] { body->SetVelocity(Vector3(0, 1, 0)); },
        [&] { body->AddForce(Vector3(0, 0.1f, 0)); },
        [&] { grain.SetLayer(grainLayer + 1); },
        [&] { body->SetDrag(0.1f); },
        [&] { body->Sleep(); },
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        SCOPED_TRACE(i);
        grain.SetLayer(grainLayer);
        grain.GetTransform().SetPosition(Vector3(1, 4, 1));
        body->WakeUp();
        Steps(engine, 3);
        ASSERT_EQ(world.AirborneBodyCount(), 1u);
        writes[i]();
        Physics::SyncTransforms();
        EXPECT_EQ(world.AirborneBodyCount(), 0u);
    }
    // Back in Bullet's world it reads as placed.
    grain.SetLayer(grainLayer);
    body->WakeUp();
    grain.GetTransform().SetPosition(Vector3(2, 3, 2));
    Physics::SyncTransforms();
    EXPECT_EQ(body->Position(), Vector3(2, 3, 2));
}

// A grain set down on something, or whose layer meets its own, stays Bullet's; with the path switched off,
// none leaves.
TEST(GrainFlight, OnlyGrainsFarFromEverythingTakeOff) {
    for (const bool collideWithEachOther : {false, true}) {
        SCOPED_TRACE(collideWithEachOther);
        Engine engine;
        const Engine::Scope use(engine);
        Physics::IgnoreLayerCollision(grainLayer, grainLayer, !collideWithEachOther);
        MakeBox(engine, "Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
        MakeGrain(engine, "Resting", Vector3(0, 0.05f, 0));
        MakeGrain(engine, "High", Vector3(2, 3, 0));
        MakeGrain(engine, "Higher", Vector3(-2, 3, 0));
        Steps(engine, 2);
        EXPECT_EQ(Physics::World().AirborneBodyCount(), collideWithEachOther ? 0u : 2u);
        Physics::World().integrateFallingGrains = false;
        Steps(engine, 1);
        EXPECT_EQ(Physics::World().AirborneBodyCount(), 0u);
    }
}

} // namespace
} // namespace powder
