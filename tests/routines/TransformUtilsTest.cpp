#include "routines/TransformUtils.h"

#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"
#include "routines/ComponentUtils.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

// An empty behaviour, used to reach the overloads that take a component and act on the transform
// of its object.
class Mover : public Behaviour {};

using CoroutineType = TransformUtils::CoroutineType;

class TransformUtilsTest : public ::testing::Test {
protected:
    /// These tests step in frames of up to a second: the cap on one frame's length sits above them.
    static constexpr ClockDef longFrames{.maxFrameLength = 4, .maxFixedStepsPerFrame = 201};
    TransformUtilsTest() { engine.SetClock(longFrames); }
    // The record list is shared by the whole process, and several tests compare its exact size, so
    // entries left by an earlier test would break their counts.
    void SetUp() override { TransformUtils::CurrentActiveRoutines().clear(); }

    /// p squared: an easing curve that is not its own mirror image.
    static AnimationCurve EaseIn() { return AnimationCurve({Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 2, 2}}); }

    Engine engine;
    Engine::Scope use{engine};
    SceneObject& object = engine.GetScene().CreateObject("moved");
    Transform& t = object.GetTransform();
};

// The new engine has no earlier frame time to count, so the step inside the call moves nothing.
// Progress is then 0.25 (x = 1), 0.75 (x = 3) and 1.25, which is held at 1 (x = 4). Only the
// fourth frame runs the action and ends the routine.
TEST_F(TransformUtilsTest, MovePositionEndsExactlyOnItsTargetThenRunsItsAction) {
    bool done = false;
    const Routine r = TransformUtils::MovePosition(t, Vector3(4, 0, 0), 1.0f, [&done] { done = true; });
    engine.RunFrame(0.25f);
    EXPECT_EQ(t.Position(), Vector3(1, 0, 0));
    engine.RunFrame(0.5f);
    EXPECT_EQ(t.Position(), Vector3(3, 0, 0));
    engine.RunFrame(0.5f);
    EXPECT_EQ(t.Position(), Vector3(4, 0, 0));
    EXPECT_FALSE(done) << "the last step waits a frame before the exact write and the action";
    engine.RunFrame(0.5f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(r);
}

TEST_F(TransformUtilsTest, ASecondTweenOfAKindStopsTheFirstBeforeItsFirstStep) {
    bool firstDone = false;
    const Routine first = TransformUtils::MovePosition(t, Vector3(10, 0, 0), 1.0f, [&firstDone] { firstDone = true; });
    engine.RunFrame(0.5f);
    // Without time the second places the transform within the call: the first must not move it afterwards.
    bool secondDone = false;
    TransformUtils::MovePosition(t, Vector3(0, 5, 0), 0.0f, [&secondDone] { secondDone = true; });
    EXPECT_TRUE(secondDone) << "time 0 places and runs the end action inside the call";
    EXPECT_EQ(t.Position(), Vector3(0, 5, 0));
    EXPECT_FALSE(first);
    // These four frames add two seconds, more than the first tween's whole duration, so a first
    // tween that was still alive would have moved the transform and run its action by now.
    for (int i = 0; i < 4; ++i) {
        engine.RunFrame(0.5f);
    }
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(t.Position(), Vector3(0, 5, 0));
}

// Stopping goes by kind, so four kinds on one transform give four live records. The two position
// tweens write the same Z, which makes the order of their writes visible in the result.
TEST_F(TransformUtilsTest, TweensOfDifferentKindsRunSideBySide) {
    const std::vector<Routine> tweens{TransformUtils::MovePosition(t, Vector3(2, 0, 0), 1.0f),
                                      TransformUtils::MovePositionZ(t, 4.0f, 1.0f, std::nullopt),
                                      TransformUtils::MoveScale(t, Vector3(3, 3, 3), 1.0f, nullptr),
                                      TransformUtils::MoveRotation(t, Quaternion::Euler(0, 90, 0), 1.0f)};
    EXPECT_EQ(TransformUtils::CurrentActiveRoutines().size(), 4u);
    // At half time the whole-position tween writes (1, 0, 0), then the Z tween replaces Z with
    // half of 4, giving (1, 0, 2).
    engine.RunFrame(0.5f);
    for (const Routine& r : tweens) {
        EXPECT_TRUE(r) << "a whole-position tween and a component tween do not stop each other";
    }
    EXPECT_EQ(t.Position(), Vector3(1, 0, 2)) << "the component tween writes after the whole-position one";
    // This frame completes the progress. The next one brings the exact end (2, 0, 0), after which
    // Z stays at 0 although its own tween aimed at 4.
    engine.RunFrame(0.5f);
    engine.RunFrame(0.5f);
    EXPECT_EQ(t.Position(), Vector3(2, 0, 0)) << "the whole-position tween's exact end overwrites Z";
    EXPECT_EQ(t.LocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(t.Rotation(), Quaternion::Euler(0, 90, 0));
}

TEST_F(TransformUtilsTest, AComponentTweenFollowsWhatElseMovesTheOtherComponents) {
    // The loop body runs once inside Start and once in each frame, so Y is already 1 before the
    // first frame and reads i + 2 after frame i. A tween that kept the Y of its start would pull
    // it back.
    CoroutineUtils::Start(CoroutineUtils::LoopExecute([this] { t.Translate(Vector3(0, 1, 0)); }, nullptr));
    TransformUtils::MovePositionX(t, 2.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        engine.RunFrame(0.25f);
        EXPECT_FLOAT_EQ(t.Position().x, 0.5f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(t.Position().y, static_cast<float>(i + 2)) << "frame " << i;
    }
}

TEST_F(TransformUtilsTest, LocalTweensMoveRelativeToTheParent) {
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    parent.GetTransform().SetPosition(Vector3(10, 0, 0));
    // With false the child keeps its local position of zero, so it jumps to world (10, 0, 0) and
    // the local targets below differ from the world ones.
    t.SetParent(&parent.GetTransform(), false);
    TransformUtils::MoveLocalPosition(t, Vector3(0, 0, 2), 0.5f);
    TransformUtils::MoveLocalPositionY(t, 3.0f, 0.5f);
    TransformUtils::RotateLocal(t, Quaternion::Euler(0, 0, 90), 0.5f);
    // Two frames of 0.25 use up the half second; the third is there for the exact final writes.
    // The whole-position one puts Y back to 0 after the Y tween had raised it towards 3.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(0.25f);
    }
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 0, 2)) << "the whole-position tween's exact end comes last";
    EXPECT_EQ(t.Position(), Vector3(10, 0, 2));
    EXPECT_EQ(t.LocalRotation(), Quaternion::Euler(0, 0, 90));
}

