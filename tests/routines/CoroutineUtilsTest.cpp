#include "routines/CoroutineUtils.h"

#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"
#include "routines/RoutinesTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

class Owner : public Behaviour {};

class CoroutineUtilsTest : public ::testing::Test {
protected:
    /// These tests step in frames of up to a second: the cap on one frame's length sits above them.
    static constexpr ClockDef longFrames{.maxFrameLength = 4, .maxFixedStepsPerFrame = 201};
    // Set in the constructor so that the cap is in place before a test body runs its first frame.
    CoroutineUtilsTest() { engine.SetClock(longFrames); }
    // The switch is static and outlives the fixture. Clearing it before and after each test keeps
    // a test that turns it on from changing the tweens of the next one, even when an assertion
    // ends it early.
    void SetUp() override { CoroutineUtils::useFixedUpdate = false; }
    void TearDown() override { CoroutineUtils::useFixedUpdate = false; }

    /// Runs frames of `dt` until `done` or `limit` frames; returns the frames run.
    int RunUntil(const bool& done, float dt, int limit = 1000) {
        // The flag comes in by reference because routines set it during RunFrame. It is tested
        // before each frame, so a flag already set gives 0, and the limit keeps a routine that
        // never finishes from hanging the test.
        int frames = 0;
        while (!done && frames < limit) {
            engine.RunFrame(dt);
            ++frames;
        }
        return frames;
    }

    Engine engine;
    Engine::Scope use{engine};
    std::vector<float> values;
    std::vector<std::string> log;
};

// --- Host -----------------------------------------------------------------------------------------------------

TEST_F(CoroutineUtilsTest, HostIsMadeOnFirstUseHiddenAndKeptAcrossSceneLoads) {
    CoroutineHandler& host = CoroutineUtils::CoroutineHandler();
    const SceneObject& object = host.GetSceneObject();
    EXPECT_EQ(object.Name(), "Coroutine Handler");
    EXPECT_TRUE(object.hideInHierarchy);
    EXPECT_TRUE(object.keepAcrossLoads);
    EXPECT_EQ(&CoroutineUtils::CoroutineHandler(), &host);

    bool ran = false;
    // The delay is still pending when the scene is unloaded, so it can only fire if both the host
    // and its routines survive.
    CoroutineUtils::Start(CoroutineUtils::Delay(0.1f, [&ran] { ran = true; }));
    engine.UnloadScene();
    EXPECT_EQ(&CoroutineUtils::CoroutineHandler(), &host);
    engine.RunFrame(0.1f);
    EXPECT_TRUE(ran) << "the host's routines survive a scene unload";
}

TEST_F(CoroutineUtilsTest, HostIsFoundInTheSceneAndRemadeAfterItsDestruction) {
    // Registration has to come before the component is added by its name below; the host lookup
    // must then adopt this component instead of making a second object.
    RegisterRoutinesTypes();
    SceneObject& placed = engine.GetScene().CreateObject("placed");
    auto* existing = static_cast<CoroutineHandler*>(placed.AddComponent("CoroutineHandler"));
    ASSERT_NE(existing, nullptr);
    EXPECT_EQ(&CoroutineUtils::CoroutineHandler(), existing);

    // The id is copied now because the component is gone by the time of the comparison, and a new
    // object could be given the same address.
    const auto existingId = existing->GetInstanceID();
    bool ran = false;
    CoroutineUtils::Start(CoroutineUtils::Delay(0.1f, [&ran] { ran = true; }));
    engine.DestroyImmediate(placed);
    CoroutineHandler& remade = CoroutineUtils::CoroutineHandler();
    EXPECT_NE(remade.GetInstanceID(), existingId);
    EXPECT_EQ(remade.GetSceneObject().Name(), "Coroutine Handler");
    // A frame of 0.2 is longer than the 0.1 delay, so the action would have run here had its
    // routine moved to the new host.
    engine.RunFrame(0.2f);
    EXPECT_FALSE(ran) << "routines of a destroyed host are gone";
}

// --- Start and stop -------------------------------------------------------------------------------------------

