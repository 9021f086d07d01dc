#include "routines/ChainCoroutine.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

class Owner : public Behaviour {};

class ChainCoroutineTest : public ::testing::Test {
protected:
    /// A body that logs its name, waits one frame and logs again.
    RoutineBody Step(std::string name) {
        // The lambda captures nothing and takes the log and name as parameters: a coroutine copies
        // its parameters into its frame, while captures would die with this temporary lambda as
        // soon as Step returns.
        return [](std::vector<std::string>* l, std::string n) -> RoutineBody {
            l->push_back(n + " begins");
            co_yield nullptr;
            l->push_back(n + " ends");
        }(&log, std::move(name));
    }

    Engine engine;
    Engine::Scope use{engine};
    std::vector<std::string> log;
};

TEST_F(ChainCoroutineTest, RunsAnActionAWaitAndARoutineInTurnThenLetsItsWaiterGo) {
    auto chain = std::make_shared<ChainCoroutine>();
    chain->Add([this] { log.push_back("A"); });
    chain->Add([] { return WaitForSeconds(1.0f); });
    chain->Add([this] { return Step("F"); });
    bool waiterResumed = false;
    // The waiter holds the chain by shared_ptr in its own frame and yields it as a custom wait. It
    // is started first, but the chain is running by the time the first frame polls it.
    CoroutineUtils::Start([](std::shared_ptr<ChainCoroutine> c, bool* resumed) -> RoutineBody {
        co_yield c;
        *resumed = true;
    }(chain, &waiterResumed));

    chain->Start();
    EXPECT_EQ(log, (std::vector<std::string>{"A"})) << "the action runs inside Start";
    EXPECT_TRUE(chain->IsRunning());
    EXPECT_TRUE(chain->keepWaiting());
    // Three frames of 0.25 make 0.75 of the 1 second wait; the fourth completes it and begins "F"
    // in that same frame.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(0.25f);
    }
    EXPECT_EQ(log.size(), 1u) << "still waiting the second";
    engine.RunFrame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "F begins"}));
    engine.RunFrame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "F begins", "F ends"}));
    EXPECT_FALSE(chain->IsRunning());
    EXPECT_TRUE(waiterResumed) << "custom waits are polled after the frame's other resumes";
}

TEST_F(ChainCoroutineTest, AnEntryAddedDuringARunIsReachedInTheSamePass) {
    ChainCoroutine chain;
    chain.Add([this] { return Step("first"); });
    chain.Start();
    // The first entry is suspended here, so the run must read the live list when it resumes, not a
    // copy taken at the start.
    chain.Add([this] { log.push_back("added"); });
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first begins", "first ends", "added"}));
    EXPECT_FALSE(chain.IsRunning());
}

TEST_F(ChainCoroutineTest, EntriesWithoutWorkAreSkippedAndAnEmptyWaitLastsOneFrame) {
    ChainCoroutine chain;
    // The empty body and the empty function below take no frame; only the default WaitInstruction
    // suspends the run, which is why the log is still empty after Start. Skipped entries stay in
    // the chain, hence the count of 4.
    chain.Add([]() -> RoutineBody { return {}; });
    chain.Add(std::function<RoutineBody()>());
    chain.Add([] { return WaitInstruction(); });
    chain.Add([this] { log.push_back("last"); });
    chain.Start();
    EXPECT_TRUE(log.empty());
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"last"}));
    EXPECT_EQ(std::distance(chain.begin(), chain.end()), 4);

    ChainCoroutine empty;
    empty.Start();
    EXPECT_FALSE(empty.IsRunning());
    empty.StartLooped();
    EXPECT_FALSE(empty.IsRunning()) << "an empty chain ends at once, looped or not";
}

TEST_F(ChainCoroutineTest, ALoopedChainCallsItsFactoryAfreshOnEveryPass) {
    ChainCoroutine chain;
    int made = 0;
    // Pass 1 begins inside StartLooped, and each of the three frames ends one pass and begins the
    // next, so the factory is called 4 times.
    chain.Add([this, &made] { return Step("pass " + std::to_string(++made)); });
    chain.StartLooped();
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(0.1f);
    }
    EXPECT_EQ(made, 4);
    EXPECT_EQ(log.back(), "pass 4 begins");
    EXPECT_TRUE(chain.IsRunning());
    chain.Dispose();
    EXPECT_FALSE(chain.IsRunning());
    engine.RunFrame(0.1f);
    EXPECT_EQ(log.back(), "pass 4 begins") << "stopping the chain ends the entry it waits on";
}

