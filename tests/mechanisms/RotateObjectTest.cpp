#include "mechanisms/RotateObject.h"

#include "engine/runtime/Engine.h"
#include "mechanisms/MechanismsTypes.h"
#include "mechanisms/TransformReference.h"
#include "routines/CoroutineUtils.h"
#include "tests/engine/scene/DataCheckTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace powder {
namespace {

constexpr float quarter = 0.25f;

/// A spinner turned (0, 30, 0) that spins a separate target about Y, one turn per second.
struct Spinner {
    // `onStart` has to be settled before the first frame, when the component decides whether to
    // spin by itself. The target keeps its unturned pose, so a first step to 120 rather than 90
    // tells that the turn began from the spinner's 30 degrees.
    explicit Spinner(Engine& engine, bool onStart = true) {
        CoroutineUtils::useFixedUpdate = false;
        SceneObject& spun = engine.GetScene().CreateObject("Spun");
        auto* reference = spun.AddComponent<TransformReference>();
        reference->transform = &spun.GetTransform();
        SceneObject& o = engine.GetScene().CreateObject("Spinner");
        o.GetTransform().SetEulerAngles(Vector3(0, 30, 0));
        rotate = o.AddComponent<RotateObject>();
        rotate->target = reference;
        rotate->time = 1;
        rotate->rotateY = true;
        rotate->rotateOnStart = onStart;
        target = &spun.GetTransform();
    }
    float Yaw() const { return target->EulerAngles().y; }