TEST_F(CoroutineUtilsTest, DelayOfZeroRunsInsideStartAndALongerOneAtTheFirstFrameItHasPassed) {
    bool now = false;
    const Routine handle = CoroutineUtils::Start(CoroutineUtils::Delay(0, [&now] { now = true; }));
    EXPECT_TRUE(now);
    EXPECT_FALSE(handle);

    bool later = false;
    // Five frames of 0.1 cover the 0.5, so the action runs in the fifth and not one frame later.
    // The time is compared with a tolerance because 0.1 has no exact binary form.
    CoroutineUtils::Start(CoroutineUtils::Delay(0.5f, [&later] { later = true; }));
    EXPECT_EQ(RunUntil(later, 0.1f), 5);
    EXPECT_NEAR(engine.time, 0.5, 1e-6);
}

TEST_F(CoroutineUtilsTest, StoppingADelayBeforeItFiresMeansItsActionNeverRuns) {
    bool ran = false;
    const Routine handle = CoroutineUtils::Start(CoroutineUtils::Delay(0.3f, [&ran] { ran = true; }));
    engine.RunFrame(0.1f);
    CoroutineUtils::Stop(handle);
    // One second in all, well past the 0.3 the delay asked for. The handle below is const and
    // still turns false, so it reports the routine's live state.
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(0.1f);
    }
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle);
}

TEST_F(CoroutineUtilsTest, StoppingANullHandleDoesNothing) {
    bool ran = false;
    // This pending delay is the witness: stopping a null handle must not reach any routine other
    // than the one named.
    CoroutineUtils::Start(CoroutineUtils::Delay(0.1f, [&ran] { ran = true; }));
    CoroutineUtils::Stop(nullptr);
    CoroutineUtils::StopCoroutine(Routine());
    engine.RunFrame(0.1f);
    EXPECT_TRUE(ran);
}

TEST_F(CoroutineUtilsTest, StartWithAnAfterActionRunsItTheStepAfterTheFirstRoutineEnds) {
    // The returned handle belongs to the second routine, which waits for the first and then runs
    // the action. It therefore stays true after "first 1" and turns false once "after" is logged,
    // in the same frame as "first 2".
    const Routine second = CoroutineUtils::Start(
        [](std::vector<std::string>* l) -> RoutineBody {
            l->push_back("first 1");
            co_yield nullptr;
            l->push_back("first 2");
        }(&log),
        [this] { log.push_back("after"); });
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    EXPECT_TRUE(second);
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "after"}));
    EXPECT_FALSE(second);
}

TEST_F(CoroutineUtilsTest, StopCoroutineIfRunningStopsOnTheGivenBehaviourAndClearsTheReference) {
    Owner* owner = engine.GetScene().CreateObject("owner").AddComponent<Owner>();
    int ticks = 0;
    // The ticker never ends by itself, so a handle to it can only turn false through a stop. Its
    // counter is a parameter, kept in the coroutine frame.
    auto ticker = [](int* t) -> RoutineBody {
        for (;;) {
            ++*t;
            co_yield nullptr;
        }
    };
    Routine owned = owner->StartCoroutine(ticker(&ticks));
    // The overload that takes a pointer also clears the caller's variable; the one that takes the
    // handle by value, used below, can only end the routine, after which the caller's handle reads
    // false as well.
    CoroutineUtils::StopCoroutineIfRunning(*owner, &owned);
    EXPECT_FALSE(owned);

    // A routine of the global host is not the owner's to stop.
    Routine hosted = CoroutineUtils::Start(ticker(&ticks));
    CoroutineUtils::StopCoroutineIfRunning(*owner, hosted);
    EXPECT_TRUE(hosted);
    CoroutineUtils::StopCoroutineIfRunning(CoroutineUtils::CoroutineHandler(), hosted);
    EXPECT_FALSE(hosted);

    Routine none;
    CoroutineUtils::StopCoroutineIfRunning(*owner, &none);
    CoroutineUtils::StopCoroutineIfRunning(*owner, Routine());
    EXPECT_FALSE(none);
    // The count is 2 by now, one tick inside each start. A frame that leaves it unchanged shows
    // that both tickers were really stopped and not merely forgotten by their handles.
    const int before = ticks;
    engine.RunFrame(0.1f);
    EXPECT_EQ(ticks, before);
}

// --- Waiting, then acting -------------------------------------------------------------------------------------

