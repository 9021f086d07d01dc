#include "effects/ColorAnimation.h"

#include "effects/AlphaAnimatedCaptionUi.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace powder {
namespace {

/// A UI label with its adapter, and the frame length every step of these tests takes.
class ColorAnimationTest : public ::testing::Test {
protected:
    // A quarter has an exact binary form, so sums of steps carry no rounding error and the tests
    // can compare floats with EXPECT_EQ.
    static constexpr float dt = 0.25f;

    void SetUp() override {
        // Animations started between frames advance by the last frame's length.
        engine.RunFrame(dt);
    }
    // The adapter is what lets an animation reach the text; without it the colour would stay as
    // set here. The reference is valid only until the label's object is destroyed, so tests that
    // destroy it keep a Ref.
    Text& MakeLabel(const char* name, Color color, Transform* parent = nullptr) {
        SceneObject& object = engine.GetScene().CreateObject(name);
        if (parent != nullptr) {
            object.GetTransform().SetParent(parent);
        }
        Text* text = object.AddComponent<Text>();
        text->color = color;
        object.AddComponent<AlphaAnimatedCaptionUi>();
        return *text;
    }
    // Asking for the host makes one if there is none, so the two checks below work even before the
    // first animation.
    const ColorAnimationHandler& Host() { return ColorAnimation::ColorAnimationHandler(); }
    bool AnimatingAlpha(const Component& c) { return Host().CurrentAlphaAnimations().contains(c.GetInstanceID()); }
    bool AnimatingColor(const Component& c) { return Host().CurrentColorAnimations().contains(c.GetInstanceID()); }

    Engine engine;
    Engine::Scope use{engine};
};

TEST_F(ColorAnimationTest, FadeInWritesInsideTheCallEndsExactlyAtTheGoalAndCallsBackOneFrameLater) {
    Text& label = MakeLabel("Level complete", Color(1, 1, 1, 1));
    int hidden = 0;
    ColorAnimation::AnimateAlpha(label, 0, [&](Text* t) {
        EXPECT_EQ(t, &label);
        ++hidden;
    });
    EXPECT_EQ(label.color.a, 0) << "a zero-length animation writes its goal inside the call";
    EXPECT_FALSE(label.Enabled()) << "the UI-text adapter switches the label off at alpha 0";
    EXPECT_EQ(hidden, 0);
    engine.RunFrame(dt);
    EXPECT_EQ(hidden, 1);

    std::vector<float> writes;
    int shown = 0;
    const Routine fade = ColorAnimation::AnimateAlpha(label, 1, 1, [&](Text*) { ++shown; });
    EXPECT_TRUE(fade);
    EXPECT_TRUE(AnimatingAlpha(label));
    EXPECT_EQ(label.color.a, dt) << "the first step writes inside the call";
    EXPECT_TRUE(label.Enabled()) << "and the first positive alpha switches the label on again";
    // The limit of 20 ends the loop if the callback never comes. Each pass notes the alpha before
    // running a frame: 0.25 from the call, then 0.5, 0.75 and 1.0 from three frames. The fourth
    // frame runs the callback and ends the loop.
    while (shown == 0 && writes.size() < 20) {
        writes.push_back(label.color.a);
        engine.RunFrame(dt);
    }
    EXPECT_EQ(writes, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(label.color.a, 1.0f);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(fade);
    EXPECT_FALSE(AnimatingAlpha(label));
}

TEST_F(ColorAnimationTest, LastWriteIsExactlyTheGoalWhateverTheFrameLength) {
    // None of these lengths adds up to exactly 1 s in floating point, so the last step has to be
    // cut to the goal. With 0.3 s the steps reach 0.3, 0.6 and 0.9, and the next would pass the
    // end.
    const float frames[] = {0.1f, 1.0f / 60, 0.3f};
    for (float frame : frames) {
        Text& label = MakeLabel("Label", Color(0, 0, 0, 0.3f));
        // The first step inside the call uses the length of the last frame, so a frame of the new
        // length has to run before the animation starts.
        engine.RunFrame(frame);
        int done = 0;
        ColorAnimation::AnimateAlpha(label, 0.9f, 1, [&](Text*) { ++done; });
        float lastWrite = label.color.a;
        int framesAfterLastWrite = 0;
        // 200 frames are ample for the shortest length, which needs about 60 for one second. A
        // frame without a change adds to the counter and a write sets it back to zero, so a final
        // count of 1 means the callback came on the very next frame.
        for (int i = 0; i < 200 && done == 0; ++i) {
            engine.RunFrame(frame);
            if (label.color.a != lastWrite) {
                lastWrite = label.color.a;
                framesAfterLastWrite = 0;
            } else {
                ++framesAfterLastWrite;
            }
        }
        EXPECT_EQ(done, 1) << frame;
        EXPECT_EQ(lastWrite, 0.9f) << frame;
        EXPECT_EQ(framesAfterLastWrite, 1) << "the callback runs one frame after the last write, at " << frame;
    }
}

TEST_F(ColorAnimationTest, SecondAlphaAnimationReplacesTheFirstWithoutItsCallback) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 1));
    int firstDone = 0;
    int secondDone = 0;
    const Routine first = ColorAnimation::AnimateAlpha(label, 0, 1, [&](Text*) { ++firstDone; });
    engine.RunFrame(dt);
    // The call wrote 0.75 and the frame 0.5.
    ASSERT_EQ(label.color.a, 0.5f);

    const Routine second = ColorAnimation::AnimateAlpha(label, 1, 1, [&](Text*) { ++secondDone; });
    EXPECT_FALSE(first) << "the running animation of the same kind is stopped";
    // The new fade covers the remaining half in a full second, so its first step is 0.5 + 0.5 *
    // 0.25 = 0.625.
    EXPECT_EQ(label.color.a, 0.625f) << "the new one starts from where the old one stopped";
    // Three frames reach the goal and a fourth runs the callback. The two beyond that would show a
    // late callback of the first fade or a second one of the new fade.
    for (int i = 0; i < 6; ++i) {
        engine.RunFrame(dt);
    }
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(label.color.a, 1.0f);
    EXPECT_FALSE(second);
}

