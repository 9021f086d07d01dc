#include "engine/physics/Physics.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/LogCapture.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::ContactRecorder;
using testing::MakeBox;
using testing::MakeSphere;
using testing::Steps;

// Ground: a 10 x 1 x 10 box whose top is at y = 0.5.
constexpr float groundTop = 0.5f;

// Follows one contact through its whole life and from both sides. The ball ends with its centre at
// 0.5 + 0.5 = 1, the ground's top plus the radius.
TEST(Physics, SphereLandsOnBoxRestsAndReportsBeginStayEnd) {
    Engine engine;
    SceneObject& ground = MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 3, 0), 0.5f);
    auto* ballLog = ball.AddComponent<ContactRecorder>();
    auto* groundLog = ground.AddComponent<ContactRecorder>();

    // The ball drops 2 units, from 3 to 1, in about 0.64 s or 32 steps, which leaves the rest of
    // the 100 for it to settle.
    Steps(engine, 100);
    EXPECT_NEAR(ball.GetTransform().Position().y, groundTop + 0.5f, 0.02f);
    EXPECT_EQ(ballLog->Changes(), std::vector<std::string>{"CollisionEnter:Ground"});
    EXPECT_EQ(groundLog->Changes(), std::vector<std::string>{"CollisionEnter:Ball"});
    // Seen from the ball, the ground pushes up and came at it from below; seen from the ground, the reverse.
    EXPECT_GT(ballLog->enterNormal.y, 0.99f);
    // From 2 units up the ball arrives at about 6.3 units per second, so a bound of 1 tests the
    // sign and not the exact impact speed.
    EXPECT_GT(ballLog->enterRelativeVelocity.y, 1.0f);
    EXPECT_LT(groundLog->enterRelativeVelocity.y, -1.0f);
    EXPECT_LT(groundLog->enterNormal.y, -0.99f);
    EXPECT_GE(ballLog->enterPoints, 1u);
    EXPECT_EQ(ballLog->enterCollider, ground.GetComponent<Collider>());
    // The ground has no rigidbody, so the ball is told of a collider and a null body; the ground
    // is told of the ball's body.
    EXPECT_EQ(ballLog->enterRigidbody, nullptr);
    EXPECT_EQ(groundLog->enterRigidbody, ball.GetComponent<Rigidbody>());

    // Resting: one stay per step, and the height holds.
    const int staysBefore = ballLog->Count("CollisionStay");
    Steps(engine, 50);
    EXPECT_EQ(ballLog->Count("CollisionStay"), staysBefore + 50);
    EXPECT_NEAR(ball.GetTransform().Position().y, groundTop + 0.5f, 0.02f);

    // Lifted off: the contact ends once.
    ball.GetComponent<Rigidbody>()->SetPosition(Vector3(0, 5, 0));
    // Three steps are too few to fall back from y = 5, so no second begin can follow the end.
    Steps(engine, 3);
    EXPECT_EQ(ballLog->Changes(), (std::vector<std::string>{"CollisionEnter:Ground", "CollisionExit:Ground"}));
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1);
}

TEST(Physics, RestingBodyFallsAsleepKeepsItsContactAndWakesWhenLifted) {
    Engine engine;
    const Engine::Scope use(engine);
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.5f, 0), 0.5f);
    auto* log = ball.AddComponent<ContactRecorder>();
    auto* body = ball.GetComponent<Rigidbody>();

    Steps(engine, 250);
    ASSERT_TRUE(body->IsSleeping());
    EXPECT_EQ(Physics::World().SleepingBodyCount(), 1u);
    const int stays = log->Count("CollisionStay");
    Steps(engine, 10);
    EXPECT_EQ(log->Count("CollisionStay"), stays + 10);
    EXPECT_EQ(log->Count("CollisionExit"), 0);

    body->SetPosition(Vector3(0, 4, 0));
    EXPECT_FALSE(body->IsSleeping());
    Steps(engine, 2);
    EXPECT_EQ(log->Count("CollisionExit"), 1);
    EXPECT_LT(ball.GetTransform().Position().y, 4.0f);
}