TEST_F(CoroutineUtilsTest, DelayWithoutActionWaitsEvenForZeroSeconds) {
    // Without an action the delay yields at least once, even for zero or negative seconds, so the
    // handle is still true after Start. The form with an action differs: at zero seconds it
    // finishes inside Start.
    for (const float time : {0.0f, -1.0f, 0.25f}) {
        const Routine handle = CoroutineUtils::Start(CoroutineUtils::Delay(time));
        EXPECT_TRUE(handle) << time;
        engine.RunFrame(0.25f);
        EXPECT_FALSE(handle) << time;
    }
}

TEST_F(CoroutineUtilsTest, ScaledDelayFollowsItsMultiplierAndCanBeStoppedByItsTest) {
    Reference<float> multiplier(1.0f);
    bool done = false;
    // The delay adds frame delta times multiplier at each step. The step inside Start adds 0, as
    // no frame has run yet, and the next two add 0.25 each.
    CoroutineUtils::Start(CoroutineUtils::Delay(
        1.0f, multiplier, [&done] { done = true; }, nullptr));
    engine.RunFrame(0.25f);
    engine.RunFrame(0.25f); // 0.5 counted
    // Copies of a Reference share one value, so this write reaches the copy held by the suspended
    // routine.
    multiplier.SetValue(0);
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(0.25f);
    }
    EXPECT_FALSE(done) << "a multiplier of 0 holds the delay";
    // One frame at double speed adds 0.5 to the 0.5 already counted and reaches 1.0. The routine
    // yields once more before it sees that the time is up, hence the extra frame.
    multiplier.SetValue(2);
    engine.RunFrame(0.25f); // 1.0 reached: the action runs one frame later
    EXPECT_FALSE(done);
    engine.RunFrame(0.25f);
    EXPECT_TRUE(done);

    std::vector<float> seen;
    bool stopped = false;
    // Ten seconds are far beyond the two steps taken here, so only the test can end this delay.
    CoroutineUtils::Start(CoroutineUtils::Delay(
        10.0f, Reference<float>(1.0f), [&stopped] { stopped = true; },
        [&seen](float t) {
            seen.push_back(t);
            return t >= 0.5f;
        }));
    // Outside a frame the frame delta is the last frame's: the first step already counts 0.25.
    EXPECT_EQ(seen, (std::vector<float>{0.25f}));
    engine.RunFrame(0.25f);
    EXPECT_TRUE(stopped) << "the action runs in the step in which the test answers true";
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));

    bool immediate = false;
    // With no time to count, the loop is not entered and the empty test is not called.
    CoroutineUtils::Start(CoroutineUtils::Delay(0, Reference<float>(1.0f), [&immediate] { immediate = true; }, {}));
    EXPECT_TRUE(immediate);
}

TEST_F(CoroutineUtilsTest, DelayAndExecuteAfterReportTheirInstruction) {
    bool afterSeconds = false;
    CoroutineUtils::Start(CoroutineUtils::Delay(WaitForSeconds(0.2f), [&afterSeconds] { afterSeconds = true; }));
    const Routine plain = CoroutineUtils::Start(CoroutineUtils::ExecuteAfter(WaitForFixedUpdate()));
    bool afterFixed = false;
    CoroutineUtils::Start(CoroutineUtils::ExecuteAfter([&afterFixed] { afterFixed = true; }, WaitForFixedUpdate()));
    // Two frames of 0.01 are needed before the first fixed step falls due, so waits for a fixed
    // update hold through this frame and end in the next.
    engine.RunFrame(0.01f); // no fixed step yet
    EXPECT_FALSE(afterFixed);
    EXPECT_TRUE(plain);
    engine.RunFrame(0.01f);
    EXPECT_TRUE(afterFixed);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(afterSeconds);
    engine.RunFrame(0.2f);
    EXPECT_TRUE(afterSeconds);

    bool open = false;
    bool afterCustom = false;
    // WaitWhile waits as long as its test answers true, so the test is the negation of the flag
    // that opens it.
    auto wait = std::make_shared<WaitWhile>([&open] { return !open; });
    CoroutineUtils::Start(CoroutineUtils::ExecuteAfter([&afterCustom] { afterCustom = true; }, wait));
    engine.RunFrame(0.1f);
    EXPECT_FALSE(afterCustom);
    open = true;
    engine.RunFrame(0.1f);
    EXPECT_TRUE(afterCustom);
}

