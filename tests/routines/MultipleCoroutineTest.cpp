#include "routines/MultipleCoroutine.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"
#include "routines/MultipleIEnumerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

class Owner : public Behaviour {};

/// The two runner classes behave the same: every test runs on both.
template <class Runner>
class MultipleCoroutineTest : public ::testing::Test {
protected:
    /// A body that logs its name, waits `frames` frames and logs again.
    RoutineBody Step(std::string name, int frames = 1) {
        // Log, name and count are parameters, not captures, because the coroutine frame outlives
        // this temporary lambda.
        return [](std::vector<std::string>* l, std::string n, int f) -> RoutineBody {
            l->push_back(n + " begins");
            for (int i = 0; i < f; ++i) {
                co_yield nullptr;
            }
            l->push_back(n + " ends");
        }(&log, std::move(name), frames);
    }

    Engine engine;
    Engine::Scope use{engine};
    std::vector<std::string> log;
};

using Runners = ::testing::Types<MultipleCoroutine, MultipleIEnumerator>;
TYPED_TEST_SUITE(MultipleCoroutineTest, Runners);

TYPED_TEST(MultipleCoroutineTest, ALoopedRunRestartsItsEntryAndDisposeStopsEverythingAtOnce) {
    SceneObject& object = this->engine.GetScene().CreateObject("owner");
    Owner* owner = object.AddComponent<Owner>();
    TypeParam runner(owner);
    int made = 0;
    // Each turn waits two frames, so four frames end turns 1 and 2 and begin turn 3. The factory
    // is reached through this-> because the base class depends on the type parameter.
    runner.Add([this, &made] { return this->Step("turn " + std::to_string(++made), 2); });
    runner.StartCoroutines(true);
    EXPECT_TRUE(runner.IsRunning());
    EXPECT_TRUE(runner.infiniteLoop);
    EXPECT_EQ(runner.currentActiveRoutines.size(), 3u) << "loop, pass and entry";
    for (int i = 0; i < 4; ++i) {
        this->engine.RunFrame(0.1f);
    }
    EXPECT_EQ(made, 3);
    // Copied before Dispose so that the handles can still be examined whatever happens to the
    // runner's own list.
    std::vector<Routine> tracked = runner.currentActiveRoutines;
    ASSERT_EQ(tracked.size(), 3u);
    runner.Dispose();
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_TRUE(std::none_of(tracked.begin(), tracked.end(), [](Routine r) { return r.IsRunning(); }));
    for (int i = 0; i < 4; ++i) {
        this->engine.RunFrame(0.1f);
    }
    EXPECT_EQ(made, 3);
    EXPECT_EQ(this->log.back(), "turn 3 begins");
}

TYPED_TEST(MultipleCoroutineTest, ASinglePassOfFactoriesReturningNothingEndsInsideTheStart) {
    TypeParam runner;
    runner.Add([]() -> RoutineBody { return {}; });
    runner.Add(nullptr);
    runner.StartCoroutines(false);
    EXPECT_FALSE(runner.IsRunning());
    EXPECT_FALSE(runner.keepWaiting());
}

TYPED_TEST(MultipleCoroutineTest, ASinglePassRunsItsEntriesInTurnAndLetsItsWaiterGo) {
    auto runner = std::make_shared<TypeParam>();
    runner->Add([this] { return this->Step("one"); });
    runner->Add([this] { return this->Step("two"); });
    bool resumed = false;
    // The waiter shares ownership of the runner, so the object it waits on lives as long as its
    // coroutine frame.
    CoroutineUtils::Start([](std::shared_ptr<TypeParam> r, bool* done) -> RoutineBody {
        co_yield r;
        *done = true;
    }(runner, &resumed));
    runner->StartCoroutines(false);
    EXPECT_EQ(this->log, (std::vector<std::string>{"one begins"}));
    this->engine.RunFrame(0.1f);
    EXPECT_EQ(this->log, (std::vector<std::string>{"one begins", "one ends", "two begins"}));
    EXPECT_EQ(runner->currentActiveRoutines.size(), 2u) << "the finished entry's handle has left";
    this->engine.RunFrame(0.1f);
    EXPECT_EQ(this->log.back(), "two ends");
    EXPECT_FALSE(runner->IsRunning());
    EXPECT_EQ(runner->currentActiveRoutines.size(), 1u) << "the top-level handle stays";
    this->engine.RunFrame(0.1f);
    EXPECT_TRUE(resumed);
}

TYPED_TEST(MultipleCoroutineTest, ALoopedRunOfEntriesThatNeverWaitPassesOncePerFrame) {
    TypeParam runner;
    int runs = 0;
    // One pass inside the start and one per frame give 6. Without a forced frame between passes,
    // entries that finish at once would keep StartCoroutines from returning.
    runner.Add([&runs] { return CoroutineUtils::WaitForFrames([&runs] { ++runs; }, 0); }); // ends inside its start
    runner.Add([]() -> RoutineBody { return {}; });
    runner.StartCoroutines(true);
    EXPECT_EQ(runs, 1);
    for (int i = 0; i < 5; ++i) {
        this->engine.RunFrame(0.1f);
    }
    EXPECT_EQ(runs, 6);

    TypeParam idle;
    idle.Add([]() -> RoutineBody { return {}; });
    idle.StartCoroutines(true);
    for (int i = 0; i < 5; ++i) {
        this->engine.RunFrame(0.1f);
    }
    EXPECT_TRUE(idle.IsRunning()) << "a looped run of nothing waits a frame per pass and never ends";
}

TYPED_TEST(MultipleCoroutineTest, ASecondStartRunsBesideTheFirstAndDisposeStopsBoth) {
    TypeParam runner;
    runner.Add([this] { return this->Step("entry", 10); });
    runner.StartCoroutines(false);
    // A second start does not replace the first run: the entry begins twice, and the loop flag now
    // shows the later call.
    runner.StartCoroutines(true);
    EXPECT_TRUE(runner.infiniteLoop);
    EXPECT_EQ(std::count(this->log.begin(), this->log.end(), "entry begins"), 2);
    runner.Dispose();
    // Twelve frames are more than the ten an entry waits, so a surviving run would have logged its
    // end.
    for (int i = 0; i < 12; ++i) {
        this->engine.RunFrame(0.1f);
    }
    EXPECT_EQ(std::count(this->log.begin(), this->log.end(), "entry ends"), 0);
}

TYPED_TEST(MultipleCoroutineTest, AFactoryThatDisposesOfItsRunnerStartsNothingMore) {
    TypeParam runner;
    // The factory disposes of the runner during the start and still returns a usable body. That
    // body must be dropped and the next entry not reached, though the runner was already in the
    // middle of its pass.
    runner.Add([&runner]() -> RoutineBody {
        runner.Dispose();
        return CoroutineUtils::Delay(0.0f);
    });
    runner.Add([this] { return this->Step("after"); });
    runner.StartCoroutines(false);
    this->engine.RunFrame(0.1f);
    EXPECT_TRUE(this->log.empty());
    EXPECT_FALSE(runner.IsRunning());
}

} // namespace
} // namespace powder