    RotateObject* rotate = nullptr;
    Transform* target = nullptr;
};

/// The turn from one yaw to the next, in 0..360.
float Turned(float from, float to) {
    // Yaws wrap at 360 and fmod keeps the sign of its input, so a negative result is lifted by a
    // full turn: from 300 to 30 gives -270, which becomes 90.
    float d = std::fmod(to - from, 360.0f);
    return d < 0 ? d + 360 : d;
}

TEST(RotateObject, SpinsOnSeamlesslyFromItsOwnRotation) {
    Engine engine;
    const Engine::Scope use(engine);
    Spinner s(engine);
    engine.RunFrame(quarter); // starts: the turn's first step comes two frames on
    engine.RunFrame(quarter);
    std::vector<float> yaws;
    for (int i = 0; i < 4; ++i) {
        engine.RunFrame(quarter);
        yaws.push_back(s.Yaw());
    }
    EXPECT_NEAR(yaws[0], 120, 1e-2f) << "from the spinner's own 30 degrees";
    EXPECT_NEAR(yaws[1], 210, 1e-2f);
    EXPECT_NEAR(yaws[2], 300, 1e-2f);
    EXPECT_NEAR(Turned(30, yaws[3]), 0, 1e-2f) << "a turn ends on the start plus a whole turn";

    // Across many turns it only ever goes forwards, a quarter turn per step, and never stalls for long.
    float previous = s.Yaw();
    float total = 0;
    for (int i = 0; i < 40; ++i) {
        engine.RunFrame(quarter);
        const float turned = Turned(previous, s.Yaw());
        EXPECT_TRUE(std::abs(turned) < 1e-2f || std::abs(turned - 90) < 1e-2f) << "frame " << i << ": " << turned;
        total += turned;
        previous = s.Yaw();
    }
    EXPECT_GE(total, 360.0f * 7) << "at least seven more turns in ten seconds";
    EXPECT_NEAR(s.target->EulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(s.target->EulerAngles().z, 0, 1e-3f);
}

TEST(RotateObject, ASecondStartKeepsTheSpinAndTakesItsTimeFromTheNextTurn) {
    Engine engine;
    const Engine::Scope use(engine);
    Spinner s(engine);
    engine.RunFrame(quarter);
    const MultipleCoroutine* runner = s.rotate->m.get();
    ASSERT_NE(runner, nullptr);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_NEAR(s.Yaw(), 120, 1e-2f);
    s.rotate->StartMove(0.5f);
    EXPECT_EQ(s.rotate->m.get(), runner) << "one spin";
    EXPECT_FLOAT_EQ(s.rotate->time, 0.5f);
    engine.RunFrame(quarter);
    EXPECT_NEAR(s.Yaw(), 210, 1e-2f) << "the running turn keeps its pace";
    std::vector<float> steps;
    float previous = s.Yaw();
    for (int i = 0; i < 12; ++i) {
        engine.RunFrame(quarter);
        steps.push_back(Turned(previous, s.Yaw()));
        previous = s.Yaw();
    }
    bool halfTurns = false;
    for (float step : steps) {
        EXPECT_TRUE(std::abs(step) < 1e-2f || std::abs(step - 90) < 1e-2f || std::abs(step - 180) < 1e-2f) << step;
        halfTurns = halfTurns || std::abs(step - 180) < 1e-2f;
    }
    EXPECT_TRUE(halfTurns) << "later turns take half a second";
}

TEST(RotateObject, EndMoveHoldsTheTargetAndAStartBeginsAgainFromTheSpinnersRotation) {
    Engine engine;
    const Engine::Scope use(engine);
    Spinner s(engine, false);
    engine.RunFrame(quarter);
    EXPECT_EQ(s.rotate->m, nullptr) << "not spinning without rotateOnStart";
    s.rotate->StartMove();
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_NEAR(s.Yaw(), 120, 1e-2f);
    s.rotate->EndMove();
    EXPECT_EQ(s.rotate->m, nullptr);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_NEAR(s.Yaw(), 120, 1e-2f) << "held where it was";

    s.rotate->GetTransform().SetEulerAngles(Vector3(0, 100, 0));
    s.rotate->StartMove();
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_NEAR(s.Yaw(), 190, 1e-2f) << "from the spinner's current rotation";
}

TEST(RotateObject, DestroyedWhileSpinningItStops) {
    Engine engine;
    const Engine::Scope use(engine);
    Spinner s(engine);
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    const float yaw = s.Yaw();
    engine.DestroyImmediate(s.rotate->GetSceneObject());
    engine.RunFrame(quarter);
    engine.RunFrame(quarter);
    EXPECT_NEAR(s.Yaw(), yaw, 1e-3f);
}

TEST(RotateObject, ChecksItsTargetTheTargetsTransformAndItsTime) {
    RegisterMechanismsTypes();
    enum class Broken { Nothing, Target, TargetTransform, NoTime };
    struct Case {
        Broken broken;
        std::vector<ProblemSink::Problem> problems;
    };
    const std::vector<Case> cases = {
        {Broken::Nothing, {}},
        {Broken::Target, {{"Spinner", "RotateObject", "target", "RotateObject on Spinner: target is not set"}}},
        // The reference names its own fault as well, on its own object.
        {Broken::TargetTransform,
         {{"Spinner", "RotateObject", "target", "RotateObject on Spinner: target's transform is not set"},
          {"Spinner/Hub", "TransformReference", "transform",
           "TransformReference on Spinner/Hub: transform is not set"}}},
        {Broken::NoTime,
         {{"Spinner", "RotateObject", "time", "RotateObject on Spinner: time is 0, expected more than 0 seconds"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.broken));
        testing::DataCheckTree tree;
        SceneObject& object = tree.Object("Spinner");
        RotateObject& spinner = tree.Add<RotateObject>(object);
        SceneObject& hub = tree.Object("Hub", &object);
        TransformReference& reference = tree.Add<TransformReference>(hub);
        reference.transform = &tree.Object("Arms", &hub).GetTransform();
        spinner.target = &reference;
        spinner.time = c.broken == Broken::NoTime ? 0.0f : 6.0f;
        if (c.broken == Broken::Target) {
            spinner.target = nullptr;
        } else if (c.broken == Broken::TargetTransform) {
            reference.transform = nullptr;
        }
        EXPECT_EQ(tree.Problems(), c.problems);
    }
}

} // namespace
} // namespace powder