TEST_F(CoroutineUtilsTest, WaitForFramesRunsAtOnceForZeroAndAfterTheFramesOtherwise) {
    int runs = 0;
    CoroutineUtils::Start(CoroutineUtils::WaitForFrames([&runs] { ++runs; }, 0));
    EXPECT_EQ(runs, 1);
    engine.RunFrame(0.1f);
    EXPECT_EQ(runs, 1);

    bool later = false;
    // The frame in which the routine is started does not count: three full frames have to run
    // after Start.
    CoroutineUtils::Start(CoroutineUtils::WaitForFrames([&later] { later = true; }, 3));
    EXPECT_EQ(RunUntil(later, 0.1f), 3);
    // An empty action is skipped.
    EXPECT_FALSE(CoroutineUtils::Start(CoroutineUtils::WaitForFrames(nullptr, -2)));
}

TEST_F(CoroutineUtilsTest, CallbackRunsAtOnceWhenTheWaitIsAlreadyOverElseTheFrameItEnds) {
    bool ran = false;
    // A test that answers false means the wait is over before it begins, so Callback runs the
    // action inside the call and needs no frame.
    CoroutineUtils::Callback(std::make_shared<WaitWhile>([] { return false; }), [&ran] { ran = true; });
    EXPECT_TRUE(ran);

    bool open = false;
    bool later = false;
    CoroutineUtils::Callback(std::make_shared<WaitWhile>([&open] { return !open; }), [&later] { later = true; });
    engine.RunFrame(0.1f);
    engine.RunFrame(0.1f);
    EXPECT_FALSE(later);
    open = true;
    engine.RunFrame(0.1f);
    EXPECT_TRUE(later);
}

// --- Value tweens ---------------------------------------------------------------------------------------------

TEST_F(CoroutineUtilsTest, LerpFloat01OnAQuarterFixedStepGivesFourExactQuarters) {
    CoroutineUtils::useFixedUpdate = true;
    // A step of 0.25 is a power of two, so the float sum has no rounding error and the values can
    // be compared for equality.
    engine.SetClock(ClockDef{.fixedDeltaTime = 0.25f});
    bool ended = false;
    std::size_t callsWhenEnded = 0;
    CoroutineUtils::Start(CoroutineUtils::LerpFloat01([this](float p) { values.push_back(p); }, 1.0f,
                                                      [&] {
                                                          ended = true;
                                                          // Recording the number of calls at this moment shows
                                                          // the end action did not wait for another step after
                                                          // the last value.
                                                          callsWhenEnded = values.size();
                                                      }));
    RunUntil(ended, 0.25f);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(callsWhenEnded, 4u) << "the end action runs in the step of the last call";
}

TEST_F(CoroutineUtilsTest, LerpFloat01AccumulatingASinglePrecisionStepEndsWithAnExactOne) {
    // Fifty steps of 0.02 summed in single precision stop just short of 1, so a 51st step is
    // taken. Its value is cut to exactly 1, which lets callers rely on the final call.
    CoroutineUtils::useFixedUpdate = true;
    bool ended = false;
    CoroutineUtils::Start(
        CoroutineUtils::LerpFloat01([this](float p) { values.push_back(p); }, 1.0f, [&ended] { ended = true; }));
    RunUntil(ended, 0.02f);
    ASSERT_EQ(values.size(), 51u);
    EXPECT_LT(values[49], 1.0f);
    EXPECT_GT(values[49], 0.999f);
    EXPECT_EQ(values[50], 1.0f);
    EXPECT_GT(values.front(), 0.0f);
}

TEST_F(CoroutineUtilsTest, LerpFloat01WithoutTimeNeverCallsTheActionAndEndsAfterTheZeroWait) {
    bool ended = false;
    CoroutineUtils::Start(
        CoroutineUtils::LerpFloat01([this](float p) { values.push_back(p); }, 0.0f, [&ended] { ended = true; }));
    EXPECT_FALSE(ended);
    engine.RunFrame(0.1f);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(values.empty());
}

TEST_F(CoroutineUtilsTest, LerpFloat01StartsFromItsStartPercentAfterItsWait) {
    // The tween lasts 2 seconds and starts at half, so it begins with 1.0 second counted. After
    // the half second wait, the first step adds 0.25 and gives 1.25 / 2 = 0.625.
    CoroutineUtils::Start(CoroutineUtils::LerpFloat01([this](float p) { values.push_back(p); }, 2.0f, 0.5f, 0.5f));
    engine.RunFrame(0.25f);
    EXPECT_TRUE(values.empty()) << "still waiting";
    engine.RunFrame(0.25f); // the wait is over: the start test
    EXPECT_TRUE(values.empty()) << "the start value itself is not given";
    engine.RunFrame(0.25f);
    EXPECT_EQ(values, (std::vector<float>{(1.0f + 0.25f) / 2.0f}));
}

