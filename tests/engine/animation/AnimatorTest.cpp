#include "engine/animation/Animator.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineTypes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder {
namespace {

// Builds a clip with a single curve. An empty path animates the animator's own object; otherwise
// the path names a child below it.
AnimationClip Clip(std::string name, std::string property, AnimationCurve curve, bool loop = false,
                   std::string path = "") {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    clip.curves.push_back(AnimationClipCurve{std::move(path), std::move(property), std::move(curve)});
    return clip;
}

// The exit time stays unset here, so such a transition depends on its conditions alone unless the
// caller adds one.
AnimatorStateTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions) {
    AnimatorStateTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    return t;
}

/// A door: "Closed" until the bool "Open" holds, then "Opening" (rises 2 in Y over 2 s, then holds), and back
/// to "Closed" on the trigger "Slam" from any state.
class AnimatorTest : public ::testing::Test {
protected:
    /// These tests step in frames of up to a second: the cap on one frame's length sits above them.
    static constexpr ClockDef longFrames{.maxFrameLength = 4, .maxFixedStepsPerFrame = 201};
    AnimatorTest() { engine.SetClock(longFrames); }
    void SetUp() override {
        // The first flag marks a trigger, which is used up by the transition it causes. "Open" is
        // a plain bool and keeps its value.
        door.parameters = {{"Open", false, false}, {"Slam", true, false}};
        door.clips = {Clip("Rest", "localPosition.y", AnimationCurve::Constant(0, 1, 0)),
                      Clip("Rise", "localPosition.y", AnimationCurve::Linear(0, 0, 2, 2))};
        door.states = {{"Closed", "Rest", 1}, {"Opening", "Rise", 1}};
        // The empty source name lets the second transition start from any state.
        door.transitions = {Transition("Closed", "Opening", {{"Open", true}}), Transition("", "Closed", {{"Slam"}})};
        animator = engine.GetScene().CreateObject("door").AddComponent<Animator>();
        animator->controller = &door;
    }

    Engine engine;
    AnimatorController door;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndSwitchesOnABool) {
    // Read before any frame has run. The controller names no default state, so the first one in
    // the list is current.
    AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Closed"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Closed"));

    animator->SetBool("Open", true);
    EXPECT_TRUE(animator->GetBool("Open"));
    EXPECT_TRUE(animator->GetBool(Animator::StringToHash("Open")));
    engine.RunFrame(0.5f);
    info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Opening"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.0f) << "a state entered in this frame starts at its beginning";
    engine.RunFrame(0.5f);
    // One frame of 0.5 s into a clip of 2 s is a quarter.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(1).IsName("Opening")) << "one layer only";
}

TEST_F(AnimatorTest, ClipsWriteTheirKeysToTheTransformEachFrameAndHoldTheirEnd) {
    Transform& t = animator->GetTransform();
    // X and Z get values no clip would write, so a change to either shows. The Y of 9 must give
    // way to the clip's 0.
    t.SetLocalPosition(Vector3(5, 9, 7));
    animator->SetBool(Animator::StringToHash("Open"), true);
    engine.RunFrame(0.5f);
    EXPECT_EQ(t.LocalPosition(), Vector3(5, 0, 7)) << "only the keyed component moves";
    engine.RunFrame(0.5f);
    EXPECT_EQ(t.LocalPosition(), Vector3(5, 0.5f, 7));
    // Five more seconds run well past the 2 s clip, so Y must stop at 2 instead of rising further
    // or starting over.
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(0.5f);
    }
    EXPECT_EQ(t.LocalPosition(), Vector3(5, 2, 7));
    // Cleared by hand so that only a write in the next frame could set it again.
    t.hasChanged = false;
    engine.RunFrame(0.5f);
    EXPECT_FALSE(t.hasChanged) << "a held pose leaves the transform alone";
}

