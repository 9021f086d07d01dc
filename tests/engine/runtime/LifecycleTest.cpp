#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

// Shared by all Recorders in the process, so its content outlives any single test and has to be
// emptied before the next one.
std::vector<std::string> journal;

// The tag prefixes each entry; the tests here leave it at "r", so entries from two Recorders could
// not be told apart without setting it.
class Recorder : public Behaviour {
public:
    std::string tag = "r";
    void Awake() override { journal.push_back(tag + ".Awake"); }
    void OnEnable() override { journal.push_back(tag + ".OnEnable"); }
    void Start() override { journal.push_back(tag + ".Start"); }
    void Update() override { journal.push_back(tag + ".Update"); }
    void FixedUpdate() override { journal.push_back(tag + ".FixedUpdate"); }
    void LateUpdate() override { journal.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { journal.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(tag + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Runs after the fixture's engine is constructed, so each test starts from an empty journal
    // whatever the previous one left.
    void SetUp() override { journal.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, CreationEnableStartBeforeFirstUpdateThenDestroyAtFrameEnd) {
    SceneObject& o = engine.GetScene().CreateObject("a");
    o.AddComponent<Recorder>();
    // Adding the component to an active object runs Awake and OnEnable inside AddComponent, before
    // any frame; Start waits for the next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();

    // One frame of 0.02 holds exactly one fixed step, and Start comes before that step as well as
    // before Update.
    engine.RunFrame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    journal.clear();

    const Ref<SceneObject> handle(&o);
    engine.Destroy(o);
    EXPECT_TRUE(handle) << "a deferred destruction keeps the object until the frame ends";
    engine.RunFrame(0.01f); // no fixed step in this frame
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(handle);
    // The handle tests false because its object is gone, yet IsSet still tells it apart from a
    // handle that was never given an object.
    EXPECT_TRUE(handle.IsSet());
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, BehaviourAddedDuringUpdateStartsNextFrame) {
    // The done flag limits it to one spawn, otherwise the second frame would add another Recorder
    // and more journal entries.
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            if (!done) {
                done = true;
                SceneObject& o = GetSceneObject().GetScene().CreateObject("late");
                o.AddComponent<Recorder>();
            }
        }
    };
    engine.GetScene().CreateObject("s").AddComponent<Spawner>();
    engine.RunFrame(0.01f);
    // Awake and OnEnable run at once inside the Update that spawned the object, but that frame
    // gives the newcomer no Start, Update or LateUpdate.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    // The two frames add up to 0.015, short of a fixed step, so no FixedUpdate entry is expected.
    engine.RunFrame(0.005f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakensOnFirstActivationAndDisablesWithItsParent) {
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    SceneObject& child = engine.GetScene().CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    parent.SetActive(false);
    // The child itself is active, but its parent is not, so adding the component must run no hook
    // until the parent is activated.
    child.AddComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());

    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable"}));
    journal.clear();
    // Long enough for a fixed step, so the empty journal also shows that FixedUpdate is withheld.
    // Start stays pending rather than being lost, and comes after the next OnEnable.
    engine.RunFrame(0.02f);
    EXPECT_TRUE(journal.empty()) << "an inactive behaviour neither starts nor updates";
    parent.SetActive(true);
    engine.RunFrame(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourSkipsUpdatesAndReenablesWithoutAnotherStart) {
    auto* r = engine.GetScene().CreateObject("a").AddComponent<Recorder>();
    engine.RunFrame(0.01f);
    // Drops Awake, OnEnable, Start and the first updates, so a second Start would stand out in the
    // final comparison.
    journal.clear();
    r->SetEnabled(false);
    engine.RunFrame(0.01f);
    r->SetEnabled(true);
    engine.RunFrame(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyImmediateRunsHooksAndInvalidatesHandlesAtOnce) {
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    SceneObject& child = engine.GetScene().CreateObject("child");
    child.GetTransform().SetParent(&parent.GetTransform());
    child.AddComponent<Recorder>();
    journal.clear();
    const Ref<SceneObject> childHandle(&child);
    const Ref<Transform> transformHandle(&child.GetTransform());
    // Destroying the parent takes the child with it: both hooks have run and both handles are dead
    // when the call returns, with no frame needed.
    engine.DestroyImmediate(parent);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(transformHandle);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    SceneObject& o = engine.GetScene().CreateObject("a");
    auto* r = o.AddComponent<Recorder>();
    const Ref<Recorder> handle(r);
    journal.clear();
    // The overload for a component defers like the one for an object, and the frame that follows
    // carries it out. No Update is journalled, because the Recorder was added just before and the
    // expected list holds only the closing hooks.
    engine.Destroy(*r);
    engine.RunFrame(0.01f);
    EXPECT_FALSE(handle);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepsFollowTheScaledClockAndCatchUpAfterALongFrame) {
    struct Counter : Behaviour {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    auto* c = engine.GetScene().CreateObject("c").AddComponent<Counter>();
    engine.RunFrame(0.05f); // 2 steps, 0.01 left over
    EXPECT_EQ(c->fixed, 2);
    engine.RunFrame(0.01f); // leftover completes a third
    EXPECT_EQ(c->fixed, 3);
    engine.timeScale = 0.5f;
    // At half speed 0.04 of real time counts as 0.02, which is one fixed step.
    engine.RunFrame(0.04f);
    EXPECT_EQ(c->fixed, 4);
    engine.timeScale = 1;
    engine.RunFrame(10.0f); // counts as one frame of the maximum length, every step of it run
    // The limit is read from the clock rather than written out, so the expected time follows it if
    // it changes.
    const double maxFrame = engine.GetClock().maxFrameLength;
    EXPECT_NEAR(engine.time, 0.05 + 0.01 + 0.02 + maxFrame, 1e-6);
    // Nothing was left over before this frame, so the 16 steps cover 0.32 of the shortened frame;
    // a different maximum length or fixed step would change this count.
    EXPECT_EQ(c->fixed, 4 + 16);
    // What remains between the two clocks must be less than one step, or a step that was due has
    // been missed.
    EXPECT_LT(engine.time - engine.fixedTime, engine.FixedDeltaTime());
    EXPECT_EQ(engine.frameCount, 4u);
}

TEST_F(LifecycleTest, KeepAcrossLoadsSurvivesUnload) {
    SceneObject& kept = engine.GetScene().CreateObject("kept");
    // Without this flag the object would go the way of the other one at UnloadScene.
    kept.keepAcrossLoads = true;
    const Ref<SceneObject> gone(&engine.GetScene().CreateObject("gone"));
    engine.UnloadScene();
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine.GetScene().Find("kept"), &kept);
}

TEST_F(LifecycleTest, StartsThatMakeBehavioursThatStartEndTheFrameAtABoundAndGoOnInTheNext) {
    // Each Start makes one more of its kind, as an object that copies itself would: the frame must still end.
    struct Breeder : Behaviour {
        int* started = nullptr;
        void Start() override {
            ++*started;
            GetSceneObject().GetScene().CreateObject("next").AddComponent<Breeder>()->started = started;
        }
    };
    int started = 0;
    engine.GetScene().CreateObject("first").AddComponent<Breeder>()->started = &started;
    LogCapture log;
    engine.RunFrame(0.02f);
    // The bound is 64 generations; those made by the last wait for the next frame, in creation order.
    EXPECT_EQ(started, 64);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains("64 deep"));
    engine.RunFrame(0.02f);
    EXPECT_EQ(started, 128);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "said once";

    // Starts that make a bounded number of generations all run in their frame.
    journal.clear();
    struct Chain : Behaviour {
        int left = 0;
        void Start() override {
            journal.push_back("start " + std::to_string(left));
            if (left > 0) {
                GetSceneObject().GetScene().CreateObject("link").AddComponent<Chain>()->left = left - 1;
            }
        }
    };
    Engine other;
    other.GetScene().CreateObject("chain").AddComponent<Chain>()->left = 10;
    other.RunFrame(0.02f);
    EXPECT_EQ(journal.size(), 11u);
}

} // namespace
} // namespace powder
