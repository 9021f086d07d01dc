#include "mechanisms/RotatingObject.h"

#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/RigidbodyRotationIntermediary.h"
#include "mechanisms/TransformRotationIntermediary.h"
#include "tests/engine/scene/DataCheckTree.h"
#include "tests/mechanisms/TestTrigger.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

using testing::TestTrigger;

constexpr float quarter = 0.25f;

/// A body turned from 0 to 90 degrees in one second; it starts tilted (30, 0, 20).
struct Turner {
    // Ninety degrees in one second is 22.5 per quarter-second frame, the unit behind the angles
    // expected below. The tilt on X and Z is there to reveal a write that touches more than the
    // chosen axis.
    explicit Turner(Engine& engine) {
        SceneObject& body = engine.GetScene().CreateObject("Body");
        body.GetTransform().SetEulerAngles(Vector3(30, 0, 20));
        SceneObject& o = engine.GetScene().CreateObject("Turner");
        rotating = o.AddComponent<RotatingObject>();
        rotating->rotatedIntermediary = body.AddComponent<TransformRotationIntermediary>();
        rotating->rotateAxis.y = true;
        rotating->startAngle = 0;
        rotating->endAngle = 90;
        rotating->time = 1;
        this->body = &body.GetTransform();
    }
    Vector3 Euler() const { return body->EulerAngles(); }

    RotatingObject* rotating = nullptr;
    Transform* body = nullptr;
};

TEST(RotatingObject, DrivesOnlyTheChosenAxis) {
    Engine engine;
    Turner t(engine);
    for (int frame = 1; frame <= 4; ++frame) {
        engine.RunFrame(quarter);
        const Vector3 e = t.Euler();
        EXPECT_NEAR(e.y, 22.5f * static_cast<float>(frame), 1e-3f) << frame;
        EXPECT_NEAR(e.x, 30, 1e-3f) << "the other axes keep their angles";
        EXPECT_NEAR(e.z, 20, 1e-3f);
    }
    // One frame past the full second: the progress stays at its end instead of running on to
    // 112.5.
    engine.RunFrame(quarter);
    EXPECT_NEAR(t.Euler().y, 90, 1e-3f) << "a once turn holds its end angle";
}

TEST(RotatingObject, ModesAndReversing) {
    using Type = RotatingObject::RotaitingType;
    struct Case {
        Type type;
        std::vector<float> ys;
    };
    // On the fourth frame the progress reaches 1. A loop wraps there and shows 0, so 90 is not
    // seen, while a ping-pong shows 90 and then walks back, taking eight frames for the round
    // trip.
    const Case cases[] = {
        {Type::Loop, {22.5f, 45, 67.5f, 0, 22.5f}},
        {Type::PingPong, {22.5f, 45, 67.5f, 90, 67.5f, 45, 22.5f, 0, 22.5f}},
    };
    for (const Case& c : cases) {
        Engine engine;
        Turner t(engine);
        t.rotating->rotatedType = c.type;
        for (std::size_t i = 0; i < c.ys.size(); ++i) {
            engine.RunFrame(quarter);
            EXPECT_NEAR(t.Euler().y, c.ys[i], 1e-3f) << static_cast<int>(c.type) << ", frame " << i + 1;
        }
    }

    Engine engine;
    Turner t(engine);
    auto* reverse = engine.GetScene().CreateObject("Reverse").AddComponent<TestTrigger>();
    t.rotating->inverseTrigger = reverse;
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    // Two frames have brought the body to 45. Reversing sends the next step backwards to 22.5,
    // where going on would give 67.5.
    reverse->Report(true);
    engine.RunFrame(quarter);
    EXPECT_NEAR(t.Euler().y, 22.5f, 1e-3f);
}

