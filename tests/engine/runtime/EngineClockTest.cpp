#include "engine/core/ClockDef.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"
#include "tests/engine/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace powder {
namespace {

/// Writes down the game time each hook reads, frame by frame.
class TimeReader : public Behaviour {
public:
    // The value -1 cannot be a real reading, since game time starts at 0.
    double lastFixed = -1;
    int fixedSteps = 0;
    std::vector<double> updates;
    void FixedUpdate() override {
        lastFixed = Time::Now();
        ++fixedSteps;
    }
    void Update() override { updates.push_back(Time::Now()); }
};

TEST(Engine, FixedAndFrameTimeStayWithinOneStepThroughAHitch) {
    Engine engine;
    auto* reader = engine.GetScene().CreateObject("reader").AddComponent<TimeReader>();
    const double step = engine.FixedDeltaTime();
    for (float dt : {0.02f, 1.0f, 0.02f}) {
        engine.RunFrame(dt);
        const double frame = reader->updates.back();
        // The small margin allows for rounding where the fixed clock lands exactly on the frame's
        // time.
        EXPECT_LE(reader->lastFixed, frame + 1e-9) << "after a frame of " << dt;
        EXPECT_LT(frame - reader->lastFixed, step) << "after a frame of " << dt;
    }
    // The long frame counts as the maximum frame length, and every step it holds runs.
    EXPECT_NEAR(engine.time, 0.04 + engine.GetClock().maxFrameLength, 1e-6);
    // The default needs at least 17 steps a frame, so its maximum length lies above 16 steps'
    // worth and at most at 17. Adding the two short frames' 0.04 gives 18 whole steps and a rest.
    EXPECT_EQ(reader->fixedSteps, 18);
}

TEST(Engine, ASingleLongFrameLeavesNoLastingGap) {
    Engine engine;
    auto* reader = engine.GetScene().CreateObject("reader").AddComponent<TimeReader>();
    engine.RunFrame(0.25f);
    // 0.25 / 0.02 is 12.5: twelve steps run and half a step is carried over.
    EXPECT_EQ(reader->fixedSteps, 12);
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(0.02f);
        EXPECT_LT(reader->updates.back() - reader->lastFixed, engine.FixedDeltaTime());
    }
    // Total time is 0.35, or 17.5 steps. The five short frames each add one step, and the carried
    // half neither grows nor gets lost.
    EXPECT_EQ(reader->fixedSteps, 17);
}

/// Where a wait is started from.
enum class From { Start, FixedUpdate, Update, Routine, Contact };

/// Starts one wait of `seconds` from the hook it is told to, and notes when it began and when it ended.
class Waiter : public Behaviour {
public:
    // The test sets this and the length after AddComponent and before the next frame, which is
    // when Start reads them.
    From from = From::Start;
    float seconds = 0.5f;
    double began = -1;
    // Negative means not yet; the test's loop runs on until this turns into a real time.
    double ended = -1;
    /// What FixedUpdate last read when the wait ended.
    double fixedAtEnd = -1;
    std::uint64_t endFrame = 0;

    void Start() override {
        if (from == From::Start) {
            Begin();
        } else if (from == From::Routine) {
            StartCoroutine(AfterAFrame());
        }
    }
    void FixedUpdate() override {
        // Noted before Begin, so that a wait begun in this hook has the current step's reading
        // beside it.
        lastFixed = Time::Now();
        if (from == From::FixedUpdate) {
            Begin();
        }
    }
    void Update() override {
        if (from == From::Update) {
            Begin();
        }
    }
    void OnTriggerEnter(Collider&) override {
        if (from == From::Contact) {
            Begin();
        }
    }

private:
    double lastFixed = -1;

    void Begin() {
        // Several hooks call this again and again. Wait sets the begin time in its first step,
        // inside StartCoroutine, so a second call already finds it set and starts nothing.
        if (began < 0) {
            StartCoroutine(Wait());
        }
    }
    RoutineBody Wait() {
        began = Time::Now();
        co_yield WaitForSeconds(seconds);
        ended = Time::Now();
        fixedAtEnd = lastFixed;
        endFrame = Time::FrameCount();
    }
    RoutineBody AfterAFrame() {
        co_yield nullptr;
        // The nested body begins at once, so its begin time is read while a routine is being
        // resumed rather than in a hook.
        co_yield Wait();
    }
};