TEST_F(ColorAnimationTest, ColourAnimationRunsBesideAnAlphaOne) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 0));
    int alphaDone = 0;
    int colourDone = 0;
    ColorAnimation::AnimateAlpha(label, 1, 1, [&](Text*) { ++alphaDone; });
    ColorAnimation::AnimateColor(label, Color(1, 0, 0, 0.1f), 0.5f, [&](Text*) { ++colourDone; });
    EXPECT_TRUE(AnimatingAlpha(label));
    EXPECT_TRUE(AnimatingColor(label)) << "the two kinds have separate tables";
    // One step is half of the 0.5 s colour animation, so green and blue go from 1 to 0.5. The
    // alpha of 0.25 comes from the other animation, and the 0.1 in the colour goal is ignored.
    EXPECT_EQ(label.color, Color(1, 0.5f, 0.5f, 0.25f)) << "the colour moves red, green and blue only";

    engine.RunFrame(dt);
    // The colour has arrived on its second step, but its callback comes only in the next frame,
    // while the alpha goes on for its full second.
    EXPECT_EQ(label.color, Color(1, 0, 0, 0.5f));
    engine.RunFrame(dt);
    EXPECT_EQ(colourDone, 1);
    EXPECT_EQ(label.color, Color(1, 0, 0, 0.75f));
    engine.RunFrame(dt);
    engine.RunFrame(dt);
    EXPECT_EQ(alphaDone, 1);
    EXPECT_EQ(label.color, Color(1, 0, 0, 1));
}

TEST_F(ColorAnimationTest, UpperBoundCapsTheGoalOfAlphaAnimationsOnly) {
    struct Case {
        float upperBound;
        float asked;
        float reached;
    };
    // The fade ends at the smaller of the goal and the bound: 1 under a bound of 0.5 stops at 0.5,
    // while 0.3 is below it and is reached. A bound of 0 keeps the label at alpha 0.
    const Case cases[] = {{0.5f, 1, 0.5f}, {0.5f, 0.3f, 0.3f}, {1, 0.8f, 0.8f}, {0, 1, 0}};
    for (const Case& c : cases) {
        Text& label = MakeLabel("Label", Color(0, 0, 1, 0));
        label.GetSceneObject().GetComponent<AlphaAnimatedCaptionUi>()->UpperBound = c.upperBound;
        // A null callback is allowed; the animation simply ends.
        ColorAnimation::AnimateAlpha(label, c.asked, 0.5f, nullptr);
        for (int i = 0; i < 4; ++i) {
            engine.RunFrame(dt);
        }
        EXPECT_EQ(label.color.a, c.reached) << c.upperBound << " " << c.asked;
        // The goal's alpha of 1 is above some of the bounds, yet the alpha stays where the fade
        // left it.
        ColorAnimation::AnimateColor(label, Color(0, 1, 0, 1));
        EXPECT_EQ(label.color, Color(0, 1, 0, c.reached)) << "a colour animation keeps the alpha, bound or not";
    }
}