// The zone spans y = 1.5 to 2.5, so a ball of radius 0.2 enters when its centre passes 2.7 and
// leaves at 1.3. After 1.2 s it has fallen about 7 units and is well clear.
TEST(Physics, SphereFallsThroughTriggerWithEnterThenExitAndIsNeverSlowed) {
    Engine engine;
    SceneObject& zone = MakeBox(engine, "Zone", Vector3(0, 2, 0), Vector3(1, 1, 1), true);
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 4, 0), 0.2f);
    auto* ballLog = ball.AddComponent<ContactRecorder>();
    auto* zoneLog = zone.AddComponent<ContactRecorder>();

    Steps(engine, 60);
    EXPECT_EQ(ballLog->Changes(), (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
    EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    EXPECT_GT(ballLog->Count("TriggerStay"), 0);
    EXPECT_EQ(ballLog->Count("CollisionEnter"), 0);
    // Free fall all the way: v = g t after 60 steps of 0.02 s.
    EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Velocity().y, -9.81f * 1.2f, 0.05f);
}

// A and B overlap and both lie in the trigger zone, but none of the three has a rigidbody. A pair
// needs at least one body to be reported, for triggers as well as for solid contacts.
TEST(Physics, CollidersWithoutBodiesNeverReportEachOther) {
    Engine engine;
    SceneObject& a = MakeBox(engine, "A", Vector3(0, 0, 0), Vector3(2, 2, 2));
    MakeBox(engine, "B", Vector3(0.5f, 0, 0), Vector3(2, 2, 2));
    MakeBox(engine, "Zone", Vector3(0, 0, 0), Vector3(3, 3, 3), true);
    auto* log = a.AddComponent<ContactRecorder>();
    Steps(engine, 5);
    EXPECT_TRUE(log->log.empty());
}

// Counts the contact begins it hears. Whether it hears them depends on its enabled state, which
// the test sets.
class Toggler : public Behaviour {
public:
    int enters = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
};

TEST(Physics, DisabledBehavioursHearNothing) {
    Engine engine;
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.2f, 0), 0.5f);
    auto* heard = ball.AddComponent<Toggler>();
    // Both behaviours sit on the same ball, so a single landing is offered to both and only the
    // enabled state can explain a difference in their counts.
    auto* deaf = ball.AddComponent<Toggler>();
    deaf->SetEnabled(false);
    Steps(engine, 30);
    EXPECT_EQ(heard->enters, 1);
    EXPECT_EQ(deaf->enters, 0);
}

// Taking a collider away ends its contacts in silence, whichever side goes and whether it is
// destroyed, deactivated or merely disabled. This differs from two colliders moving apart, which
// does send an end.
TEST(Physics, ColliderRemovedWhileTouchingSendsNoEndCallback) {
    enum class Removal { DestroyBall, DeactivateBall, DisableBallCollider, DestroyGround };
    for (Removal removal :
         {Removal::DestroyBall, Removal::DeactivateBall, Removal::DisableBallCollider, Removal::DestroyGround}) {
        SCOPED_TRACE(static_cast<int>(removal));
        Engine engine;
        SceneObject& ground = MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
        SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.2f, 0), 0.5f);
        auto* groundLog = ground.AddComponent<ContactRecorder>();
        auto* ballLog = ball.AddComponent<ContactRecorder>();
        Steps(engine, 30);
        ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
        switch (removal) {
        case Removal::DestroyBall:
            engine.Destroy(ball);
            break;
        case Removal::DeactivateBall:
            ball.SetActive(false);
            break;
        case Removal::DisableBallCollider:
            ball.GetComponent<Collider>()->SetEnabled(false);
            break;
        case Removal::DestroyGround:
            engine.Destroy(ground);
            break;
        }
        Steps(engine, 30);
        // A recorder goes with its destroyed object, so its pointer may be read only in the cases
        // where that object survives. The same holds for the ball's log below.
        if (removal != Removal::DestroyGround) {
            EXPECT_EQ(groundLog->Count("CollisionExit"), 0);
        }
        if (removal != Removal::DestroyBall) {
            EXPECT_EQ(ballLog->Count("CollisionExit"), 0);
        }
    }
}

// The sleeping ball must be woken when its support goes, or it would hang at y = 1. Once awake it
// falls about 1.8 units in 30 steps, which takes it below zero.
TEST(Physics, GroundRemovedUnderARestingBodyLetsItFall) {
    Engine engine;
    SceneObject& ground = MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.0f, 0), 0.5f);
    Steps(engine, 200);
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    engine.Destroy(ground);
    Steps(engine, 30);
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);
}