TEST_F(TransformUtilsTest, AMultiplierAndACurveShapeThePositionBody) {
    // The tween holds a reference to this value and reads it again as it steps, so changing it
    // later alters a running tween. With 2, a frame of 0.25 counts as 0.5 of the 2 seconds: a
    // quarter of the way to 8 is 2.
    Reference<float> multiplier(2.0f);
    TransformUtils::MovePosition(t, Vector3(8, 0, 0), 2.0f, nullptr, multiplier);
    engine.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(t.Position().x, 2.0f);
    multiplier.SetValue(0.0f);
    engine.RunFrame(0.25f);
    EXPECT_FLOAT_EQ(t.Position().x, 2.0f) << "a multiplier of 0 holds the tween";

    SceneObject& eased = engine.GetScene().CreateObject("eased");
    TransformUtils::MovePosition(eased.GetTransform(), Vector3(0, 0, 4), 1.0f, EaseIn());
    engine.RunFrame(0.5f);
    // The first step, inside the call, counts the last frame's 0.25: p = 0.75, eased to 0.5625.
    EXPECT_FLOAT_EQ(eased.GetTransform().Position().z, 2.25f);
}

TEST_F(TransformUtilsTest, AFixedStepPositionBodyStepsWithTheFixedStep) {
    // This replaces the whole clock definition, so the fixture's frame limits fall back to the
    // defaults of ClockDef. Two fixed steps of 0.125 in a one second move make a quarter of the
    // way, x = 0.25.
    engine.SetClock(ClockDef{.fixedDeltaTime = 0.125f});
    CoroutineUtils::Start(TransformUtils::MovePositionIEnumerator(
        t, false, Vector3(1, 0, 0), 1.0f, {}, TransformUtils::LerpType::Spherical, std::nullopt, true, nullptr));
    engine.RunFrame(0.25f); // two fixed steps
    EXPECT_FLOAT_EQ(t.Position().x, 0.25f);
}

// The bad value is noticed in the first step, which runs inside Start. The handle is therefore
// already dead when it is returned, the transform has not moved, and the log names the parameter.
TEST_F(TransformUtilsTest, ALerpTypeOutOfRangeFailsTheStepNamingIt) {
    LogCapture capture;
    const Routine r = CoroutineUtils::Start(TransformUtils::MovePositionIEnumerator(
        t, false, Vector3(1, 0, 0), 1.0f, {}, static_cast<TransformUtils::LerpType>(7), std::nullopt, false, nullptr));
    EXPECT_FALSE(r);
    EXPECT_TRUE(capture.Contains("lerpType"));
    EXPECT_EQ(t.Position(), Vector3(0, 0, 0));
}

