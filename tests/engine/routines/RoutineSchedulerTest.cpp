/*
 * Coroutines are started on a host component, the engine is stepped by hand with RunFrame, and a
 * log or counter shows in which frame, and in which order, each body went on. A first step runs
 * inside StartCoroutine, so many tests check state before any frame and again after one. Bodies
 * written as temporary lambdas take pointers or handles as parameters: parameters are copied into
 * the coroutine frame, while captures would die with the lambda. Later tests cover stopping, by
 * handle, by host and from within a body, including a host that dies during the step.
 */
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

class Host : public Behaviour {};

class RoutineSchedulerTest : public ::testing::Test {
protected:
    Engine engine;
    // Members are initialised in declaration order, so the engine must stay above the host that is
    // created in its scene.
    Host* host = engine.GetScene().CreateObject("host").AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineSchedulerTest, FirstStepRunsInsideStartAndNoWaitMeansNextFrame) {
    // This body may capture because the lambda is a named local that outlives both steps; a
    // coroutine reaches its captures through the lambda object, not through its own frame.
    auto body = [this]() -> RoutineBody {
        log.push_back("a");
        co_yield nullptr;
        log.push_back("b");
    };
    Routine r = host->StartCoroutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(r.IsRunning());
    engine.RunFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineSchedulerTest, NextFrameWaitStartedDuringUpdateResumesInTheFollowingFrame) {
    struct Starter : Behaviour {
        int* steps = nullptr;
        bool started = false;
        void Update() override {
            if (!started) {
                started = true;
                // The lambda is gone once this statement ends, so the pointer goes in as a
                // parameter, which the coroutine frame keeps for the second increment.
                StartCoroutine([](int* s) -> RoutineBody {
                    ++*s;
                    co_yield nullptr;
                    ++*s;
                }(steps));
            }
        }
    };
    int steps = 0;
    engine.GetScene().CreateObject("s").AddComponent<Starter>()->steps = &steps;
    // The routine starts during this frame's Update and counts 1 at once. A wait that could end in
    // the frame that began it would already give 2 here.
    engine.RunFrame(0.01f);
    EXPECT_EQ(steps, 1);
    engine.RunFrame(0.01f);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineSchedulerTest, SecondsWaitResumesAtFirstFrameWithEnoughGameTime) {
    struct Case {
        float seconds;
        float dt;
        int framesUntilResumed;
    };
    // With frames of 0.2 a wait of 0.5 sees 0.2, 0.4 and 0.6, so it ends in the third frame. Zero,
    // negative and shorter-than-a-frame waits all still cost one frame.
    for (const Case c :
         {Case{0.5f, 0.1f, 5}, Case{0.5f, 0.2f, 3}, Case{0.0f, 0.1f, 1}, Case{-1.0f, 0.1f, 1}, Case{0.05f, 0.1f, 1}}) {
        bool resumed = false;
        host->StartCoroutine([](float s, bool* r) -> RoutineBody {
            co_yield WaitForSeconds(s);
            *r = true;
        }(c.seconds, &resumed));
        int frames = 0;
        // The bound keeps a wait that never ends from hanging the test; the count of 100 then
        // fails the check below.
        while (!resumed && frames < 100) {
            engine.RunFrame(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilResumed) << "wait " << c.seconds << " with frames of " << c.dt;
    }
}

TEST_F(RoutineSchedulerTest, FixedStepWaitResumesAtTheNextFixedStepAfterPhysics) {
    struct Physics : EngineSystem {
        std::vector<std::string>* log;
        void FixedStep(float) override { log->push_back("physics"); }
    } physics;
    physics.log = &log;
    engine.AddSystem(physics);
    host->StartCoroutine([](std::vector<std::string>* l) -> RoutineBody {
        // Two fixed steps run in this test, so the third wait is still pending when it ends.
        for (int i = 0; i < 3; ++i) {
            co_yield WaitForFixedUpdate();
            l->push_back("resumed " + std::to_string(Time::Now()));
        }
    }(&log));
    engine.RunFrame(0.01f); // no fixed step yet
    EXPECT_TRUE(log.empty());
    // Game time goes from 0.01 to 0.04, which holds two steps. Each resume comes between its own
    // step's physics and the next step, and reads that step's time rather than the frame's 0.04.
    engine.RunFrame(0.03f); // steps at 0.02 and 0.04
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "resumed 0.020000", "physics", "resumed 0.040000"}));
}

