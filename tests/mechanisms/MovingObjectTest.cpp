#include "mechanisms/MovingObject.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/DitonateTrigger.h"
#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/RigidbodyMovementIntermediary.h"
#include "mechanisms/TransformMovementIntermediary.h"
#include "routines/CoroutineUtils.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/engine/scene/KeptShapes.h"
#include "tests/mechanisms/MechanismAssets.h"
#include "tests/mechanisms/TestTrigger.h"
#include "tests/powder/PowderFieldFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

using testing::LoadMechanismTemplate;
using testing::PowderFieldFixture;
using testing::TestTrigger;

/// Frames of a quarter second: the template's two-second pass over four units moves half a unit per frame.
constexpr float quarter = 0.25f;

/// A copy of the project's mover template in `engine`: a body on a path from (0, 0, 0) to (4, 0, 0).
struct Mover {
    // When the template does not load, both pointers stay null and X() would dereference null, so
    // tests assert on the mover first. The body is taken from the intermediary once, here, so X()
    // goes on reading that transform after a test swaps or clears the intermediary.
    explicit Mover(Engine& engine) {
        CoroutineUtils::useFixedUpdate = false;
        if (SceneObject* t = LoadMechanismTemplate(engine, "mechanisms/mover.json")) {
            mover = engine.Instantiate(*t).GetComponent<MovingObject>();
            body = &mover->movementIntermediary->GetTransform();
        }
    }
    float X() const { return body->Position().x; }

    MovingObject* mover = nullptr;
    Transform* body = nullptr;
};

TEST(MovingObject, ModesMapElapsedTimeOntoThePath) {
    using Type = MovingObject::MovementType;
    struct Case {
        Type type;
        std::vector<float> xs; // the body's X after each frame
    };
    const Case cases[] = {
        // At progress exactly 1 the body is left where its last step put it.
        {Type::Once, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 3.5f, 3.5f, 3.5f}},
        // Jumps back to the start at each wrap.
        {Type::Loop, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 0, 0.5f, 1}},
        // Two seconds out, two seconds back; the step landing on the far end leaves the body in place.
        {Type::PingPong, {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 3.5f, 3.5f, 3, 2.5f, 2, 1.5f, 1, 0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        Engine engine;
        const Engine::Scope use(engine);
        Mover m(engine);
        ASSERT_NE(m.mover, nullptr);
        m.mover->movementType = c.type;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            engine.RunFrame(quarter);
            EXPECT_FLOAT_EQ(m.X(), c.xs[i]) << "type " << static_cast<int>(c.type) << ", frame " << i + 1;
        }
        EXPECT_TRUE(m.mover->isMoving) << "a motion that reached its end stays switched on";
    }
}

TEST(MovingObject, OnceFromTheMiddleRunsToTheEndAndBackWhenReversed) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    m.mover->startPosition = 0.5f;
    TestTrigger* reverse = engine.GetScene().CreateObject("Reverse").AddComponent<TestTrigger>();
    m.mover->inverseTrigger = reverse;
    engine.RunFrame(0);
    EXPECT_FLOAT_EQ(m.X(), 2) << "placed at its initial progress before the first step";
    EXPECT_FLOAT_EQ(m.mover->moveTime, 1);
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(quarter);
    }
    EXPECT_FLOAT_EQ(m.X(), 3.5f);
    EXPECT_FLOAT_EQ(m.mover->moveTime, 2) << "clamped to one pass";
    reverse->Report(true);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 3.5f);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 3);
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(quarter);
    }
    EXPECT_FLOAT_EQ(m.X(), 0) << "back at the start";
    reverse->Report(false);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 0.5f) << "and out again";
}

TEST(MovingObject, ItsTriggerSwitchesTheMotionOnAndOff) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    m.mover->moveOnStart = false;
    TestTrigger* plate = engine.GetScene().CreateObject("Plate").AddComponent<TestTrigger>();
    m.mover->moveTrigger = plate;
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 0);
    plate->Report(true);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 1);
    plate->Report(false);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 1) << "released: stopped where it was";
    m.mover->Play();
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 1.5f);
    m.mover->Stop();
    m.mover->ResetMove();
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 1.5f) << "a reset moves nothing by itself";
    m.mover->StartMove();
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 0.5f) << "from the start of the path";
}