// Mirroring replaces f(p) with 1 - f(1 - p) when the curve's direction and the scale's direction
// disagree. At p = 0.5 the four factors are 0.75, 0.25, 0.25 and 0.75, so the scales are 2 - 0.75,
// 1 + 0.25, 1 + 0.25 and 2 - 0.75, all 1.25. Without mirroring the first and third cases would
// give 1.75.
TEST_F(TransformUtilsTest, ScaleCurvesAreMirroredWhenTheyRunAgainstTheScaleChange) {
    struct Case {
        AnimationCurve curve;
        float from;
        float to;
        float halfway;
    };
    const AnimationCurve fallingEaseIn({Keyframe{0, 1, 0, 0}, Keyframe{1, 0, -2, -2}}); // 1 - p squared
    for (const Case& c : {Case{EaseIn(), 2, 1, 1.25f},         // rising curve used to shrink: 1 - (1 - p)^2
                          Case{EaseIn(), 1, 2, 1.25f},         // rising curve used to grow: p^2
                          Case{fallingEaseIn, 1, 2, 1.25f},    // falling used to grow: 1 - (1 - (1 - p)^2)
                          Case{fallingEaseIn, 2, 1, 1.25f}}) { // falling used to shrink: 1 - p^2, not mirrored
        engine.RunFrame(0.0f);                                 // so the first step, inside the call, counts no time
        SceneObject& o = engine.GetScene().CreateObject("scaled");
        Transform& s = o.GetTransform();
        s.SetLocalScale(Vector3(c.from, c.from, c.from));
        bool done = false;
        TransformUtils::MoveScale(s, Vector3(c.to, c.to, c.to), 1.0f, c.curve, [&done] { done = true; });
        engine.RunFrame(0.5f);
        EXPECT_FLOAT_EQ(s.LocalScale().x, c.halfway) << c.from << " to " << c.to;
        // The first of these frames completes the progress, the second makes the final write and
        // runs the action.
        engine.RunFrame(0.5f);
        engine.RunFrame(0.5f);
        EXPECT_TRUE(done);
        engine.DestroyImmediate(o);
    }
}

TEST_F(TransformUtilsTest, AnOvershootingScaleCurveOvershootsAndTimeZeroScalesAtOnce) {
    // The line reaches 2 at time 1, and the factor is not clamped: from scale 1 towards 2 it gives
    // 1 + 1 * 2 = 3. The value is read before the next frame, whose final write would set the
    // target itself.
    const AnimationCurve overshoot = AnimationCurve::Linear(0, 0, 1, 2);
    TransformUtils::MoveScale(t, Vector3(2, 2, 2), 1.0f, overshoot, nullptr);
    engine.RunFrame(1.0f);
    EXPECT_EQ(t.LocalScale(), Vector3(3, 3, 3));

    SceneObject& other = engine.GetScene().CreateObject("other");
    bool done = false;
    // The single number is applied to all three axes, and a duration of 0 sets the scale and runs
    // the action before the call returns.
    TransformUtils::MoveScale(*other.AddComponent<Mover>(), 4.0f, 0.0f, [&done] { done = true; });
    EXPECT_EQ(other.GetTransform().LocalScale(), Vector3(4, 4, 4));
    EXPECT_TRUE(done);
}

TEST_F(TransformUtilsTest, RotateAroundEndsOnExactlyItsAngleWhateverTheFrames) {
    t.SetPosition(Vector3(1, 0, 0));
    // A copy is needed, because t is moved by the tween and the expected end is worked out from
    // where it began.
    const Vector3 start = t.Position();
    const Routine r = TransformUtils::RotateAround(t, Vector3::zero(), Vector3::up(), 90.0f, 1.0f);
    // The first three frames add up to 0.77 seconds, and the fourth would overshoot to 1.47. Its
    // turn is cut to what is left of the 90 degrees, so uneven frames leave no excess.
    for (const float dt : {0.37f, 0.11f, 0.29f, 0.7f}) {
        engine.RunFrame(dt);
    }
    const Quaternion quarter = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_EQ(t.Position(), quarter * start);
    EXPECT_EQ(t.Rotation(), quarter);
    // Unlike the angle, the routine's end needs one frame more, and that frame must not turn the
    // object any further.
    engine.RunFrame(0.5f);
    EXPECT_FALSE(r);
    EXPECT_EQ(t.Rotation(), quarter);

    EXPECT_FALSE(TransformUtils::RotateAround(t, Vector3::zero(), Vector3::up(), 0.0f, 1.0f));
    EXPECT_EQ(t.Rotation(), quarter) << "an angle of 0 turns nothing";
    TransformUtils::RotateAround(t, Vector3::zero(), Vector3::up(), 90.0f, 0.0f);
    EXPECT_EQ(t.Rotation(), quarter * quarter) << "no time: the whole turn at once";
}

