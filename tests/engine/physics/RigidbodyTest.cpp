#include "engine/physics/Rigidbody.h"

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

using testing::ContactRecorder;
using testing::MakeBox;
using testing::MakeSphere;
using testing::Steps;

// The platform slides 100 times 0.03, so 3 units, under a ball already resting on it. Contact
// alone must not carry the ball, since moves by placement give no velocity for friction to pass
// on; parenting must, whichever way the platform is moved.
TEST(Rigidbody, RestingSphereMovesWithAKinematicBoxOnlyAsItsChild) {
    struct Case {
        bool child;
        bool moveThroughBody;
    };
    // All four combinations run, so a difference between moving the body and moving the transform
    // shows up with and without the parent link.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.child ? "child" : "not a child") + (c.moveThroughBody ? ", body" : ", transform"));
        Engine engine;
        SceneObject& platform = MakeBox(engine, "Platform", Vector3(0, 0, 0), Vector3(10, 1, 10));
        auto* platformBody = platform.AddComponent<Rigidbody>();
        platformBody->SetIsKinematic(true);
        SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1.0f, 0), 0.5f);
        Steps(engine, 20);
        // Parented only after 20 steps, so the ball has settled on the platform before the link
        // takes effect.
        if (c.child) {
            ball.GetTransform().SetParent(&platform.GetTransform());
        }
        for (int i = 0; i < 100; ++i) {
            // Read back from the transform on every pass, so a move through the body that failed
            // to reach the transform would stop the platform from adding up to 3.
            const Vector3 next = platform.GetTransform().Position() + Vector3(0.03f, 0, 0);
            if (c.moveThroughBody) {
                platformBody->SetPosition(next);
            } else {
                platform.GetTransform().SetPosition(next);
            }
            Steps(engine, 1);
        }
        EXPECT_NEAR(platformBody->Position().x, 3.0f, 1e-4f);
        const Vector3 at = ball.GetTransform().Position();
        // The platform reaches 5 units either side of its centre, so after the slide it spans x
        // from -2 to 8. The ball left behind at x = 0 still has it underneath, which is why the
        // height check below holds for every case.
        EXPECT_NEAR(at.x, c.child ? 3.0f : 0.0f, 0.05f);
        EXPECT_NEAR(at.y, 1.0f, 0.02f);
        EXPECT_NEAR(at.z, 0.0f, 0.05f);
    }
}

TEST(Rigidbody, BodiesOnAStillKinematicPlatformFallAsleepAndWakeWhenItMoves) {
    Engine engine;
    SceneObject& platform = MakeBox(engine, "Platform", Vector3(0, 0, 0), Vector3(4, 1, 4));
    auto* platformBody = platform.AddComponent<Rigidbody>();
    platformBody->SetIsKinematic(true);
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 1, 0), 0.5f);
    auto* ballBody = ball.GetComponent<Rigidbody>();
    // Five seconds at rest, long enough for both bodies to fall asleep.
    Steps(engine, 250);
    EXPECT_TRUE(platformBody->IsSleeping());
    EXPECT_TRUE(ballBody->IsSleeping());
    // Dropped from under it: the ball wakes and falls.
    platformBody->SetPosition(Vector3(0, -3, 0));
    // In 0.4 s the ball falls about 0.8, from y = 1 to about 0.2. The platform's top is now at
    // -2.5, so the ball is still in the air and can't have gone back to sleep.
    Steps(engine, 20);
    EXPECT_FALSE(ballBody->IsSleeping());
    EXPECT_LT(ball.GetTransform().Position().y, 0.5f);
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndForcesButPushesDynamicOnes) {
    Engine engine;
    SceneObject& pusher = MakeBox(engine, "Pusher", Vector3(-2, 0.5f, 0), Vector3(1, 1, 1));
    auto* pusherBody = pusher.AddComponent<Rigidbody>();
    pusherBody->SetIsKinematic(true);
    // Given while kinematic, so it must leave no trace; the exact comparison after ten steps would
    // catch even a slight drift.
    pusherBody->AddForce(Vector3(100, 0, 0), Rigidbody::ForceMode::Impulse);
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 0.5f, 0), 0.5f);
    // There is no ground in this scene, so without gravity the ball waits at the pusher's height.
    ball.GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(engine, 10);
    EXPECT_EQ(pusher.GetTransform().Position(), Vector3(-2, 0.5f, 0));
    // Forty moves of 0.05 bring the pusher from x = -2 to 0. Its face starts at -1.5 and the
    // ball's near side is at -0.5, so they meet after about 20 moves and the remaining ones push.
    for (int i = 0; i < 40; ++i) {
        pusherBody->SetPosition(pusherBody->Position() + Vector3(0.05f, 0, 0));
        Steps(engine, 1);
    }
    // The pusher's face ends at x = 0.5: the ball's centre is ahead of it, pushed out of the way. Moves by
    // placement give the pusher no velocity, so the ball is pushed out of the overlap rather than struck.
    EXPECT_GT(ball.GetTransform().Position().x, 0.5f);
    // The box's face is upright and meets the ball level with its centre, so the push has no part
    // along Y.
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 1e-3f);
}