TEST(Engine, AWaitEndsAtTheFirstFrameItsSecondsHavePassedWhereverItStarted) {
    const std::pair<From, const char*> places[] = {{From::Start, "Start"},
                                                   {From::FixedUpdate, "FixedUpdate"},
                                                   {From::Update, "Update"},
                                                   {From::Routine, "a routine"},
                                                   {From::Contact, "a trigger callback"}};
    for (const auto& [from, name] : places) {
        Engine engine;
        // A trigger volume around a body, so that the first fixed step calls the trigger hook.
        SceneObject& volume = testing::MakeBox(engine, "volume", Vector3::zero(), Vector3::one(), true);
        // The ball sits at the centre of the box and overlaps it from the start, so no movement is
        // needed for the contact.
        testing::MakeSphere(engine, "ball", Vector3::zero(), 0.25f);
        auto* waiter = volume.AddComponent<Waiter>();
        waiter->from = from;
        // Game time of every frame, by frame number.
        std::vector<double> frameTimes{0};
        // The long second frame falls inside the wait, where a mix-up of real, frame and fixed
        // time would show as a wrong length.
        for (float dt : {0.02f, 1.0f}) {
            engine.RunFrame(dt);
            frameTimes.push_back(engine.time);
        }
        // The size bound ends the loop if the wait never does; the assertions below then report
        // it.
        while (waiter->ended < 0 && frameTimes.size() < 200) {
            engine.RunFrame(0.02f);
            frameTimes.push_back(engine.time);
        }
        ASSERT_GE(waiter->began, 0) << name;
        ASSERT_GE(waiter->ended, 0) << name;
        const double waited = waiter->ended - waiter->began;
        EXPECT_GE(waited, waiter->seconds - 1e-6) << name;
        // The last fixed step may trail the frame by less than one step, so this reading may fall
        // short of the full wait by that much.
        EXPECT_GT(waiter->fixedAtEnd - waiter->began, waiter->seconds - engine.FixedDeltaTime())
            << name << ": the fixed clock agrees";
        // Keeps the index below within range: an end frame of 0 would wrap around, as the number
        // is unsigned.
        ASSERT_GE(waiter->endFrame, 2u) << name;
        // One frame earlier the seconds had not yet passed, so the wait took the first frame it
        // could.
        EXPECT_LT(frameTimes[waiter->endFrame - 1] - waiter->began, waiter->seconds) << name << ": a frame late";
    }
}

TEST(Engine, StartAndUpdateOfOneFrameReadTheSameTime) {
    Engine engine;
    engine.RunFrame(0.125f);
    // Both begin in frame 2: one in its Start, the other in its first Update.
    auto* starter = engine.GetScene().CreateObject("starter").AddComponent<Waiter>();
    starter->from = From::Start;
    starter->seconds = 0.25f;
    auto* updater = engine.GetScene().CreateObject("updater").AddComponent<Waiter>();
    updater->from = From::Update;
    updater->seconds = 0.25f;
    for (int i = 0; i < 6; ++i) {
        // Both waits begin at 0.25 in frame 2 and end at 0.5 in frame 4. Multiples of 0.125 are
        // exact in binary, which is why the begin times can be compared without a margin.
        engine.RunFrame(0.125f);
    }
    EXPECT_EQ(starter->began, updater->began);
    // Without this, two waits that never ended would pass as equal at frame 0.
    ASSERT_NE(starter->endFrame, 0u);
    EXPECT_EQ(starter->endFrame, updater->endFrame);
}

/// Waits for the next frame, the next fixed step or the frame's end, as told, forever.
RoutineBody Repeating(WaitInstruction wait, int* steps) {
    for (;;) {
        ++*steps;
        // The same instruction is yielded each time round, so it must be usable for more than one
        // wait.
        co_yield wait;
    }
}