// The ground has no body and is moved through its transform alone, so the world must notice the
// move and wake the sleeper resting on it.
TEST(Physics, StaticColliderMovedAwayFromUnderASleepingBodyLetsItFall) {
    Engine engine;
    SceneObject& ground = MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(2, 1, 2));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.0f, 0), 0.5f);
    Steps(engine, 200);
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    // The ground slides 40 * 0.1 = 4 units, and its trailing edge, at first x = -1, passes under
    // the ball after about ten steps. The ball must drop almost straight down and not be carried
    // along, hence the bound on x.
    for (int i = 0; i < 40; ++i) {
        ground.GetTransform().Translate(Vector3(0.1f, 0, 0));
        Steps(engine, 1);
    }
    Steps(engine, 30);
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.0f, 0.2f);
}

TEST(Physics, LayerMatrixKeepsTwoLayersApart) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
    Physics::IgnoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, 5));

    SceneObject& ground = MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    ground.SetLayer(3);
    SceneObject& ghost = MakeSphere(engine, "Ghost", Vector3(-2, 2, 0), 0.5f);
    ghost.SetLayer(4);
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(2, 2, 0), 0.5f);
    ball.SetLayer(5);
    auto* ghostLog = ghost.AddComponent<ContactRecorder>();
    Steps(engine, 60);
    EXPECT_TRUE(ghostLog->log.empty());
    EXPECT_LT(ghost.GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(ball.GetTransform().Position().y, groundTop + 0.5f, 0.02f);
}

TEST(Physics, IgnoringLayersEndsContactsAlreadyTouching) {
    Engine engine;
    const Engine::Scope use(engine);
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.2f, 0), 0.5f);
    ball.SetLayer(6);
    auto* log = ball.AddComponent<ContactRecorder>();
    Steps(engine, 30);
    ASSERT_EQ(log->Changes(), std::vector<std::string>{"CollisionEnter:Ground"});
    Physics::IgnoreLayerCollision(0, 6);
    Steps(engine, 30);
    EXPECT_EQ(log->Changes(), (std::vector<std::string>{"CollisionEnter:Ground", "CollisionExit:Ground"}));
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);
}

TEST(Physics, ChangingAnObjectsLayerTakesEffect) {
    Engine engine;
    const Engine::Scope use(engine);
    Physics::IgnoreLayerCollision(0, 7);
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.2f, 0), 0.5f);
    Steps(engine, 30);
    ASSERT_NEAR(ball.GetTransform().Position().y, groundTop + 0.5f, 0.02f);
    ball.SetLayer(7);
    Steps(engine, 30);
    EXPECT_LT(ball.GetTransform().Position().y, 0.0f);
}

TEST(Physics, LayerArgumentsOutOfRangeAreRefused) {
    Engine engine;
    const Engine::Scope use(engine);
    std::vector<bool> before;
    for (int a = 0; a < Physics::layerCount; ++a) {
        for (int b = 0; b < Physics::layerCount; ++b) {
            before.push_back(Physics::GetIgnoreLayerCollision(a, b));
        }
    }
    LogCapture capture;
    Physics::IgnoreLayerCollision(-1, 40);
    Physics::IgnoreLayerCollision(0, 32);
    EXPECT_EQ(capture.Count(Log::Level::Error), 2u);
    std::vector<bool> after;
    for (int a = 0; a < Physics::layerCount; ++a) {
        for (int b = 0; b < Physics::layerCount; ++b) {
            after.push_back(Physics::GetIgnoreLayerCollision(a, b));
        }
    }
    EXPECT_EQ(before, after);
}

TEST(Physics, RaycastSeesTriggersOnlyWhenAskedAndOnlyOnListedLayers) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& zone = MakeBox(engine, "Zone", Vector3(0, 0, 5), Vector3(2, 2, 2), true);
    zone.SetLayer(9);
    SceneObject& wall = MakeBox(engine, "Wall", Vector3(0, 0, 10), Vector3(4, 4, 1));
    wall.SetLayer(10);
    using Q = Physics::QueryTriggerInteraction;
    struct Case {
        int mask;
        Q triggers;
        bool globalTriggers;
        const char* expected;
    };
    const Case cases[] = {
        {1 << 9, Q::Collide, false, "Zone"},
        {1 << 9, Q::Ignore, true, nullptr},
        {1 << 9, Q::UseGlobal, true, "Zone"},
        {1 << 9, Q::UseGlobal, false, nullptr},
        {(1 << 9) | (1 << 10), Q::Ignore, true, "Wall"},
        {(1 << 9) | (1 << 10), Q::Collide, true, "Zone"},
        {1 << 10, Q::Collide, true, "Wall"},
        {1 << 3, Q::Collide, true, nullptr},
        {Physics::AllLayers, Q::UseGlobal, true, "Zone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mask) + " " + std::to_string(static_cast<int>(c.triggers)));
        Physics::SetQueriesHitTriggers(c.globalTriggers);
        RaycastHit hit;
        const bool found = Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 2), hit, 100, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(hit.collider->GetSceneObject().Name(), c.expected);
        }
    }
    Physics::SetQueriesHitTriggers(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform, &zone.GetTransform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    // Too short, pointing away, or no direction at all: nothing.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), 3.9f));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::back(), 100));
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::zero(), 100));
    EXPECT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), 4.1f));
}