TEST_F(CoroutineUtilsTest, LerpFloat01ReadsTheFixedStepSwitchAtEveryStep) {
    engine.SetClock(ClockDef{.fixedDeltaTime = 0.125f});
    // With a duration of 1 the values equal the seconds counted, so each difference below is the
    // size of one step.
    CoroutineUtils::Start(CoroutineUtils::LerpFloat01([this](float p) { values.push_back(p); }, 1.0f));
    engine.RunFrame(0.25f); // past the zero wait
    engine.RunFrame(0.25f);
    EXPECT_EQ(values, (std::vector<float>{0.25f}));
    // The step size is read after the routine resumes. The next frame therefore adds 0.125 and not
    // its own 0.25, although the wait before it was an ordinary frame wait.
    CoroutineUtils::useFixedUpdate = true;
    engine.RunFrame(0.25f); // resumed by the frame, it already adds a fixed step, then waits for fixed steps
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.375f}));
    engine.RunFrame(0.25f); // two fixed steps
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.375f, 0.5f, 0.625f}));
}

TEST_F(CoroutineUtilsTest, UnscaledLerpFloat01StepsOnRealTimeFromTheFirstFrame) {
    // With the time scale at 0 the scaled delta is 0, so only a tween on real time can advance. It
    // finishes in four frames because, unlike LerpFloat01, it spends no frame on an initial wait.
    engine.timeScale = 0;
    bool ended = false;
    CoroutineUtils::Start(CoroutineUtils::UnscaledLerpFloat01([this](float p) { values.push_back(p); }, 1.0f,
                                                              [&ended] { ended = true; }));
    EXPECT_EQ(RunUntil(ended, 0.25f), 4);
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    values.clear();
    CoroutineUtils::Start(CoroutineUtils::UnscaledLerpFloat01([this](float p) { values.push_back(p); }, 1.0f, 0.5f));
    engine.RunFrame(0.25f);
    EXPECT_EQ(values, (std::vector<float>{0.75f}));
}

TEST_F(CoroutineUtilsTest, LerpFloatWithoutTimeGivesTheEndValueOnceAndNoCallback) {
    bool called = false;
    // A zero duration skips the tween and its callback and leaves just the end value, so follow-up
    // work must not depend on the callback when the time can be zero.
    CoroutineUtils::Start(CoroutineUtils::LerpFloat(
        0, 10, 0, [this](float v) { values.push_back(v); }, [&called] { called = true; }));
    engine.RunFrame(0.1f);
    EXPECT_EQ(values, (std::vector<float>{10}));
    EXPECT_FALSE(called);
}

TEST_F(CoroutineUtilsTest, LerpFloatClampsItsCurveAndCallsBackAFrameAfterTheLastValue) {
    engine.RunFrame(0.5f); // so the first step, inside the start call, sees a frame delta
    bool called = false;
    // The curve reaches 1 at half time and 2 at the end. The start call counts 0.5 and gives 10;
    // the next frame's 2 is clamped to 1, where it would otherwise give 20.
    const AnimationCurve overshoot = AnimationCurve::Linear(0, 0, 1, 2);
    CoroutineUtils::Start(CoroutineUtils::LerpFloat(
        0, 10, 1, overshoot, [this](float v) { values.push_back(v); }, [&called] { called = true; }));
    EXPECT_EQ(values, (std::vector<float>{10}));
    engine.RunFrame(0.5f);
    EXPECT_EQ(values, (std::vector<float>{10, 10}));
    EXPECT_FALSE(called);
    engine.RunFrame(0.5f);
    EXPECT_TRUE(called);
}