TEST(RotatingObject, StartValueAppliesOnlyWhenTurningOnStart) {
    for (bool onStart : {true, false}) {
        Engine engine;
        Turner t(engine);
        t.rotating->startValue = 0.5f;
        t.rotating->rotateOnStart = onStart;
        auto* plate = engine.GetScene().CreateObject("Plate").AddComponent<TestTrigger>();
        t.rotating->rotateTrigger = plate;
        // A frame of no length lets the component start and apply its angle without advancing, so
        // the start value shows alone: 0.5 * 90 = 45.
        engine.RunFrame(0);
        EXPECT_NEAR(t.Euler().y, onStart ? 45 : 0, 1e-3f) << onStart;
        // Turning already, the first case just goes on from 45 to 67.5. In the second the press
        // sets off the turn, and the unused start value leaves it at 0 + 22.5.
        plate->Report(true);
        engine.RunFrame(quarter);
        EXPECT_NEAR(t.Euler().y, onStart ? 67.5f : 22.5f, 1e-3f) << "switched on later, it starts from 0";
        plate->Report(false);
        engine.RunFrame(quarter);
        EXPECT_NEAR(t.Euler().y, onStart ? 67.5f : 22.5f, 1e-3f) << "released: it holds";
    }
}

TEST(RotatingObject, StartRotateBeginsAgainFromZero) {
    Engine engine;
    Turner t(engine);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    // Stop keeps the progress, so the body holds 67.5 through the next frame. StartRotate then
    // discards it: resuming would give 90, not 22.5.
    t.rotating->Stop();
    engine.RunFrame(quarter);
    EXPECT_NEAR(t.Euler().y, 67.5f, 1e-3f);
    t.rotating->StartRotate();
    engine.RunFrame(quarter);
    EXPECT_NEAR(t.Euler().y, 22.5f, 1e-3f);
    // Resetting and then playing has the same effect as StartRotate: progress returns to 0 and the
    // next frame makes the first step again.
    t.rotating->ResetRotate();
    t.rotating->Play();
    engine.RunFrame(quarter);
    EXPECT_NEAR(t.Euler().y, 22.5f, 1e-3f);
}

TEST(RotatingObject, ARigidBodyIntermediaryTurnsTheBody) {
    Engine engine;
    Turner t(engine);
    SceneObject& wheel = engine.GetScene().CreateObject("Wheel");
    auto* body = wheel.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    auto* intermediary = wheel.AddComponent<RigidbodyRotationIntermediary>();
    intermediary->rb = body;
    // Swapped before the first frame, together with the axis, so the turn goes to the wheel and
    // the tilted body is left out. Two frames give 45 degrees about Z, and both the rigid body and
    // its transform must show it.
    t.rotating->rotatedIntermediary = intermediary;
    t.rotating->rotateAxis = {false, false, true};
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_EQ(body->Rotation(), Quaternion::Euler(0, 0, 45));
    EXPECT_EQ(wheel.GetTransform().Rotation(), Quaternion::Euler(0, 0, 45));
}

TEST(RotatingObject, ChecksWhatItTurnsAndItsTime) {
    RegisterMechanismsTypes();
    enum class Broken { Nothing, Intermediary, NegativeTime, BodyUnset };
    struct Case {
        Broken broken;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {Broken::Nothing, {}},
        {Broken::Intermediary,
         {{"Turret", "RotatingObject", "rotatedIntermediary",
           "RotatingObject on Turret: rotatedIntermediary is not set"}}},
        {Broken::NegativeTime,
         {{"Turret", "RotatingObject", "time", "RotatingObject on Turret: time is -2, expected more than 0 seconds"}}},
        {Broken::BodyUnset,
         {{"Turret", "RigidbodyRotationIntermediary", "rb", "RigidbodyRotationIntermediary on Turret: rb is not set"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.broken));
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Turret");
        RotatingObject& turret = tree.Add<RotatingObject>(object);
        auto& body = tree.Add<RigidbodyRotationIntermediary>(object);
        body.rb = &tree.Add<Rigidbody>(object);
        turret.rotatedIntermediary = &body;
        turret.time = c.broken == Broken::NegativeTime ? -2.0f : 2.0f;
        if (c.broken == Broken::Intermediary) {
            turret.rotatedIntermediary = nullptr;
        } else if (c.broken == Broken::BodyUnset) {
            body.rb = nullptr;
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