TEST(Physics, RaycastSeesObjectsMovedSinceTheLastStepAndNamesTheirBody) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 0, 3), 0.5f);
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 10));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_EQ(hit.rigidbody, ball.GetComponent<Rigidbody>());
    ball.GetTransform().SetPosition(Vector3(0, 0, 6));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 10));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    ball.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), 10));
}

TEST(Physics, ScaledAndOffsetCollidersTakeTheTransformsScale) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& ground = MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(1, 1, 1));
    ground.GetTransform().SetLocalScale(Vector3(10, 2, 10));
    ground.GetComponent<BoxCollider>()->SetCenter(Vector3(0, 0.5f, 0));
    // Top of the ground: centre 0 + 0.5 * 2 = 1, plus half of 2 = 2.
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 4, 0), 0.25f);
    ball.GetTransform().SetLocalScale(Vector3(2, 1, 1));
    Steps(engine, 100);
    EXPECT_NEAR(ball.GetTransform().Position().y, 2.0f + 0.5f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(3, 10, 0), Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
}

TEST(Physics, GravityCanBeChangedAndTurnedOffPerBody) {
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    SceneObject& floating = MakeSphere(engine, "Floating", Vector3(0, 0, 0), 0.5f);
    floating.GetComponent<Rigidbody>()->SetUseGravity(false);
    SceneObject& sideways = MakeSphere(engine, "Sideways", Vector3(5, 0, 0), 0.5f);
    Physics::SetGravity(Vector3(2, 0, 0));
    Steps(engine, 50);
    EXPECT_EQ(floating.GetTransform().Position(), Vector3(0, 0, 0));
    EXPECT_NEAR(sideways.GetComponent<Rigidbody>()->Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(sideways.GetTransform().Position().y, 0.0f, 1e-5f);
}

TEST(Physics, WorldsOfSuccessiveEnginesStartFromTheDefaults) {
    {
        Engine engine;
        const Engine::Scope use(engine);
        Physics::SetGravity(Vector3(0, 0, 0));
        Physics::IgnoreLayerCollision(1, 2);
    }
    Engine engine;
    const Engine::Scope use(engine);
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 2));
}

TEST(Physics, BundledSettingsKeepPowderGrainsApart) {
    Engine engine;
    const Engine::Scope use(engine);
    engine.SetAssetsRoot(POWDER_ASSETS_DIR);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
    EXPECT_EQ(Physics::Gravity(), Vector3(0, -9.81f, 0));
}

TEST(Physics, SettingsFileIsAppliedWhenTheWorldIsMade) {
    // A folder of this run's own: another build's tests may run at the same time.
    const testing::TempFolder folder;
    const std::filesystem::path& root = folder.path;
    std::filesystem::create_directories(root / "settings");
    std::ofstream(root / "settings/physics.json") << R"({"format": 1, "kind": "asset", "type": "PhysicsSettings",
        "fields": {"gravity": [0, -20, 0], "queriesHitTriggers": false, "ignoredLayerPairs": [[3, 4], [9, 9]]}})";
    {
        Engine engine;
        const Engine::Scope use(engine);
        engine.SetAssetsRoot(root);
        EXPECT_EQ(Physics::Gravity(), Vector3(0, -20, 0));
        EXPECT_FALSE(Physics::QueriesHitTriggers());
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 3));
        EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 9));
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    }
}