TEST(Rigidbody, PositionRotationAndVelocityAreReadAndWrittenDirectly) {
    Engine engine;
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(1, 2, 3), 0.5f);
    auto* body = ball.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    EXPECT_EQ(body->Position(), Vector3(1, 2, 3));
    body->SetPosition(Vector3(4, 5, 6));
    // No step has run since the write: body and transform must agree at once, not after the next
    // simulation step.
    EXPECT_EQ(ball.GetTransform().Position(), Vector3(4, 5, 6));
    EXPECT_EQ(body->Position(), Vector3(4, 5, 6));
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    body->SetRotation(turn);
    EXPECT_EQ(ball.GetTransform().Rotation(), turn);
    EXPECT_EQ(body->Rotation(), turn);

    body->SetVelocity(Vector3(1, 0, 0));
    Steps(engine, 50);
    // One unit per second for 50 steps of 0.02 s adds 1 to the x of 4 set above.
    EXPECT_NEAR(body->Position().x, 5.0f, 1e-3f);
    EXPECT_EQ(ball.GetTransform().Position(), body->Position());
    EXPECT_EQ(body->Velocity(), Vector3(1, 0, 0));
    body->SetAngularVelocity(Vector3(0, 1, 0));
    EXPECT_EQ(body->AngularVelocity(), Vector3(0, 1, 0));
}

// Only Force and Impulse divide by the mass, and only Force and Acceleration are spread over the
// step. With the numbers below the expected speeds are 0.1, 0.2, 5 and 10, all different, so no
// mode can pass for another.
TEST(Rigidbody, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        Rigidbody::ForceMode mode;
        float expected;
    };
    // Mass 2, one step of 0.02 s, a push of 10 along X.
    const Case cases[] = {
        {Rigidbody::ForceMode::Force, 10.0f / 2 * 0.02f},
        {Rigidbody::ForceMode::Acceleration, 10.0f * 0.02f},
        {Rigidbody::ForceMode::Impulse, 10.0f / 2},
        {Rigidbody::ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine engine;
        SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 0, 0), 0.5f);
        auto* body = ball.GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        // A mass other than 1, as otherwise Force and Acceleration would give the same speed, and
        // so would Impulse and VelocityChange.
        body->SetMass(2);
        body->AddForce(Vector3(10, 0, 0), c.mode);
        Steps(engine, 1);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f);
        // A force that was not cleared after its step would be applied again here and double the
        // speed in the Force and Acceleration cases.
        Steps(engine, 1);
        // Forces last one step; the rest is momentum.
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f);
    }
}

TEST(Rigidbody, DragSlowsTheBodyDown) {
    Engine engine;
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 0, 0), 0.5f);
    auto* body = ball.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetDrag(1);
    body->SetVelocity(Vector3(10, 0, 0));
    Steps(engine, 50);
    // One second at drag 1 leaves 10 / e, about 3.68. Damping applied step by step as a factor of
    // 1 - 0.02 gives about 3.64, which the tolerance also admits.
    EXPECT_NEAR(body->Velocity().x, 10 * std::exp(-1.0f), 0.05f);
}