TEST_F(CoroutineUtilsTest, LerpFloatOfACellMovesItsValueAndTimeZeroLeavesIt) {
    Reference<float> cell(2.0f);
    // From 2 to 6 in one second: half a second gives 2 + 4 * 0.5 = 4. The last three frames pass
    // the end, and the cell must hold exactly 6.
    CoroutineUtils::Start(CoroutineUtils::LerpFloat(cell, 6.0f, 1.0f));
    EXPECT_EQ(cell.Value(), 2.0f) << "no frame delta before the first frame";
    for (int i = 0; i < 2; ++i) {
        engine.RunFrame(0.25f);
    }
    EXPECT_FLOAT_EQ(cell.Value(), 4.0f);
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(0.25f);
    }
    EXPECT_EQ(cell.Value(), 6.0f);

    Reference<float> untouched(1.0f);
    // With no time the routine ends inside Start and does not write the cell, whereas the form
    // with a value callback gives the end value once.
    EXPECT_FALSE(CoroutineUtils::Start(CoroutineUtils::LerpFloat(untouched, 5.0f, 0.0f)));
    EXPECT_EQ(untouched.Value(), 1.0f);
}

// --- Repeating ------------------------------------------------------------------------------------------------

TEST_F(CoroutineUtilsTest, LoopsWithoutStopTestRunFromTheStartUntilStopped) {
    int everyFrame = 0;
    int everyHalf = 0;
    int everyCell = 0;
    Reference<float> interval(0.5f);
    const Routine a = CoroutineUtils::Start(CoroutineUtils::LoopExecute([&everyFrame] { ++everyFrame; }, nullptr));
    CoroutineUtils::Start(CoroutineUtils::LoopExecute([&everyHalf] { ++everyHalf; }, 0.5f));
    // Passes come at the start, frame 2 and frame 4. The change made after frame 2 is read by the
    // pass of frame 4, so frames 5 to 10 add six more: 3 + 6 = 9.
    CoroutineUtils::Start(CoroutineUtils::LoopExecute([&everyCell] { ++everyCell; }, interval));
    EXPECT_EQ(everyFrame, 1);
    EXPECT_EQ(everyHalf, 1);
    EXPECT_EQ(everyCell, 1);
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(0.25f);
        if (i == 1) {
            interval.SetValue(0.25f); // read at the next pass
        }
    }
    EXPECT_EQ(everyFrame, 11);
    EXPECT_EQ(everyHalf, 6);
    EXPECT_EQ(everyCell, 9) << "passes at 0.5 each until the change, then every frame";
    CoroutineUtils::Stop(a);
    engine.RunFrame(0.25f);
    EXPECT_EQ(everyFrame, 11);
}

TEST_F(CoroutineUtilsTest, LoopsWithStopTestTestBeforeActingFromTheFirstPass) {
    struct Case {
        int stopAfter;
        int expectedActions;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}}) {
        int tests = 0;
        int actions = 0;
        int ends = 0;
        // A limit of 0 makes the first test true, so nothing is acted on; a limit of 3 lets three
        // tests fail and the fourth end the loop. The captured counters are local to this
        // iteration, and ten frames let the routine finish before they go.
        auto stop = [&] { return tests++ >= c.stopAfter; };
        CoroutineUtils::Start(
            CoroutineUtils::LoopExecute([&actions] { ++actions; }, WaitForSeconds(0.1f), stop, [&ends] { ++ends; }));
        for (int i = 0; i < 10; ++i) {
            engine.RunFrame(0.1f);
        }
        EXPECT_EQ(actions, c.expectedActions);
        EXPECT_EQ(ends, 1);
    }

    int passes = 0;
    bool ended = false;
    // The test runs inside Start, after 0.2 and after 0.4 seconds; its third call sees 3 > 2 and
    // ends the loop.
    CoroutineUtils::Start(CoroutineUtils::LoopExecute(
        WaitForSeconds(0.2f), [&passes] { return ++passes > 2; }, [&ended] { ended = true; }));
    engine.RunFrame(0.2f);
    EXPECT_FALSE(ended);
    engine.RunFrame(0.2f);
    EXPECT_TRUE(ended);

    int frames = 0;
    bool over = false;
    // The first test happens inside Start with 0, so the value 3 is reached in the third frame,
    // not the fourth.
    CoroutineUtils::Start(CoroutineUtils::LoopExecute([&frames] { return frames++ == 3; }, [&over] { over = true; }));
    EXPECT_EQ(RunUntil(over, 0.1f), 3);
    EXPECT_FALSE(CoroutineUtils::Start(CoroutineUtils::LoopExecute([] { return true; }, CoroutineUtils::Action())));
}

} // namespace
} // namespace powder