TEST(Physics, ComponentsLoadFromDataFiles) {
    const testing::TempFolder folder;
    const std::filesystem::path& root = folder.path;
    std::ofstream(root / "drop.json") << R"({"format": 1, "kind": "scene", "objects": [
        {"name": "Ground", "scale": [10, 1, 10], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 1, 1], "friction": 0.2, "bounciness": 0}}]},
        {"name": "Ball", "position": [0, 3, 0], "layer": 8, "components": [
            {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.5, "useGravity": true, "isKinematic": false}},
            {"type": "SphereCollider", "fields": {"radius": 0.25, "center": [0, 0, 0], "isTrigger": false}}]},
        {"name": "Zone", "position": [5, 0, 0], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 2, 1]}}]}
    ]})";
    {
        Engine engine;
        engine.SetAssetsRoot(root);
        auto loaded = engine.Assets().LoadScene("drop.json");
        ASSERT_TRUE(loaded) << loaded.Error().Message();
        // Objects come back in file order: 0 is the ground, 1 the ball, 2 the zone.
        SceneObject& ball = *loaded.Value()[1];
        auto* body = ball.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->Mass(), 2);
        EXPECT_EQ(body->Drag(), 0.5f);
        EXPECT_FLOAT_EQ(ball.GetComponent<SphereCollider>()->Radius(), 0.25f);
        EXPECT_FLOAT_EQ(loaded.Value()[0]->GetComponent<BoxCollider>()->Friction(), 0.2f);
        EXPECT_TRUE(loaded.Value()[2]->GetComponent<BoxCollider>()->IsTrigger());
        Steps(engine, 150);
        // Loaded components must also simulate: the ball on layer 8 lands on the ground and rests
        // at 0.5 + 0.25 = 0.75.
        EXPECT_NEAR(ball.GetTransform().Position().y, groundTop + 0.25f, 0.02f);
    }
}

} // namespace
} // namespace powder

namespace powder {
namespace {

/// Makes the physics world from inside the frame loop's walk over systems.
class WorldMaker : public EngineSystem {
public:
    void Render() override { made = &Physics::World(); }
    PhysicsWorld* made = nullptr;
};

// The world joins the engine's systems when it is first asked for, here while the frame loop is
// walking that very list. The walk must survive the list growing and still reach the systems after
// the one that made the world.
TEST(Physics, WorldMadeWhileSystemsRunJoinsThemSafely) {
    Engine engine;
    WorldMaker maker;
    // Enough systems that adding one reallocates the list in the middle of the walk.
    std::vector<WorldMaker> others(7);
    for (WorldMaker& other : others) {
        engine.AddSystem(other);
    }
    // Added last, so its pointer is set only if the walk got past the point where the list grew.
    engine.AddSystem(maker);
    engine.RunFrame(0.02f);
    ASSERT_NE(maker.made, nullptr);
    SceneObject& ball = testing::MakeSphere(engine, "Ball", Vector3(0, 5, 0), 0.5f);
    // The ball can fall only if the new world is itself run as a system in this later frame.
    engine.RunFrame(0.02f);
    EXPECT_LT(ball.GetTransform().Position().y, 5.0f);
}

} // namespace
} // namespace powder

namespace powder {
namespace {

/// Destroys whatever touches it, at once or at the end of the frame.
class Shredder : public Behaviour {
public:
    bool immediate = false;
    int enters = 0;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        if (immediate) {
            Engine::Of(*this).DestroyImmediate(c.GetSceneObject());
        } else {
            Engine::Of(*this).Destroy(c.GetSceneObject());
        }
    }
};

TEST(Physics, HooksMayDestroyWhatTouchesThem) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate);
        Engine engine;
        const Engine::Scope use(engine);
        SceneObject& water = testing::MakeBox(engine, "Water", Vector3(0, 0, 0), Vector3(10, 1, 10));
        auto* shredder = water.AddComponent<Shredder>();
        shredder->immediate = immediate;
        std::vector<Ref<SceneObject>> balls;
        for (int i = 0; i < 4; ++i) {
            SceneObject& ball = testing::MakeSphere(engine, "Ball", Vector3(-3.0f + 2 * i, 2, 0), 0.5f);
            ball.AddComponent<testing::ContactRecorder>();
            balls.emplace_back(&ball);
        }
        testing::Steps(engine, 40);
        EXPECT_EQ(shredder->enters, 4);
        for (const Ref<SceneObject>& ball : balls) {
            EXPECT_FALSE(ball);
        }
        EXPECT_EQ(Physics::World().BodyCount(), 0u);
    }
}

TEST(Physics, ShapeChangesTakeEffect) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& wall = testing::MakeBox(engine, "Wall", Vector3(0, 0, 5), Vector3(1, 1, 1));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    wall.GetComponent<BoxCollider>()->SetSize(Vector3(1, 1, 3));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    wall.GetComponent<BoxCollider>()->SetCenter(Vector3(0, 0, 1));
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    wall.GetComponent<BoxCollider>()->SetIsTrigger(true);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 100, Physics::AllLayers,
                                  Physics::QueryTriggerInteraction::Ignore));

    testing::MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(4, 1, 4));
    SceneObject& ball = testing::MakeSphere(engine, "Ball", Vector3(0, 1, 0), 0.5f);
    testing::Steps(engine, 30);
    ball.GetComponent<SphereCollider>()->SetRadius(1);
    testing::Steps(engine, 60);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.5f, 0.02f);
}