// Both the handle and the transform have to match a record. The delay was started outside
// TransformUtils and has no record, and the second call pairs a recorded handle with the wrong
// transform, so neither call stops anything.
TEST_F(TransformUtilsTest, StopCoroutineStopsOnlyAKnownHandleOnItsTransform) {
    SceneObject& other = engine.GetScene().CreateObject("other");
    const Routine r = TransformUtils::MovePosition(t, Vector3(4, 0, 0), 1.0f);
    const Routine unknown = CoroutineUtils::Start(CoroutineUtils::Delay(5.0f));
    TransformUtils::StopCoroutine(t, unknown);
    TransformUtils::StopCoroutine(other.GetTransform(), r);
    EXPECT_TRUE(r);
    EXPECT_TRUE(unknown);
    EXPECT_EQ(TransformUtils::CurrentActiveRoutines().size(), 1u);
    // A matching pair stops the routine and removes its record at once, without waiting for
    // another tween to start.
    TransformUtils::StopCoroutine(t, r);
    EXPECT_FALSE(r);
    EXPECT_TRUE(TransformUtils::CurrentActiveRoutines().empty());
}

// The mover shares its object with t, so its four tweens belong to one transform. The tween on the
// other object must survive and is the one record that remains.
TEST_F(TransformUtilsTest, StopAllTransformCoroutinesStopsEveryKindOfThatTransformAtOnce) {
    SceneObject& other = engine.GetScene().CreateObject("other");
    Mover* mover = object.AddComponent<Mover>();
    const std::vector<Routine> mine{TransformUtils::MovePosition(*mover, Vector3(4, 0, 0), 1.0f),
                                    TransformUtils::MovePositionY(*mover, 2.0f, 1.0f, nullptr),
                                    TransformUtils::MoveRotation(*mover, Quaternion::Euler(90, 0, 0), 1.0f),
                                    TransformUtils::MoveScale(*mover, 2.0f, 1.0f, nullptr)};
    const Routine theirs = TransformUtils::MovePosition(other.GetTransform(), Vector3(1, 1, 1), 1.0f);
    TransformUtils::StopAllTransformCoroutines(*mover);
    for (const Routine& r : mine) {
        EXPECT_FALSE(r);
    }
    EXPECT_TRUE(theirs);
    EXPECT_EQ(TransformUtils::CurrentActiveRoutines().size(), 1u);
}

// A tween that ends by itself leaves its record in the list; starting another one clears out the
// dead ones. Hence two records although the position tween is already over, and then just the new
// one.
TEST_F(TransformUtilsTest, RecordsOfEndedTweensLeaveWhenTheNextTweenStarts) {
    TransformUtils::MoveScale(t, Vector3(2, 2, 2), 0.5f, nullptr);
    TransformUtils::MovePosition(t, Vector3(1, 0, 0), 0.0f); // ended inside the call
    EXPECT_EQ(TransformUtils::CurrentActiveRoutines().size(), 2u);
    engine.RunFrame(0.5f);
    engine.RunFrame(0.5f);
    TransformUtils::MovePositionX(t, 3.0f, 1.0f);
    // An assertion rather than an expectation, since the lines below index the first record and
    // must not run on an empty list.
    ASSERT_EQ(TransformUtils::CurrentActiveRoutines().size(), 1u);
    EXPECT_EQ(TransformUtils::CurrentActiveRoutines()[0].CoroutineType, CoroutineType::PositionX);
    EXPECT_EQ(TransformUtils::CurrentActiveRoutines()[0].TransformInstanceID, t.GetInstanceID());
}