TEST_F(AnimatorTest, ATriggerFromAnyStateIsConsumedByItsTransition) {
    animator->SetBool("Open", true);
    engine.RunFrame(0.5f);
    // Without this the closed door would be free to open again, since "Open" would still hold.
    animator->SetBool("Open", false);
    animator->SetTrigger("Slam");
    engine.RunFrame(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    // GetBool reads triggers too, which is how the test sees that the trigger was used up.
    EXPECT_FALSE(animator->GetBool("Slam")) << "consumed";
    animator->SetTrigger(Animator::StringToHash("Slam"));
    // Withdrawn before a frame could act on it.
    animator->ResetTrigger("Slam");
    EXPECT_FALSE(animator->GetBool("Slam"));
    engine.RunFrame(0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
}

TEST_F(AnimatorTest, AnUnknownParameterIsAWarningAndChangesNothing) {
    LogCapture capture;
    animator->SetBool("Missing", true);
    // A bare id has no name to report, so the warning carries the number instead.
    animator->SetTrigger(12345);
    EXPECT_FALSE(animator->GetBool("Missing"));
    EXPECT_TRUE(capture.Contains("no parameter 'Missing'"));
    EXPECT_TRUE(capture.Contains("no parameter with id 12345"));
    animator->SetTrigger("Open"); // a bool is not a trigger
    EXPECT_FALSE(animator->GetBool("Open"));
}

TEST_F(AnimatorTest, ExitTimeTransitionsWaitForTheStateToPlayAndLoopingClipsStartOver) {
    AnimatorController spinner;
    // Turns the child by 90 degrees a second and loops. The state below plays it at speed 2, so
    // one pass takes 0.5 s.
    spinner.clips = {Clip("Spin", "localEulerAngles.y", AnimationCurve::Linear(0, 0, 1, 90), true, "Blade"),
                     Clip("Grow", "localScale.x", AnimationCurve::Linear(0, 1, 1, 3))};
    spinner.states = {{"Spinning", "Spin", 2}, {"Growing", "Grow", 1}};
    spinner.defaultState = "Spinning";
    // With no conditions, the exit time alone holds this transition back.
    AnimatorStateTransition after = Transition("Spinning", "Growing", {});
    after.hasExitTime = true;
    // Counted in passes through the clip, not in seconds: three passes of 0.5 s are 1.5 s.
    after.exitTime = 3;
    spinner.transitions = {after};
    SceneObject& rotor = engine.GetScene().CreateObject("rotor");
    SceneObject& blade = engine.GetScene().CreateObject("Blade");
    // The child's name has to match the clip's path, and it must hang below the animator's object
    // to be found.
    blade.GetTransform().SetParent(&rotor.GetTransform(), false);
    auto* a = rotor.AddComponent<Animator>();
    a->controller = &spinner;

    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FLOAT_EQ(info.length, 0.5f) << "a clip of 1 s at speed 2";
    EXPECT_TRUE(info.loop);
    // 0.125 s at speed 2 is 0.25 of the clip, and 90 * 0.25 = 22.5 degrees.
    engine.RunFrame(0.125f); // a quarter of the clip
    EXPECT_NEAR(blade.GetTransform().LocalEulerAngles().y, 22.5f, 1e-3f);
    // 0.625 s at speed 2 is 1.25 passes. The loop drops the whole pass, which leaves the same 22.5
    // degrees.
    engine.RunFrame(0.5f); // wrapped around, five quarters in
    EXPECT_NEAR(blade.GetTransform().LocalEulerAngles().y, 22.5f, 1e-3f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Spinning"));
    // 0.125 + 0.5 + 0.875 = 1.5 s, exactly the three passes.
    engine.RunFrame(0.875f); // three times through: the exit time is reached
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Growing"));
    engine.RunFrame(0.5f);
    // Half of the 1 s clip that scales from 1 to 3. The frame that entered the state added no
    // time.
    EXPECT_FLOAT_EQ(rotor.GetTransform().LocalScale().x, 2.0f);
}

TEST_F(AnimatorTest, ControllersLoadFromDataFilesAndAnimatorsFromScenes) {
    // The files refer to types by name, so the types are registered before anything is loaded.
    RegisterEngineTypes();
    // The process id keeps test runs at the same time out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("powder-animator-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the load reads it.
    std::ofstream(root / "door.json") << R"({"format": 1, "kind": "asset", "type": "AnimatorController", "fields": {
        "parameters": [{"name": "Activated"}],
        "clips": [{"name": "Idle", "length": 1, "curves": []},
                  {"name": "Open", "curves": [{"property": "localScale.y", "curve": [[0, 1], [0.5, 3]]}]}],
        "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Open", "clip": "Open", "speed": 0.5}],
        "defaultState": "Idle",
        "transitions": [{"from": "Idle", "to": "Open", "conditions": [{"parameter": "Activated", "value": true}]}]}})";
    std::ofstream(root / "scene.json") << R"({"format": 1, "kind": "scene", "objects": [{"name": "Door",
        "components": [{"type": "Animator", "fields": {"controller": {"asset": "door.json"}}}]}]})";
    engine.SetAssetsRoot(root);
    auto loaded = engine.Assets().LoadScene("scene.json");
    // Removed ahead of the assertions, which may leave the test early. The scene and its
    // controller are in memory by now.
    std::filesystem::remove_all(root);
    ASSERT_TRUE(loaded) << loaded.Error().Message();
    auto* a = loaded.Value()[0]->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(a->runtimeAnimatorController()->clips.size(), 2u);
    EXPECT_FLOAT_EQ(a->runtimeAnimatorController()->clips[1].Length(), 0.5f) << "the time of the last key";
    a->SetBool("Activated", true);
    engine.RunFrame(0.5f);
    // The 0.5 s clip played at speed 0.5 takes 0.5 / 0.5 = 1 s.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length, 1.0f) << "half a second at half speed";
    engine.RunFrame(0.5f);
    // The frame before only entered the state. This one plays 0.5 s * 0.5 = 0.25 s of the clip,
    // halfway from 1 to 3.
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().y, 2.0f);
}

} // namespace
} // namespace powder