TEST_F(RoutineSchedulerTest, WaitOnRoutineResumesAsSoonAsItEnds) {
    Routine inner = host->StartCoroutine([](std::vector<std::string>* l) -> RoutineBody {
        co_yield WaitForSeconds(0.1f);
        l->push_back("inner done");
    }(&log));
    host->StartCoroutine([](std::vector<std::string>* l, Routine awaited) -> RoutineBody {
        co_yield awaited;
        l->push_back("outer resumed");
    }(&log, inner));
    engine.RunFrame(0.05f);
    EXPECT_TRUE(log.empty());
    // Game time reaches 0.1 and ends the inner wait; the outer body goes on in this same frame,
    // not one later.
    engine.RunFrame(0.05f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner done", "outer resumed"}));
}

TEST_F(RoutineSchedulerTest, WaitOnEndedRoutineResumesNextFrame) {
    // With nothing to wait for, the body finishes inside StartCoroutine and the handle is already
    // ended when it is returned.
    Routine ended = host->StartCoroutine([]() -> RoutineBody { co_return; }());
    EXPECT_FALSE(ended.IsRunning());
    bool resumed = false;
    host->StartCoroutine([](bool* r, Routine awaited) -> RoutineBody {
        co_yield awaited;
        *r = true;
    }(&resumed, ended));
    // Waiting on an ended routine still suspends: the outer body does not run straight through its
    // first step.
    EXPECT_FALSE(resumed);
    engine.RunFrame(0.01f);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineSchedulerTest, NestedBodyRunsAtOnceAndOuterResumesWhenItEnds) {
    auto nested = [](std::vector<std::string>* l) -> RoutineBody {
        l->push_back("nested 1");
        co_yield nullptr;
        l->push_back("nested 2");
    };
    host->StartCoroutine([](std::vector<std::string>* l, auto makeNested) -> RoutineBody {
        l->push_back("outer 1");
        // Yielding a body runs its first step on the spot, so "nested 1" is logged before
        // StartCoroutine returns. The nested end then resumes this body within the same frame.
        co_yield makeNested(l);
        l->push_back("outer 2");
    }(&log, nested));
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "nested 1"}));
    engine.RunFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "nested 1", "nested 2", "outer 2"}));
}

TEST_F(RoutineSchedulerTest, CustomWaitIsPolledOncePerFrameFromTheNextFrame) {
    struct Counting : CustomWait {
        int polls = 0;
        int until = 0;
        // Counting comes before comparing: with until at 3, polls 1 and 2 keep waiting and poll 3
        // gives 3 < 3, which ends the wait.
        bool KeepWaiting() override { return ++polls < until; }
    };
    auto wait = std::make_shared<Counting>();
    wait->until = 3;
    bool resumed = false;
    host->StartCoroutine([](std::shared_ptr<Counting> w, bool* r) -> RoutineBody {
        co_yield WaitInstruction(w);
        *r = true;
    }(wait, &resumed));
    // Starting the wait does not poll it; the first poll belongs to the next frame.
    EXPECT_EQ(wait->polls, 0);
    engine.RunFrame(0.01f);
    engine.RunFrame(0.01f);
    EXPECT_EQ(wait->polls, 2);
    EXPECT_FALSE(resumed);
    engine.RunFrame(0.01f);
    EXPECT_EQ(wait->polls, 3);
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineSchedulerTest, StoppedRoutineNeverResumes) {
    int steps = 0;
    Routine r = host->StartCoroutine([](int* s) -> RoutineBody {
        for (;;) {
            ++*s;
            co_yield nullptr;
        }
    }(&steps));
    // One step ran at the start and one runs here, so the count must stay at 2 after the stop.
    engine.RunFrame(0.01f);
    host->StopCoroutine(r);
    EXPECT_FALSE(r.IsRunning());
    engine.RunFrame(0.01f);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineSchedulerTest, RoutineStoppingItselfRunsNoFurtherStep) {
    int steps = 0;
    Routine self;
    self = host->StartCoroutine([](int* s, Routine* me, Host* h) -> RoutineBody {
        // This wait is needed: during the first step StartCoroutine has not returned yet, so the
        // handle that the pointer leads to is still unassigned.
        co_yield nullptr;
        ++*s;
        // The stop does not cut the current step short. The body runs on to its next yield and is
        // not resumed from there.
        h->StopCoroutine(*me);
        co_yield nullptr;
        ++*s;
    }(&steps, &self, host));
    engine.RunFrame(0.01f);
    engine.RunFrame(0.01f);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineSchedulerTest, StopAllAndHostDeactivationOrDestructionStopRoutines) {
    auto forever = [](int* s) -> RoutineBody {
        for (;;) {
            // Yielding before counting means that a routine stopped before its first resume leaves
            // its counter at zero.
            co_yield nullptr;
            ++*s;
        }
    };
    int a = 0;
    int b = 0;
    host->StartCoroutine(forever(&a));
    host->StartCoroutine(forever(&b));
    host->StopAllCoroutines();
    engine.RunFrame(0.01f);
    EXPECT_EQ(a + b, 0);

    Routine r1 = host->StartCoroutine(forever(&a));
    // Deactivation stops the routine within the call, without waiting for a frame.
    host->GetSceneObject().SetActive(false);
    EXPECT_FALSE(r1.IsRunning());
    host->GetSceneObject().SetActive(true);

    Routine r2 = host->StartCoroutine(forever(&b));
    // Destroy only asks for the removal: the routine is resumed once more in the coming frame,
    // which makes b 1, and is stopped by that frame's end.
    engine.Destroy(host->GetSceneObject());
    engine.RunFrame(0.01f);
    EXPECT_EQ(b, 1) << "the frame the destruction was asked for still runs";
    EXPECT_FALSE(r2.IsRunning());
    EXPECT_EQ(engine.Scheduler().RunningCount(), 0u);
}