TEST(Engine, TheFrameProfileCountsEveryRoutineStepResumedAndSplitsItsTime) {
    Engine engine;
    auto* host = engine.GetScene().CreateObject("host").AddComponent<TimeReader>();
    int steps = 0;
    host->StartCoroutine(Repeating(nullptr, &steps));
    host->StartCoroutine(Repeating(WaitForFixedUpdate(), &steps));
    host->StartCoroutine(Repeating(WaitForEndOfFrame(), &steps));
    EXPECT_EQ(steps, 3) << "each ran its first step at once";
    struct Case {
        float dt;
        std::uint64_t resumes;
    };
    // One next-frame and one end-of-frame resume per frame, and one fixed-step resume per fixed step.
    for (const Case& c : {Case{0.02f, 3}, Case{0.04f, 4}, Case{0.01f, 2}}) {
        const int before = steps;
        engine.RunFrame(c.dt);
        const Engine::FrameProfile& p = engine.LastFrame();
        // Game time runs 0.02, 0.06, 0.07. The second frame holds two fixed steps, so 1 + 1 + 2 =
        // 4; the third holds none, so 1 + 1 = 2.
        EXPECT_EQ(p.routineResumes, c.resumes) << "a frame of " << c.dt;
        EXPECT_EQ(static_cast<std::uint64_t>(steps - before), c.resumes);
        const double parts = p.startSeconds + p.hookSeconds + p.fixedSystemSeconds + p.systemSeconds +
                             p.routineSeconds + p.destroySeconds;
        for (double part : {p.startSeconds, p.hookSeconds, p.fixedSystemSeconds, p.systemSeconds, p.routineSeconds,
                            p.destroySeconds}) {
            EXPECT_GE(part, 0.0);
        }
        EXPECT_LE(parts, p.totalSeconds + 1e-12) << "the parts are laps of one frame's clock";
    }
    // This total also counts the three first steps made inside StartCoroutine, which no frame's
    // profile includes: 3 + 3 + 4 + 2 = 12.
    EXPECT_EQ(engine.Scheduler().Resumes(), static_cast<std::uint64_t>(steps));
}

TEST(ClockDef, TheStepsCapMustLetFixedTimeCatchUp) {
    struct Case {
        ClockDef def;
        bool usable;
    };
    const Case cases[] = {
        {ClockDef{}, true},
        {ClockDef{.maxFixedStepsPerFrame = 16}, false},
        {ClockDef{.fixedDeltaTime = 0.01f}, false},
        {ClockDef{.fixedDeltaTime = 0.01f, .maxFixedStepsPerFrame = 34}, true},
        // 0.1f is a hair over five times 0.02f: a leftover just under a step plus such a frame holds six.
        {ClockDef{.fixedDeltaTime = 0.02f, .maxFrameLength = 0.1f, .maxFixedStepsPerFrame = 6}, true},
        {ClockDef{.fixedDeltaTime = 0.02f, .maxFrameLength = 0.1f, .maxFixedStepsPerFrame = 5}, false},
        {ClockDef{.fixedDeltaTime = 0.02f, .maxFrameLength = 0.1f, .maxFixedStepsPerFrame = 4}, false},
        // Whole in binary: one step to spare, so the accumulator's rounding at the boundary never decides.
        {ClockDef{.fixedDeltaTime = 0.25f, .maxFrameLength = 1, .maxFixedStepsPerFrame = 5}, true},
        {ClockDef{.fixedDeltaTime = 0.25f, .maxFrameLength = 1, .maxFixedStepsPerFrame = 4}, false},
        {ClockDef{.fixedDeltaTime = 0}, false},
        {ClockDef{.maxFrameLength = -1}, false},
    };
    EXPECT_EQ(ClockDef{}.MinStepsPerFrame(), 17);
    for (const Case& c : cases) {
        EXPECT_EQ(c.def.Problem().empty(), c.usable)
            << c.def.fixedDeltaTime << " " << c.def.maxFrameLength << " " << c.def.maxFixedStepsPerFrame;
    }
}