TEST_F(ChainCoroutineTest, ALoopedPassThatNeverWaitsWaitsOneFrameBeforeTheNext) {
    ChainCoroutine chain;
    int passes = 0;
    // One pass inside StartLooped and one in each of 5 frames give 6. Without the forced frame
    // between passes, a chain of plain actions would loop inside StartLooped and never return.
    chain.Add([&passes] { ++passes; });
    chain.StartLooped();
    EXPECT_EQ(passes, 1);
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(0.1f);
    }
    EXPECT_EQ(passes, 6);

    // A pass that waited goes straight on to the next.
    ChainCoroutine waiting;
    int waitingPasses = 0;
    waiting.Add([&waitingPasses] { ++waitingPasses; });
    // This wait already costs the pass its frame. A further frame between passes would leave
    // waitingPasses at 3 after five frames instead of 6.
    waiting.Add([] { return WaitInstruction(); });
    waiting.StartLooped();
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(0.1f);
    }
    EXPECT_EQ(waitingPasses, 6);
}

TEST_F(ChainCoroutineTest, StartingARunningChainBeginsAgainAtTheFirstEntry) {
    ChainCoroutine chain;
    chain.Add([this] { return Step("one"); });
    chain.Add([this] { return Step("two"); });
    chain.Start();
    engine.RunFrame(0.1f); // "one" ends, "two" begins
    // The pending "two" is dropped without logging its end, and "one begins" is logged again
    // inside this call.
    chain.Start();
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"one begins", "one ends", "two begins", "one begins", "one ends",
                                             "two begins"}));
}

TEST_F(ChainCoroutineTest, AnEntryThatStopsItsChainRunsNoFurtherEntries) {
    ChainCoroutine chain;
    // The stop arrives while Start is still running the first entry, so the run has to notice it
    // before it moves on to the second.
    chain.Add([&chain] { chain.StopCoroutine(); });
    chain.Add([this] { log.push_back("after the stop"); });
    chain.Start();
    engine.RunFrame(0.1f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(chain.IsRunning());

    ChainCoroutine stoppedFromAFactory;
    stoppedFromAFactory.Add([&stoppedFromAFactory]() -> RoutineBody {
        stoppedFromAFactory.StopCoroutine();
        return {};
    });
    stoppedFromAFactory.Add([this] { log.push_back("after the factory"); });
    stoppedFromAFactory.Start();
    EXPECT_TRUE(log.empty());
}

TEST_F(ChainCoroutineTest, RunsOnItsBehaviourOrOnTheGlobalHostAndStopsWhenDestroyed) {
    Owner* owner = engine.GetScene().CreateObject("owner").AddComponent<Owner>();
    {
        // The inner scope destroys the chain while its owner and the engine live on, so only the
        // chain's destruction can have stopped the run.
        ChainCoroutine chain(owner);
        chain.Add([this] { return Step("owned"); });
        chain.Start();
        EXPECT_EQ(engine.Scheduler().HostOf(chain.chainRoutine), owner);
    }
    engine.RunFrame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"owned begins"})) << "a destroyed runner stops its run";

    ChainCoroutine never;
    never.StopCoroutine(); // stopping a runner that never started does nothing
    Owner* gone = engine.GetScene().CreateObject("gone").AddComponent<Owner>();
    // The behaviour is destroyed between construction and Start, so the host has to be settled at
    // the start, with the global one as fallback.
    ChainCoroutine orphan(gone);
    engine.DestroyImmediate(gone->GetSceneObject());
    orphan.Add([this] { return Step("orphan"); });
    orphan.Start();
    EXPECT_EQ(engine.Scheduler().HostOf(orphan.chainRoutine), &CoroutineUtils::CoroutineHandler());
}

} // namespace
} // namespace powder