TEST_F(TransformUtilsTest, TheScaleTweenStopsQuietlyWhenItsTransformGoesAndTheOthersWithAnError) {
    SceneObject& scaled = engine.GetScene().CreateObject("scaled");
    bool scaleDone = false;
    const Routine scale =
        TransformUtils::MoveScale(scaled.GetTransform(), Vector3(2, 2, 2), 1.0f, [&scaleDone] { scaleDone = true; });
    SceneObject& moved = engine.GetScene().CreateObject("moved too");
    bool moveDone = false;
    const Routine move =
        TransformUtils::MovePosition(moved.GetTransform(), Vector3(2, 0, 0), 1.0f, [&moveDone] { moveDone = true; });
    engine.RunFrame(0.25f);
    engine.DestroyImmediate(scaled);
    engine.DestroyImmediate(moved);
    // Created after the objects are destroyed, so it counts just what the next step of the two
    // tweens logs: nothing from the scale tween, one error from the position tween. Neither end
    // action runs.
    LogCapture capture;
    engine.RunFrame(0.25f);
    EXPECT_FALSE(scale);
    EXPECT_FALSE(move);
    EXPECT_FALSE(scaleDone);
    EXPECT_FALSE(moveDone);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
}

TEST_F(TransformUtilsTest, SettersReplaceOneComponentOrTheWholeValue) {
    Mover* mover = object.AddComponent<Mover>();
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    parent.GetTransform().SetPosition(Vector3(0, 10, 0));
    TransformUtils::SetParent(*mover, &parent.GetTransform(), false);
    EXPECT_EQ(t.Position(), Vector3(0, 10, 0));
    TransformUtils::SetParent(*mover, nullptr, true);
    EXPECT_EQ(t.Position(), Vector3(0, 10, 0));
    // Keeping the world position under a parent at height 10 leaves a local position of zero. From
    // here on, until the parent is turned, world Y is local Y plus 10.
    t.SetParent(&parent.GetTransform(), true);

    TransformUtils::SetScaleX(t, 2);
    ComponentUtils::SetScaleY(*mover, 3);
    TransformUtils::SetScaleZ(t, 4);
    EXPECT_EQ(t.LocalScale(), Vector3(2, 3, 4));
    ComponentUtils::SetScale(*mover, 5.0f);
    EXPECT_EQ(t.LocalScale(), Vector3(5, 5, 5));
    ComponentUtils::SetScale(*mover, Vector3(1, 2, 3));
    EXPECT_EQ(t.LocalScale(), Vector3(1, 2, 3));

    TransformUtils::SetPositionX(t, 1);
    ComponentUtils::SetPositionY(*mover, 12);
    // World Y 12 is local Y 2, which is the 2 expected in the local position after Z and X have
    // been set locally.
    EXPECT_EQ(t.Position(), Vector3(1, 12, 0));
    TransformUtils::SetLocalPositionZ(t, 7);
    ComponentUtils::SetLocalPositionX(*mover, 3);
    EXPECT_EQ(t.LocalPosition(), Vector3(3, 2, 7));
    ComponentUtils::SetPosition(*mover, Vector3(0, 10, 1));
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 0, 1));
    // The setters from here to the next check mix world and local space on purpose. A later write
    // to the same component wins: world Y 11 first makes local Y 1, then the local setter makes it
    // 0. Scale Y is never touched and keeps its 2.
    ComponentUtils::SetLocalPosition(*mover, Vector3(1, 1, 1));
    ComponentUtils::SetPositionZ(*mover, 5);
    ComponentUtils::SetLocalPositionY(*mover, 4);
    ComponentUtils::SetPositionX(*mover, 2);
    ComponentUtils::SetScaleX(*mover, 9);
    ComponentUtils::SetScaleZ(*mover, 8);
    TransformUtils::SetPositionY(t, 11);
    TransformUtils::SetLocalPositionX(t, 6);
    TransformUtils::SetLocalPositionY(t, 0);
    ComponentUtils::SetLocalPositionZ(*mover, -1);
    EXPECT_EQ(t.LocalPosition(), Vector3(6, 0, -1));
    EXPECT_EQ(t.LocalScale(), Vector3(9, 2, 8));

    ComponentUtils::SetLocalRotation(*mover, Quaternion::Euler(0, 90, 0));
    // Turning the parent adds its 90 degrees to the child's local 90, giving 180 in the world.
    // Setting the world rotation to identity then needs a local turn of -90 to cancel the parent.
    parent.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(t.Rotation(), Quaternion::Euler(0, 180, 0));
    ComponentUtils::SetRotation(*mover, Quaternion::identity());
    EXPECT_EQ(t.LocalRotation(), Quaternion::Euler(0, -90, 0));
}

} // namespace
} // namespace powder