TEST(Engine, FramesAtTheMaximumKeepFixedTimeWithinOneStepAtTheLeastCapAllowed) {
    struct Case {
        float step;
        float maxFrame;
    };
    // Maximums that are whole numbers of steps in decimal (and so a hair over or under in binary), whole in
    // binary, and neither.
    const Case cases[] = {{0.02f, 0.1f}, {0.02f, 4},     {0.1f, 0.3f},      {0.01f, 0.07f},
                          {0.25f, 1},    {1.0f / 32, 1}, {0.02f, 1.0f / 3}, {1.0f / 60, 0.05f}};
    for (const Case& c : cases) {
        ClockDef def{.fixedDeltaTime = c.step, .maxFrameLength = c.maxFrame};
        def.maxFixedStepsPerFrame = def.MinStepsPerFrame();
        Engine engine;
        ASSERT_TRUE(engine.SetClock(def)) << c.step << " " << c.maxFrame;
        const double step = c.step;
        // A frame a hair under one step leaves the most a frame can leave over without running a step.
        engine.RunFrame(std::nextafter(c.step, 0.0f));
        for (int frame = 0; frame < 100; ++frame) {
            // At the maximum, and hitches that count as it.
            engine.RunFrame(frame % 2 == 0 ? c.maxFrame : 10 * c.maxFrame);
            const double lag = engine.time - engine.fixedTime;
            ASSERT_GE(lag, -1e-10) << c.step << " " << c.maxFrame << " frame " << frame;
            ASSERT_LT(lag, step + 1e-10) << c.step << " " << c.maxFrame << ": after " << frame + 1
                                         << " frames at the maximum fixed time lags by " << lag / step << " steps";
        }
    }
}

TEST(Engine, RefusesAClockThatWouldFallBehind) {
    Engine engine;
    LogCapture capture;
    // Only the step is changed, so the default cap no longer covers the longest frame and the
    // whole definition is turned down.
    EXPECT_FALSE(engine.SetClock(ClockDef{.fixedDeltaTime = 0.01f}));
    EXPECT_TRUE(capture.Contains("maxFixedStepsPerFrame must be at least"));
    EXPECT_EQ(engine.FixedDeltaTime(), 0.02f) << "the clock keeps the set-up it had";
    EXPECT_TRUE(engine.SetClock(ClockDef{.fixedDeltaTime = 0.01f, .maxFixedStepsPerFrame = 34}));
    EXPECT_EQ(engine.FixedDeltaTime(), 0.01f);
}

TEST(Engine, FreedMemoryGoesBackInAQuietFrameOnceEnoughWasFreedAtMostOnceASecond) {
    Engine engine;
    engine.releaseMemoryAfterFreeing = 100;
    struct Case {
        std::size_t bound;
        int destroyed;
        float dt;
        bool quiet;
        bool released;
        const char* why;
    };
    const Case cases[] = {
        {100, 99, 0.02f, true, false, "fewer than the bound"},
        {100, 1, 0.02f, true, true, "the bound, over two frames"},
        {100, 500, 0.5f, true, false, "half a second after the last release"},
        {100, 500, 0.5f, true, true, "a second after it"},
        {100, 0, 2.0f, true, false, "nothing freed"},
        {100, 10, 0.02f, true, false, "a few, long after"},
        {0, 500, 2.0f, true, false, "releasing turned off"},
        {100, 500, 2.0f, false, false, "a frame not marked quiet: mid-play, never"},
        {100, 0, 0.02f, true, true, "what was freed mid-play goes at the next quiet frame"},
        {100, 0, 2.0f, true, false, "and only once"},
    };
    for (const Case& c : cases) {
        engine.releaseMemoryAfterFreeing = c.bound;
        // As a level clear does: a tree taken down at once, counted object by object.
        if (c.destroyed > 0) {
            SceneObject& tree = engine.GetScene().CreateObject("tree");
            for (int i = 1; i < c.destroyed; ++i) {
                engine.GetScene().CreateObject("part").GetTransform().SetParent(&tree.GetTransform());
            }
            engine.Destroy(tree);
        }
        if (c.quiet) {
            engine.AllowMemoryRelease();
        }
        engine.RunFrame(c.dt);
        EXPECT_EQ(engine.LastFrame().releasedMemory, c.released) << c.why;
    }
    EXPECT_FALSE(engine.GetScene().Roots().begin() != engine.GetScene().Roots().end()) << "every tree went";
}

} // namespace
} // namespace powder