// Changing a shape or scale rebuilds the body, but listeners must not notice as long as the two
// still touch.
TEST(Physics, ContactsGoOnThroughShapeAndScaleChangesThatStillTouch) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> change;
        std::vector<std::string> changes;
    };
    const std::vector<std::string> goesOn{"CollisionEnter:Ground", "TriggerEnter:Zone"};
    // Scaling by 0.99 lifts the surface just 0.5 - 0.495 = 0.005 off the ground, which still
    // counts as touching. A radius of 0.1 leaves a gap of 0.4, so the ground contact ends, while
    // the ball is still well inside the zone.
    const Case cases[] = {
        {"scaled up", [](SceneObject& b) { b.GetTransform().SetLocalScale(Vector3(1.2f, 1.2f, 1.2f)); }, goesOn},
        {"scaled down a little", [](SceneObject& b) { b.GetTransform().SetLocalScale(Vector3(0.99f, 0.99f, 0.99f)); },
         goesOn},
        {"radius grown", [](SceneObject& b) { b.GetComponent<SphereCollider>()->SetRadius(0.6f); }, goesOn},
        {"shrunk clear of the ground",
         [](SceneObject& b) { b.GetComponent<SphereCollider>()->SetRadius(0.1f); },
         {"CollisionEnter:Ground", "TriggerEnter:Zone", "CollisionExit:Ground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
        MakeBox(engine, "Zone", Vector3(0, 1, 0), Vector3(3, 3, 3), true);
        SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, groundTop + 0.5f, 0), 0.5f);
        auto* log = ball.AddComponent<ContactRecorder>();
        Steps(engine, 10);
        ASSERT_EQ(log->Changes(), goesOn);
        c.change(ball);
        const int stays = log->Count("CollisionStay");
        Steps(engine, 1);
        // The rebuilt body touches again in the same step: no end and no new beginning.
        EXPECT_EQ(log->Changes(), c.changes);
        // A contact that goes on gets its usual single stay in the step after the change; one that
        // ended gets none.
        EXPECT_EQ(log->Count("CollisionStay"), stays + (c.changes == goesOn ? 1 : 0));
        EXPECT_EQ(log->Count("TriggerExit"), 0);
    }
}

// A deactivated ground must let the ball fall, and once active again it must carry it as before.
TEST(Physics, ColliderSwitchedOffAndOnTakesPartAgain) {
    Engine engine;
    SceneObject& ground = testing::MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& ball = testing::MakeSphere(engine, "Ball", Vector3(0, 1, 0), 0.5f);
    auto* log = ball.AddComponent<testing::ContactRecorder>();
    testing::Steps(engine, 10);
    ground.SetActive(false);
    testing::Steps(engine, 5);
    EXPECT_LT(ball.GetTransform().Position().y, 1.0f);
    // The ball has sunk below its rest height by now. It is lifted clear and its fall speed
    // cleared, so that the returning ground meets it from above and not from inside.
    ball.GetComponent<Rigidbody>()->SetPosition(Vector3(0, 1.1f, 0));
    ball.GetComponent<Rigidbody>()->SetVelocity(Vector3::zero());
    ground.SetActive(true);
    testing::Steps(engine, 30);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);
    // The first contact ended in silence with the ground's deactivation; the second began afresh.
    EXPECT_EQ(log->Changes(), (std::vector<std::string>{"CollisionEnter:Ground", "CollisionEnter:Ground"}));
}

} // namespace
} // namespace powder

namespace powder {
namespace {

TEST(Physics, RayStartingInsideAShapeSeesOnlyWhatLiesBeyond) {
    Engine engine;
    const Engine::Scope use(engine);
    testing::MakeBox(engine, "Room", Vector3(0, 0, 0), Vector3(2, 2, 2));
    testing::MakeSphere(engine, "Ball", Vector3(0, 0, 3), 0.5f, false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, 0), Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.collider->GetSceneObject().Name(), "Ball");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3::back(), 10));
    testing::MakeSphere(engine, "Bubble", Vector3(10, 0, 0), 1.0f, false);
    EXPECT_FALSE(Physics::Raycast(Vector3(10, 0, 0), Vector3::right(), 10));
}

} // namespace
} // namespace powder