TEST_F(ColorAnimationTest, InactiveTargetEndsAfterOneWriteWithoutBeingDestroyed) {
    SceneObject& parent = engine.GetScene().CreateObject("Parent");
    Text& own = MakeLabel("Own flag off", Color(1, 1, 1, 0));
    Text& child = MakeLabel("Parent off", Color(1, 1, 1, 0), &parent.GetTransform());
    // The child's object is destroyed by the end of this test, so it is watched through a Ref and
    // not through the label.
    const Ref<SceneObject> childObject = &child.GetSceneObject();
    own.GetSceneObject().SetActive(false);
    parent.SetActive(false);

    int ownDone = 0;
    int childDone = 0;
    // In this overload the bool asks for the target's object to be destroyed at the end, and the
    // number after it is the delay. The target is already inactive: the call still writes one step
    // of 0.25, and the check on the next frame ends the animation and runs the callback.
    ColorAnimation::AnimateAlpha(own, 1, 1, true, 0.0f, [&](Text* t) {
        EXPECT_EQ(t, &own);
        ++ownDone;
    });
    ColorAnimation::AnimateAlpha(child, 1, 1, true, 0.0f, [&](Text*) { ++childDone; });
    EXPECT_EQ(own.color.a, dt) << "the adapters of inactive objects take part";
    engine.RunFrame(dt);
    EXPECT_EQ(ownDone, 1);
    EXPECT_EQ(own.color.a, dt) << "one write, then the end";
    EXPECT_FALSE(own.GetSceneObject().IsDestroying()) << "an animation cut short destroys nothing";
    EXPECT_FALSE(AnimatingAlpha(own));

    EXPECT_EQ(child.color.a, 0.5f) << "only the target's own flag counts, not its parents'";
    // The child stands at 0.5 after one frame. Three more bring 0.75, then 1.0, then the callback
    // together with the destruction.
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(dt);
    }
    EXPECT_EQ(childDone, 1);
    EXPECT_FALSE(childObject) << "one that runs to its end destroys its target's object";
}

TEST_F(ColorAnimationTest, TargetDeactivatedHalfWayEndsWithoutBeingDestroyed) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 1));
    int done = 0;
    ColorAnimation::AnimateAlpha(label, 0, 1, true, 0.0f, [&](Text*) { ++done; });
    engine.RunFrame(dt);
    // The label is at 0.5 here, after 0.75 in the call. The next frame sees the inactive target
    // before it writes, so 0.5 stays, and the callback still runs.
    label.GetSceneObject().SetActive(false);
    engine.RunFrame(dt);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label.color.a, 0.5f);
    // One more frame, so that a destruction asked for late would show.
    engine.RunFrame(dt);
    EXPECT_TRUE(Ref<Text>(&label));
}

TEST_F(ColorAnimationTest, DestroyedTargetEndsWithANullTarget) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 1));
    const Ref<Text> handle = &label;
    int done = 0;
    // Starts as a real address, so the null found at the end must have come from the callback.
    const Text* seen = &label;
    ColorAnimation::AnimateAlpha(label, 0, 1, [&](Text* t) {
        seen = t;
        ++done;
    });
    // The object stays until the end of the next frame, so the animation finds its target missing
    // only in the frame after that. From then on the label reference dangles and only the Ref may
    // be used.
    engine.Destroy(label.GetSceneObject());
    engine.RunFrame(dt);
    EXPECT_FALSE(handle) << "gone at the end of the frame";
    EXPECT_EQ(done, 0);
    engine.RunFrame(dt);
    EXPECT_EQ(done, 1) << "and the next frame's check ends the animation";
    EXPECT_EQ(seen, nullptr);
}

TEST_F(ColorAnimationTest, DestroyAtTheEndDestroysTheTargetsObjectAfterTheLastWrite) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 1));
    const Ref<SceneObject> object = &label.GetSceneObject();
    bool destroyingAtCallback = false;
    ColorAnimation::AnimateAlpha(label, 0, 0.5f, true, 0.0f, [&](Text* t) {
        // The destruction is asked for before the callback runs but is not yet carried out, so the
        // callback can still use its target.
        ASSERT_NE(t, nullptr) << "destruction takes effect at the end of the frame";
        destroyingAtCallback = t->GetSceneObject().IsDestroying();
    });
    // The call wrote 0.5 and this frame writes 0, the last value. The object outlives that write
    // by a frame and goes at the end of the next one, after the callback.
    engine.RunFrame(dt);
    EXPECT_TRUE(object);
    engine.RunFrame(dt);
    EXPECT_TRUE(destroyingAtCallback);
    EXPECT_FALSE(object);
}

