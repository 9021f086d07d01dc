#include "routines/AnimatorUtils.h"

#include "engine/runtime/Engine.h"
#include "routines/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace powder {
namespace {

/// A box with a lid: the trigger "Open" plays "Opening", whose clip lasts `openLength` seconds.
class AnimatorUtilsTest : public ::testing::Test {
protected:
    void MakeBox(float openLength) {
        AnimationClip idle;
        idle.name = "Idle";
        idle.length = 1;
        AnimationClip opening;
        opening.name = "Opening";
        // No length is set for this clip; it follows from the curve's last key at openLength.
        opening.curves.push_back({"", "localEulerAngles.x", AnimationCurve::Linear(0, 0, openLength, -90)});
        // A second clip with the same name but a length of 7 shows which one a lookup by name
        // picks.
        AnimationClip duplicate;
        duplicate.name = "Opening";
        duplicate.length = 7;
        controller.parameters = {{"Open", true, false}};
        controller.clips = {idle, opening, duplicate};
        controller.states = {{"Idle", "Idle", 1}, {"Opening", "Opening", 1}};
        AnimatorStateTransition open;
        open.from = "Idle";
        open.to = "Opening";
        open.conditions = {{"Open", true}};
        controller.transitions = {open};
        animator = engine.GetScene().CreateObject("box").AddComponent<Animator>();
        animator->controller = &controller;
    }

    /// Starts a routine that waits on the operation; returns the frames until it resumed.
    int FramesUntilResumed(std::shared_ptr<AnimationOperation> operation, float dt) {
        bool resumed = false;
        // The lambda captures nothing and takes its data as parameters, which are copied into the
        // coroutine's own frame. Captures would die with the temporary lambda while the routine is
        // still suspended.
        CoroutineUtils::Start([](std::shared_ptr<AnimationOperation> op, bool* done) -> RoutineBody {
            co_yield op;
            *done = true;
        }(std::move(operation), &resumed));
        int frames = 0;
        while (!resumed && frames < 1000) {
            engine.RunFrame(dt);
            ++frames;
        }
        return frames;
    }

    Engine engine;
    Engine::Scope use{engine};
    AnimatorController controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorUtilsTest, AWaitOnATriggeredAnimationLastsAboutTheStatesLength) {
    MakeBox(2.0f);
    auto operation = AnimatorUtils::AnimateTrigger(*animator, "Open");
    EXPECT_TRUE(operation->keepWaiting());
    EXPECT_TRUE(operation->animationWaitRoutine());
    // One frame to enter the state, then its 2 s less that frame's delta.
    EXPECT_EQ(FramesUntilResumed(operation, 0.1f), 20);
    EXPECT_NEAR(engine.time, 2.0, 1e-5);
    EXPECT_FALSE(operation->keepWaiting());
    EXPECT_FALSE(operation->animationWaitRoutine());
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
}

TEST_F(AnimatorUtilsTest, TriggersGoByIdentifierToo) {
    MakeBox(0.5f);
    auto operation = AnimatorUtils::AnimateTrigger(*animator, Animator::StringToHash("Open"));
    // Entering takes one frame of 0.125, and the remaining 0.375 s takes three more.
    EXPECT_EQ(FramesUntilResumed(operation, 0.125f), 4);
}

TEST_F(AnimatorUtilsTest, AStateShorterThanAFrameCompletesOnTheFrameAfterTheTrigger) {
    MakeBox(0.01f);
    auto operation = AnimatorUtils::AnimateTrigger(*animator, "Open");
    // The frame's delta of 0.1 already exceeds the state's 0.01 s, so no time is left to wait for.
    engine.RunFrame(0.1f);
    EXPECT_FALSE(operation->keepWaiting());
    EXPECT_FALSE(operation->animationWaitRoutine()) << "no handle is left behind";
}

TEST_F(AnimatorUtilsTest, AnOperationOutlivedByItsRoutinesOrItsAnimatorStillEnds) {
    MakeBox(2.0f);
    AnimatorUtils::AnimateTrigger(*animator, "Open"); // dropped at once: its routines run on
    auto orphaned = AnimatorUtils::AnimateTrigger(*animator, "Open");
    // The animator goes before any frame has run, so the pending routines first wake up to find it
    // missing.
    engine.DestroyImmediate(animator->GetSceneObject());
    engine.RunFrame(0.1f);
    EXPECT_FALSE(orphaned->keepWaiting()) << "a destroyed animator has no state to wait for";
}

TEST_F(AnimatorUtilsTest, GetAnimationLengthFindsTheFirstClipOfThatName) {
    MakeBox(2.0f);
    EXPECT_EQ(AnimatorUtils::GetAnimationLength(*animator, ""), 0.0f);
    EXPECT_EQ(AnimatorUtils::GetAnimationLength(*animator, "Idle"), 1.0f);
    EXPECT_EQ(AnimatorUtils::GetAnimationLength(*animator, "Opening"), 2.0f);
    // Names are matched by exact case, and an unknown name throws, while an empty one gives 0.
    EXPECT_THROW(AnimatorUtils::GetAnimationLength(*animator, "opening"), std::invalid_argument);
}

} // namespace
} // namespace powder