TEST(Rigidbody, SleepsAndWakesOnRequest) {
    Engine engine;
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 5, 0), 0.5f);
    auto* body = ball.GetComponent<Rigidbody>();
    Steps(engine, 1);
    // Put to sleep in mid-air with nothing beneath it, so only the request, not a settled contact,
    // can keep it asleep over the next ten steps.
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    Steps(engine, 10);
    EXPECT_TRUE(body->IsSleeping());
    // Read after the sleeping steps, so the last check measures only the fall that follows WakeUp.
    const float height = ball.GetTransform().Position().y;
    body->WakeUp();
    Steps(engine, 10);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_LT(ball.GetTransform().Position().y, height);
}

TEST(Rigidbody, BodyThatLandsOnASleepingOneWakesIt) {
    Engine engine;
    // Wide enough that both balls are still on it after rolling apart for the two seconds at the
    // end.
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(60, 1, 60));
    SceneObject& below = MakeSphere(engine, "Below", Vector3(0, 1, 0), 0.5f);
    Steps(engine, 250);
    ASSERT_TRUE(below.GetComponent<Rigidbody>()->IsSleeping());
    // Slightly off centre, so that the one above rolls off and pushes the one below aside.
    SceneObject& above = MakeSphere(engine, "Above", Vector3(0.2f, 3, 0), 0.5f);
    // The spheres touch when their centres are 1 apart, with the upper one at about y = 1.98. That
    // fall of about 1 takes some 23 steps, which leaves the rest of the 40 for the push. The upper
    // ball sits towards +X, so the lower one is driven towards -X.
    Steps(engine, 40);
    EXPECT_FALSE(below.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_LT(below.GetTransform().Position().x, -0.01f);
    EXPECT_GT(above.GetTransform().Position().x, 0.2f);
    // Both end up rolling on the ground.
    Steps(engine, 100);
    EXPECT_NEAR(above.GetTransform().Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(below.GetTransform().Position().y, 1.0f, 0.02f);
}

TEST(Rigidbody, ZeroSleepThresholdKeepsItAwake) {
    Engine engine;
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& awake = MakeSphere(engine, "Awake", Vector3(-2, 1, 0), 0.5f);
    awake.GetComponent<Rigidbody>()->SetSleepThreshold(0);
    // The control: under the same conditions and the default threshold it does fall asleep, which
    // shows that 250 steps are enough and that the threshold is what keeps the other awake. At 4
    // units apart the two never touch.
    SceneObject& sleeper = MakeSphere(engine, "Sleeper", Vector3(2, 1, 0), 0.5f);
    Steps(engine, 250);
    EXPECT_FALSE(awake.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_TRUE(sleeper.GetComponent<Rigidbody>()->IsSleeping());
}

// The body must pick up colliders already on its object as well as those that come later. Either
// way the ball drops from y = 3 and lands at 1; a body left without a shape would fall through the
// ground.
TEST(Rigidbody, ColliderAddedBeforeOrAfterTheBodyBecomesItsShape) {
    for (bool colliderFirst : {true, false}) {
        SCOPED_TRACE(colliderFirst);
        Engine engine;
        MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
        SceneObject& ball = engine.GetScene().CreateObject("Ball");
        ball.GetTransform().SetPosition(Vector3(0, 3, 0));
        if (colliderFirst) {
            ball.AddComponent<SphereCollider>()->SetRadius(0.5f);
            ball.AddComponent<Rigidbody>();
        } else {
            ball.AddComponent<Rigidbody>();
            ball.AddComponent<SphereCollider>()->SetRadius(0.5f);
        }
        // Checked before any step, so the link has to exist as soon as both components do.
        EXPECT_EQ(ball.GetComponent<Collider>()->AttachedRigidbody(), ball.GetComponent<Rigidbody>());
        Steps(engine, 100);
        EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);
    }
}

TEST(Rigidbody, RemovedBodyLeavesItsCollidersStatic) {
    Engine engine;
    // No ground here: the ball is falling freely when its body is removed, so staying put
    // afterwards can only come from the collider having turned static.
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 3, 0), 0.5f);
    Steps(engine, 5);
    engine.DestroyImmediate(*ball.GetComponent<Rigidbody>());
    EXPECT_EQ(ball.GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    const Vector3 at = ball.GetTransform().Position();
    // Directly above, with the same x and z, so it comes to rest balanced on the ball instead of
    // rolling off. Starting 2 above, it ends one diameter, 1 unit, above.
    SceneObject& other = MakeSphere(engine, "Other", at + Vector3(0, 2, 0), 0.5f);
    Steps(engine, 60);
    EXPECT_EQ(ball.GetTransform().Position(), at);
    EXPECT_NEAR(other.GetTransform().Position().y, at.y + 1, 0.02f);
}