TEST_F(ColorAnimationTest, DelayedAnimationStartsFromTheAlphaAtTheEndOfItsDelay) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 0));
    int done = 0;
    ColorAnimation::AnimateAlpha(label, 1, 1, 1.0f, [&](Text*) { ++done; });
    EXPECT_EQ(label.color.a, 0) << "nothing is written during the delay";
    EXPECT_TRUE(AnimatingAlpha(label));
    // Changing the alpha during the delay shows when the starting value is read. After four
    // frames, the 1 s delay, the first step is 0.5 + 0.5 * 0.25 = 0.625; a start from the 0 at the
    // call would have given 0.25.
    label.color.a = 0.5f;
    for (int i = 0; i < 3; ++i) {
        engine.RunFrame(dt);
        EXPECT_EQ(label.color.a, 0.5f);
    }
    engine.RunFrame(dt);
    EXPECT_EQ(label.color.a, 0.625f);
    for (int i = 0; i < 4; ++i) {
        engine.RunFrame(dt);
    }
    EXPECT_EQ(done, 1);
    EXPECT_EQ(label.color.a, 1);

    // The colour overload with a delay waits the same way.
    ColorAnimation::AnimateColor(label, Color(0, 0, 0), 0.5f, 0.5f, nullptr);
    EXPECT_EQ(label.color, Color(1, 1, 1, 1));
    // Two frames use up the 0.5 s delay, and the second also takes the first step. That step is
    // half of the 0.5 s duration, so white becomes 0.5 grey.
    engine.RunFrame(dt);
    engine.RunFrame(dt);
    EXPECT_EQ(label.color, Color(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(ColorAnimationTest, CurveIsClampedSoTheFadeNeverOvershootsOrUndershoots) {
    struct Case {
        AnimationCurve curve;
        std::vector<float> writes;
    };
    // The curve's value is held between 0 and 1 and then placed between the alphas 0.2 and 0.8.
    // The first curve gives twice the time: 0.5 at the first step makes 0.2 + 0.6 * 0.5 = 0.5, and
    // later values stay at 1, so at 0.8. The second never rises above 0 and stays at 0.2. The last
    // write follows the curve too, so a curve that does not end at 1 leaves the label short of the
    // goal.
    const Case cases[] = {
        {AnimationCurve::Linear(0, 0, 1, 2), {0.5f, 0.8f, 0.8f, 0.8f}},
        {AnimationCurve::Linear(0, -1, 1, 0), {0.2f, 0.2f, 0.2f, 0.2f}},
        {AnimationCurve::Constant(0, 1, 0.5f), {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        Text& label = MakeLabel("Label", Color(1, 1, 1, 0.2f));
        std::vector<float> writes;
        ColorAnimation::AnimateAlpha(label, 0.8f, 1, c.curve, nullptr);
        for (int i = 0; i < 4; ++i) {
            writes.push_back(label.color.a);
            engine.RunFrame(dt);
        }
        for (std::size_t i = 0; i < writes.size(); ++i) {
            // 0.2 and 0.8 have no exact binary form, so a small difference is allowed here.
            EXPECT_NEAR(writes[i], c.writes[i], 1e-6f) << i;
        }
    }
}

TEST_F(ColorAnimationTest, ColourAtOnceKeepsTheAlphaAndEndsOnTheNextFrame) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 0.6f));
    const Routine routine = ColorAnimation::AnimateColor(label, Color(0, 1, 0, 0.1f));
    EXPECT_EQ(label.color, Color(0, 1, 0, 0.6f));
    // The routine lives one frame longer than its only write, and it leaves the table when it
    // ends.
    EXPECT_TRUE(routine);
    engine.RunFrame(dt);
    EXPECT_FALSE(routine);
    EXPECT_FALSE(AnimatingColor(label));
}

TEST_F(ColorAnimationTest, DescendantsTakePartInHierarchyOrderUnlessExcluded) {
    Text& root = MakeLabel("Root", Color(1, 1, 1, 1));
    Text& child = MakeLabel("Child", Color(1, 1, 1, 1), &root.GetTransform());
    Text& grandchild = MakeLabel("Grandchild", Color(1, 1, 1, 1), &child.GetTransform());
    grandchild.GetSceneObject().SetActive(false);

    // This overload has no duration, so the values can be checked right after the call without
    // running a frame.
    ColorAnimation::AnimateAlpha(root, 0.5f, nullptr);
    EXPECT_EQ(root.color.a, 0.5f);
    EXPECT_EQ(child.color.a, 0.5f);
    EXPECT_EQ(grandchild.color.a, 0.5f) << "inactive descendants too";

    // The bool after the duration decides here whether descendants take part. In the overload
    // where a delay follows it, the bool in the same place asks for the target's destruction, so
    // the arguments after it decide which meaning applies.
    ColorAnimation::AnimateAlpha(root, 0.25f, 0, false, nullptr);
    EXPECT_EQ(root.color.a, 0.25f);
    EXPECT_EQ(child.color.a, 0.5f);
    ColorAnimation::AnimateColor(root, Color(1, 0, 0), 0, false, nullptr);
    // The alpha stays at the 0.25 just written, because a colour animation leaves alpha alone.
    EXPECT_EQ(root.color, Color(1, 0, 0, 0.25f));
    EXPECT_EQ(child.color, Color(1, 1, 1, 0.5f));
}

TEST_F(ColorAnimationTest, TargetWithoutAdaptersRunsItsWholeDurationWritingNothing) {
    SceneObject& bare = engine.GetScene().CreateObject("Bare");
    Text* text = bare.AddComponent<Text>();
    const Text& child = MakeLabel("Child", Color(1, 1, 1, 1), &bare.GetTransform());
    int done = 0;
    // With no adapter on the target and descendants left out, there is nothing to write to. The
    // timing is the same as for a visible fade: a step in the call, a step in the first frame and
    // the callback in the second.
    ColorAnimation::AnimateAlpha(*text, 0, 0.5f, false, [&](Text*) { ++done; });
    EXPECT_EQ(text->color.a, 1);
    engine.RunFrame(dt);
    EXPECT_EQ(done, 0);
    engine.RunFrame(dt);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(child.color.a, 1) << "the child's adapter is left out";
}

TEST_F(ColorAnimationTest, StoppedAnimationKeepsItsColoursAndSkipsItsCallback) {
    Text& label = MakeLabel("Label", Color(0, 0, 0, 0));
    int alphaDone = 0;
    int colourDone = 0;
    ColorAnimation::AnimateAlpha(label, 1, 1, [&](Text*) { ++alphaDone; });
    ColorAnimation::AnimateColor(label, Color(1, 1, 1), 1, [&](Text*) { ++colourDone; });
    engine.RunFrame(dt);
    ColorAnimation::StopAllColorAnimations(label);
    EXPECT_FALSE(AnimatingColor(label));
    EXPECT_TRUE(AnimatingAlpha(label)) << "stopping one kind leaves the other";
    // The alpha animation is still running, so the next frame changes the alpha of the label; only
    // red is compared with this copy.
    const Color atStop = label.color;
    engine.RunFrame(dt);
    EXPECT_EQ(label.color.r, atStop.r);
    ColorAnimation::StopAllAlphaAnimations(label);
    const float alphaAtStop = label.color.a;
    // Six frames are more than the whole fade would have needed, so a callback that was only late
    // would have been counted.
    for (int i = 0; i < 6; ++i) {
        engine.RunFrame(dt);
    }
    EXPECT_EQ(label.color.a, alphaAtStop);
    EXPECT_EQ(alphaDone + colourDone, 0);
    ColorAnimation::StopAllAlphaAnimations(label); // nothing to stop
}

TEST_F(ColorAnimationTest, CallbackMayStartTheNextAnimationOnItsOwnTarget) {
    Text& label = MakeLabel("Label", Color(1, 1, 1, 0));
    int fadedOut = 0;
    ColorAnimation::AnimateAlpha(
        label, 1, 0.5f, [&](Text* t) { ColorAnimation::AnimateAlpha(*t, 0, 0.5f, [&](Text*) { ++fadedOut; }); });
    engine.RunFrame(dt);
    engine.RunFrame(dt);
    // The second frame runs the callback, and the fade out takes its own first step inside it,
    // from 1 to 0.5.
    EXPECT_EQ(label.color.a, 0.5f) << "the fade out began inside the fade in's callback";
    // Both fades use the same table entry, as they share a target. The first has to give up the
    // entry before its callback runs, or leave alone one that is no longer its own; otherwise its
    // ending would remove the new fade.
    EXPECT_TRUE(AnimatingAlpha(label));
    engine.RunFrame(dt);
    engine.RunFrame(dt);
    EXPECT_EQ(fadedOut, 1);
    EXPECT_EQ(label.color.a, 0);
}

} // namespace
} // namespace powder