TEST(MovingObject, BurningPowderStartsItForGood) {
    PowderFieldFixture f;
    Mover m(f.engine);
    ASSERT_NE(m.mover, nullptr);
    m.mover->moveOnStart = false;
    SceneObject& o = f.engine.GetScene().CreateObject("Trigger");
    auto* trigger = o.AddComponent<DitonateTrigger>();
    trigger->triggerRange = 0.2f;
    trigger->Init(f.field);
    m.mover->moveTrigger = trigger;
    m.mover->movementType = MovingObject::MovementType::Loop;
    // Time must not build up while the motion is off, or the final value would be more than 30
    // frames of 0.25 s, which is 7.5. Loop keeps that total unwrapped.
    f.Frames(3, quarter);
    EXPECT_FLOAT_EQ(m.X(), 0);
    f.field->BlowupedInPosition.Raise(Vector3(0.1f, 0, 0), 0.1f);
    f.Frames(30, quarter);
    EXPECT_TRUE(m.mover->isMoving) << "a powder trigger never reports a release";
    EXPECT_FLOAT_EQ(m.mover->moveTime, 7.5f);
}

TEST(MovingObject, LongerPathsAreFollowedContinuously) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    SceneObject& corner = engine.GetScene().CreateObject("Point C");
    corner.GetTransform().SetPosition(Vector3(4, 0, 4));
    m.mover->points.push_back(&corner.GetTransform());
    const Vector3 expected[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {4, 0, 1}, {4, 0, 2}, {4, 0, 3}};
    for (const Vector3& at : expected) {
        engine.RunFrame(quarter);
        EXPECT_EQ(m.body->Position(), at) << at.x << ", " << at.z;
    }

    // Fine steps never jump, even across the corner.
    m.mover->moveTime = 0;
    Vector3 previous = Vector3(0, 0, 0);
    for (int i = 0; i < 199; ++i) {
        engine.RunFrame(0.01f);
        const Vector3 now = m.body->Position();
        EXPECT_LE(Vector3::Distance(now, previous), 0.08f + 1e-4f) << "frame " << i;
        previous = now;
    }
}

TEST(MovingObject, PathsOfFewerThanTwoPointsOrWithoutABodyMoveNothing) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    m.mover->points.resize(1);
    m.body->SetPosition(Vector3(1, 2, 3));
    engine.RunFrame(quarter);
    EXPECT_EQ(m.body->Position(), Vector3(1, 2, 3));
    m.mover->points.clear();
    engine.RunFrame(quarter);
    EXPECT_EQ(m.body->Position(), Vector3(1, 2, 3));
    Mover idle(engine);
    idle.mover->movementIntermediary = nullptr;
    engine.RunFrame(quarter);
    EXPECT_EQ(idle.X(), 0);
    EXPECT_FLOAT_EQ(idle.mover->moveTime, 0) << "without a body the motion does not run";
}

TEST(MovingObject, ThePathFollowsItsPointsAsTheyMove) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 1);
    m.mover->points[1]->SetPosition(Vector3(8, 0, 0));
    engine.RunFrame(quarter);
    EXPECT_FLOAT_EQ(m.X(), 3) << "three eighths of the way to the moved end";
}

TEST(MovingObject, ATriggerThatOutlivesTheMoverNoLongerReachesIt) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    auto* plate = engine.GetScene().CreateObject("Plate").AddComponent<TestTrigger>();
    m.mover->moveTrigger = plate;
    m.mover->inverseTrigger = plate;
    engine.RunFrame(quarter);
    EXPECT_EQ(plate->Triggered.Count(), 2u);
    engine.DestroyImmediate(m.mover->GetSceneObject());
    EXPECT_EQ(plate->Triggered.Count(), 0u);
    plate->Report(true);
}