TEST(Rigidbody, SeveralCollidersMakeOneCompoundBody) {
    Engine engine;
    const Engine::Scope use(engine);
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& dumbbell = engine.GetScene().CreateObject("Dumbbell");
    dumbbell.GetTransform().SetPosition(Vector3(0, 3, 0));
    dumbbell.AddComponent<Rigidbody>();
    auto* left = dumbbell.AddComponent<SphereCollider>();
    left->SetRadius(0.5f);
    left->SetCenter(Vector3(-1, 0, 0));
    auto* right = dumbbell.AddComponent<SphereCollider>();
    right->SetRadius(0.5f);
    right->SetCenter(Vector3(1, 0, 0));
    auto* log = dumbbell.AddComponent<ContactRecorder>();
    Steps(engine, 150);
    EXPECT_NEAR(dumbbell.GetTransform().Position().y, 1.0f, 0.03f);
    EXPECT_GE(log->Count("CollisionEnter"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(1, 5, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.collider, right);
    ASSERT_TRUE(Physics::Raycast(Vector3(-1, 5, 0), Vector3::down(), hit));
    EXPECT_EQ(hit.collider, left);
    EXPECT_EQ(hit.rigidbody, dumbbell.GetComponent<Rigidbody>());
}

TEST(Rigidbody, TriggerRidingOnABodyReportsWhatItPasses) {
    Engine engine;
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(10, 1, 10));
    SceneObject& marker = MakeBox(engine, "Marker", Vector3(0, 2, 0), Vector3(0.2f, 0.2f, 0.2f));
    SceneObject& probe = engine.GetScene().CreateObject("Probe");
    probe.GetTransform().SetPosition(Vector3(0, 5, 0));
    probe.AddComponent<Rigidbody>();
    // The probe's only collider is a trigger, so nothing holds the body up and it falls for the
    // full two seconds.
    probe.AddComponent<SphereCollider>()->SetIsTrigger(true);
    auto* log = probe.AddComponent<ContactRecorder>();
    // The marker's underside is at 1.9 and the ground's top at 0.5. The probe is narrower than
    // that gap of 1.4, so it leaves the marker before it enters the ground, which fixes the order
    // expected below.
    Steps(engine, 100);
    // Falls through the marker and the ground alike, reporting both.
    EXPECT_EQ(log->Changes(), (std::vector<std::string>{"TriggerEnter:Marker", "TriggerExit:Marker",
                                                        "TriggerEnter:Ground", "TriggerExit:Ground"}));
    EXPECT_LT(probe.GetTransform().Position().y, -1.0f);
    (void)marker;
}

TEST(Rigidbody, SwitchingToKinematicStopsTheFall) {
    Engine engine;
    SceneObject& ball = MakeSphere(engine, "Ball", Vector3(0, 5, 0), 0.5f);
    auto* body = ball.GetComponent<Rigidbody>();
    Steps(engine, 10);
    // The ball already has speed from ten steps of falling; the switch must keep that speed from
    // moving it any further.
    body->SetIsKinematic(true);
    const Vector3 at = ball.GetTransform().Position();
    Steps(engine, 10);
    EXPECT_EQ(ball.GetTransform().Position(), at);
    // Made dynamic again, it has to come under gravity once more without an explicit WakeUp.
    body->SetIsKinematic(false);
    Steps(engine, 10);
    EXPECT_LT(ball.GetTransform().Position().y, at.y);
}

/// Drops a heap of spheres in a box and returns every final position.
std::vector<Vector3> DropHeap() {
    // Built and torn down within the call, so a second call starts from nothing and its result
    // can't depend on the first.
    Engine engine;
    MakeBox(engine, "Ground", Vector3(0, 0, 0), Vector3(4, 1, 4));
    MakeBox(engine, "Wall", Vector3(2.5f, 2, 0), Vector3(1, 4, 4));
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 40; ++i) {
        // The balls start 0.6 apart in height with a diameter of 0.5, so none overlap. The small
        // sideways offsets repeat every 7 and every 5 balls, so they strike off centre and scatter
        // into a heap, where a tiny difference would soon grow.
        balls.push_back(&MakeSphere(engine, "Ball", Vector3(0.1f * (i % 7), 2 + 0.6f * i, 0.05f * (i % 5)), 0.25f));
    }
    // The topmost ball starts at y = 25.4 and needs about 2.2 of these 2.4 seconds to come down,
    // so the positions cover the pile-up of all 40.
    Steps(engine, 120);
    std::vector<Vector3> out;
    // Read in the order of creation, so the same index means the same ball in both runs.
    for (SceneObject* ball : balls) {
        out.push_back(ball->GetTransform().Position());
    }
    return out;
}