TEST_F(RoutineSchedulerTest, ARoutineDestroyingItsHostAtOnceInItsFirstStepEndsCleanly) {
    // Outside a frame the host's memory goes inside the destroy call, while the routine is still in its step.
    struct Events {
        int before = 0;
        int after = 0;
    } events;
    // The raw host pointer dangles after the destruction, so the test asks this handle, which
    // turns false when its object goes.
    const Ref<Host> handle(host);
    const Routine r = host->StartCoroutine([](Engine* e, Host* h, Events* seen) -> RoutineBody {
        ++seen->before;
        // This runs inside StartCoroutine, so the host is gone before the call on it returns. The
        // handle it returns must still be usable and report an ended routine.
        e->DestroyImmediate(h->GetSceneObject());
        co_yield nullptr;
        ++seen->after;
    }(&engine, host, &events));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(engine.Scheduler().RunningCount(), 0u);
    // The freed slot serves the next routine as usual.
    Host* next = engine.GetScene().CreateObject("next").AddComponent<Host>();
    const Routine again = next->StartCoroutine([]() -> RoutineBody { co_yield nullptr; }());
    EXPECT_TRUE(again.IsRunning());
    engine.RunFrame(0.01f);
    EXPECT_EQ(events.before, 1);
    EXPECT_EQ(events.after, 0) << "a stopped routine runs no more of its body";
    EXPECT_FALSE(again.IsRunning());
}

TEST_F(RoutineSchedulerTest, StopAllLeavesAloneWhatTheFreedBodiesStartElsewhere) {
    Host* other = engine.GetScene().CreateObject("other").AddComponent<Host>();
    auto idle = []() -> RoutineBody {
        for (;;) {
            co_yield nullptr;
        }
    };
    /// Runs its action when the body holding it is freed.
    struct Guard {
        // The destructor calls this unconditionally, and calling an empty function throws, so it
        // must be set before the guard is released.
        std::function<void()> onFree;
        ~Guard() { onFree(); }
    };
    auto holding = [](std::shared_ptr<Guard>) -> RoutineBody {
        for (;;) {
            co_yield nullptr;
        }
    };
    // Walked newest first: freeing the first body stops the two after it and starts one on another host,
    // which takes a freed slot.
    Routine c = host->StartCoroutine(idle());
    Routine b = host->StartCoroutine(idle());
    // Declared before the action that assigns it, since the action captures the local by
    // reference.
    Routine d;
    auto guard = std::make_shared<Guard>();
    guard->onFree = [&] {
        host->StopCoroutine(b);
        host->StopCoroutine(c);
        d = other->StartCoroutine(idle());
    };
    // Moving the pointer in leaves the body with the last reference, so freeing the body runs the
    // action in the middle of StopAllCoroutines. A copy kept here would delay it to the end of the
    // test.
    host->StartCoroutine(holding(std::move(guard)));
    host->StopAllCoroutines();
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_TRUE(d.IsRunning()) << "another host's routine is not stopped";
}

TEST_F(RoutineSchedulerTest, StoppingAnotherHostsRoutineThroughABehaviourDoesNothing) {
    Host* other = engine.GetScene().CreateObject("other").AddComponent<Host>();
    Routine r = other->StartCoroutine([]() -> RoutineBody {
        for (;;) {
            co_yield nullptr;
        }
    }());
    // A behaviour stops only routines started on itself; a foreign handle is ignored, and the same
    // handle works through its own host.
    host->StopCoroutine(r);
    EXPECT_TRUE(r.IsRunning());
    other->StopCoroutine(r);
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(RoutineSchedulerTest, EndOfFrameWaitResumesAfterLateUpdate) {
    struct Late : Behaviour {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    engine.GetScene().CreateObject("l").AddComponent<Late>()->log = &log;
    engine.RunFrame(0.01f);
    // Drops the line from the warm-up frame, so that the log holds just the frame in which the
    // wait ends.
    log.clear();
    host->StartCoroutine([](std::vector<std::string>* l) -> RoutineBody {
        co_yield WaitForEndOfFrame();
        l->push_back("end of frame");
    }(&log));
    engine.RunFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "end of frame"}));
}

TEST_F(RoutineSchedulerTest, AnErrorInABodyEndsThatRoutineWithALogLine) {
    LogCapture capture;
    Routine r = host->StartCoroutine([]() -> RoutineBody {
        // Puts the throw into a resumed step, so the error arises inside RunFrame, which must log
        // it and return normally.
        co_yield nullptr;
        throw std::runtime_error("boom");
    }());
    engine.RunFrame(0.01f);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(capture.Contains("boom"));
}

} // namespace
} // namespace powder