TEST(MovingObject, ARigidBodyIntermediarySetsTheBodysPositionEachFrame) {
    Engine engine;
    const Engine::Scope use(engine);
    Mover m(engine);
    ASSERT_NE(m.mover, nullptr);
    SceneObject& crate = engine.GetScene().CreateObject("Crate");
    crate.GetTransform().SetPosition(Vector3(0, 5, 0));
    auto* body = crate.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    crate.AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 0.5f, 0.5f));
    auto* intermediary = crate.AddComponent<RigidbodyMovementIntermediary>();
    m.mover->movementIntermediary = intermediary;
    engine.RunFrame(0);
    EXPECT_EQ(intermediary->rb.Get(), body) << "the body on its own object, found at first use";
    EXPECT_EQ(body->Position(), Vector3(0, 0, 0));
    for (int frame = 1; frame <= 7; ++frame) {
        engine.RunFrame(quarter);
        const Vector3 expected(0.5f * static_cast<float>(frame), 0, 0);
        EXPECT_EQ(body->Position(), expected) << frame;
        EXPECT_EQ(crate.GetTransform().Position(), expected) << "the transform moves with it at once";
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(expected + Vector3(0, 3, 0), Vector3::down(), hit, 5));
        EXPECT_EQ(hit.rigidbody, body) << "its collider is where it was put";
    }
}

TEST(MovingObject, ChecksWhatItMovesItsPathAndItsTime) {
    RegisterMechanismsTypes();
    enum class Broken { Nothing, Intermediary, OnePoint, EmptyPoint, NoTime, BodyUnset };
    struct Case {
        Broken broken;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {Broken::Nothing, {}},
        {Broken::Intermediary,
         {{"Ferry", "MovingObject", "movementIntermediary", "MovingObject on Ferry: movementIntermediary is not set"}}},
        {Broken::OnePoint,
         {{"Ferry", "MovingObject", "points", "MovingObject on Ferry: points has 1 entries, expected at least 2"}}},
        {Broken::EmptyPoint,
         {{"Ferry", "MovingObject", "points[1]", "MovingObject on Ferry: points[1] is empty, expected a reference"}}},
        {Broken::NoTime,
         {{"Ferry", "MovingObject", "time", "MovingObject on Ferry: time is 0, expected more than 0 seconds"}}},
        {Broken::BodyUnset,
         {{"Ferry/Deck", "RigidbodyMovementIntermediary", "rb",
           "RigidbodyMovementIntermediary on Ferry/Deck: rb is not set"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.broken));
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Ferry");
        MovingObject& mover = tree.Add<MovingObject>(object);
        SceneObject& deck = tree.Object("Deck", &object);
        auto& body = tree.Add<RigidbodyMovementIntermediary>(deck);
        body.rb = &tree.Add<Rigidbody>(deck);
        mover.movementIntermediary = &body;
        mover.points = {&tree.Object("West", &object).GetTransform(), &tree.Object("East", &object).GetTransform()};
        mover.time = 4;
        switch (c.broken) {
        case Broken::Nothing:
            break;
        case Broken::Intermediary:
            mover.movementIntermediary = nullptr;
            break;
        case Broken::OnePoint:
            mover.points.pop_back();
            break;
        case Broken::EmptyPoint:
            mover.points[1] = nullptr;
            break;
        case Broken::NoTime:
            mover.time = 0;
            break;
        case Broken::BodyUnset:
            body.rb = nullptr;
            break;
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

TEST(MovingObject, DrawsItsPathAndWiresFromItsTriggers) {
    Engine engine;
    SceneObject& object = engine.GetScene().CreateObject("Gate");
    MovingObject& mover = *object.AddComponent<MovingObject>();
    for (const Vector3 at : {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 0, 2)}) {
        SceneObject& point = engine.GetScene().CreateObject("Point");
        point.GetTransform().SetPosition(at);
        mover.points.emplace_back(&point.GetTransform());
    }
    SceneObject& key = engine.GetScene().CreateObject("Key");
    key.GetTransform().SetPosition(Vector3(-2, 0, 3));
    mover.moveTrigger = key.AddComponent<TestTrigger>();
    testing::KeptShapes shapes;
    shapes.DrawTree(object);
    const std::vector<testing::KeptShapes::Kept> wires = shapes.Of(DebugShapes::wireColor);
    ASSERT_EQ(wires.size(), 3u);
    EXPECT_EQ(wires[0].start, Vector3(-2, 0, 3));
    EXPECT_EQ(wires[0].end, object.GetTransform().Position());
    EXPECT_EQ(wires[1].end, Vector3(1, 0, 0));
    EXPECT_EQ(wires[2].start, Vector3(1, 0, 0));
    EXPECT_EQ(wires[2].end, Vector3(1, 0, 2));
}

} // namespace
} // namespace powder