TEST(Rigidbody, SameFramesGiveTheSameMotion) {
    const std::vector<Vector3> first = DropHeap();
    const std::vector<Vector3> second = DropHeap();
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, with no tolerance, since the claim is the same motion and not a similar
    // one. Going axis by axis lets a failure show which coordinate parted first.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
    }
}

TEST(Rigidbody, CopiedTemplateKeepsItsPhysicsSettings) {
    Engine engine;
    const Engine::Scope use(engine);
    SceneObject& original = engine.Templates().CreateObject("Grain");
    auto* body = original.AddComponent<Rigidbody>();
    body->SetMass(3);
    body->SetIsKinematic(true);
    auto* sphere = original.AddComponent<SphereCollider>();
    sphere->SetRadius(0.1f);
    sphere->SetIsTrigger(true);
    SceneObject& copy = engine.Instantiate(original, nullptr, Vector3(0, 2, 0));
    EXPECT_EQ(copy.GetComponent<Rigidbody>()->Mass(), 3);
    EXPECT_TRUE(copy.GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_FLOAT_EQ(copy.GetComponent<SphereCollider>()->Radius(), 0.1f);
    EXPECT_TRUE(copy.GetComponent<SphereCollider>()->IsTrigger());
    EXPECT_EQ(Physics::World().BodyCount(), 1u);
    Steps(engine, 10);
    EXPECT_EQ(copy.GetTransform().Position(), Vector3(0, 2, 0));
}

} // namespace
} // namespace powder

namespace powder {
namespace {

// A collider destroyed while it touches a trigger leaves its pair waiting to be resumed by the body's rebuild; a
// new collider made in its place, often at the very address the allocator just freed, is another collider and
// begins its own contact.
TEST(Rigidbody, AColliderMadeWhereADestroyedOneWasBeginsItsOwnContact) {
    Engine engine;
    SceneObject& zone = MakeBox(engine, "Zone", Vector3(0, 0, 0), Vector3(4, 4, 4), true);
    auto* zoneLog = zone.AddComponent<ContactRecorder>();
    SceneObject& raft = engine.GetScene().CreateObject("Raft");
    // Without gravity the raft stays inside the zone, so no exit can come from movement and the
    // log changes only through the swap of colliders.
    raft.AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* first = raft.AddComponent<SphereCollider>();
    first->SetRadius(0.2f);
    Steps(engine, 3);
    ASSERT_EQ(zoneLog->Changes(), std::vector<std::string>{"TriggerEnter:Raft"});
    engine.DestroyImmediate(*first);
    // No step runs between the destruction and this line, so the old contact is still pending when
    // the new collider appears.
    auto* second = raft.AddComponent<SphereCollider>();
    second->SetRadius(0.2f);
    // At a different address the mix-up this test is about can't arise, so it is reported as
    // skipped and not as passed.
    if (second != first) {
        GTEST_SKIP() << "the allocator gave the new collider another address";
    }
    Steps(engine, 3);
    // Were the new collider taken for the old one, the waiting contact would simply go on and the
    // log would still hold a single enter.
    EXPECT_EQ(zoneLog->Changes(), (std::vector<std::string>{"TriggerEnter:Raft", "TriggerEnter:Raft"}));
}

} // namespace
} // namespace powder
