#include "engine/input/PointerInput.h"

#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace powder {
namespace {

using Kind = PointerEvent::Kind;

PointerState Idle(Vector2 at) {
    return {at, false, false, false};
}
// The frame of a press also reads as held, while the frame of a release does not.
PointerState Down(Vector2 at) {
    return {at, true, true, false};
}
PointerState Held(Vector2 at) {
    return {at, false, true, false};
}
PointerState Up(Vector2 at) {
    return {at, false, false, true};
}

std::string Describe(const PointerState& s) {
    return "(" + std::to_string(s.position.x) + ", " + std::to_string(s.position.y) + ")" +
           (s.wentDown ? " down" : "") + (s.held ? " held" : "") + (s.wentUp ? " up" : "");
}

struct Case {
    // Becomes part of the gtest test name, so it must be unique and hold only letters and digits.
    const char* name;
    /// Events handed over at each frame's poll.
    std::vector<std::vector<PointerEvent>> frames;
    // May be longer than frames: the extra samples get no new events and show the waiting ones
    // draining.
    std::vector<PointerState> expected;
};

class PointerInputCases : public ::testing::TestWithParam<Case> {};

TEST_P(PointerInputCases, FramesReadAsARecordingCanHoldThem) {
    const Case& c = GetParam();
    PointerInput input;
    // SetSource takes ownership and returns a reference to the source, so events can still be
    // scripted after handing it over.
    auto& script = input.SetSource(std::make_unique<ScriptedInputSource>());
    for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
        for (const PointerEvent& event : c.frames[frame]) {
            // Frame numbers serve as poll numbers because each Sample polls once and polls count
            // from 0.
            script.At(frame, event);
        }
    }
    // A shorter list would leave scripted frames unchecked without failing.
    ASSERT_GE(c.expected.size(), c.frames.size());
    for (std::size_t frame = 0; frame < c.expected.size(); ++frame) {
        input.Sample();
        EXPECT_EQ(input.State(), c.expected[frame])
            << "frame " << frame << ": " << Describe(input.State()) << ", expected " << Describe(c.expected[frame]);
    }
}

// Three distinct positions, so a state shows which event it took its position from.
const Vector2 a{10, 20};
const Vector2 b{30, 40};
const Vector2 c{50, 60};

INSTANTIATE_TEST_SUITE_P(
    PointerInput, PointerInputCases,
    ::testing::Values(
        Case{
            "PressHeldRelease", {{{Kind::Press, a}}, {}, {{Kind::Release, b}}, {}}, {Down(a), Held(a), Up(b), Idle(b)}},
        Case{"PressAndReleaseInOneFrameGoOverTwoFrames",
             {{{Kind::Press, a}, {Kind::Release, b}}, {}, {}},
             {Down(a), Up(b), Idle(b)}},
        Case{"ReleaseAndPressInOneFrameGoOverTwoFrames",
             {{{Kind::Press, a}}, {{Kind::Release, b}, {Kind::Press, c}}, {}, {}},
             {Down(a), Up(b), Down(c), Held(c)}},
        Case{"ThreeEdgesInOneFrameTakeThreeFrames",
             {{{Kind::Press, a}, {Kind::Release, b}, {Kind::Press, c}}, {}, {}, {}},
             {Down(a), Up(b), Down(c), Held(c)}},
        Case{"SecondReleaseWithoutAPressOnlyMoves",
             {{{Kind::Press, a}}, {{Kind::Release, a}}, {{Kind::Release, b}}, {}},
             {Down(a), Up(a), Idle(b), Idle(b)}},
        Case{"PressWhileHeldOnlyMoves", {{{Kind::Press, a}}, {{Kind::Press, b}}, {}}, {Down(a), Held(b), Held(b)}},
        Case{"MovesFollowTheLatestPosition",
             {{{Kind::Move, a}, {Kind::Move, b}}, {{Kind::Move, a}, {Kind::Press, b}}, {{Kind::Move, c}}, {}},
             {Idle(b), Down(b), Held(c), Held(c)}},
        Case{"APressReadsWhereItWentDownAndTheMovesAfterItWaitForTheNextFrame",
             {{{Kind::Move, c}, {Kind::Press, a}, {Kind::Move, b}, {Kind::Move, c}}, {}, {}},
             {Down(a), Held(c), Held(c)}},
        Case{"MovesAfterAWaitingEdgeWaitWithIt",
             {{{Kind::Press, a}, {Kind::Move, b}, {Kind::Release, b}, {Kind::Move, c}}, {}, {}},
             {Down(a), Up(c), Idle(c)}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PointerInput, WithoutASourceStaysIdle) {
    PointerInput input;
    input.Sample();
    EXPECT_EQ(input.State(), PointerState{});
    EXPECT_EQ(input.MousePosition(), Vector3::zero());
}

TEST(PointerInput, ANewSourceDropsWhatTheOldOneLeftWaiting) {
    PointerInput input;
    auto& first = input.SetSource(std::make_unique<ScriptedInputSource>());
    first.Press(a);
    first.Release(b);
    input.Sample();
    // The press was used by this frame, so only the release is waiting.
    EXPECT_EQ(input.Waiting(), 1u);
    input.SetSource(std::make_unique<ScriptedInputSource>());
    EXPECT_EQ(input.Waiting(), 0u);
    input.Sample();
    // Still held: the new source has not released the pointer.
    EXPECT_EQ(input.State(), Held(a));
}

TEST(ScriptedInputSource, HandsEventsOverAtTheirPoll) {
    ScriptedInputSource script;
    // At names the poll, counted from 0, whereas Move goes to the next one. The move therefore
    // arrives at poll 0, nothing at poll 1 and the press at poll 2.
    script.At(2, {Kind::Press, a});
    script.Move(b);
    std::vector<PointerEvent> events;
    script.Poll(events);
    EXPECT_EQ(events, (std::vector<PointerEvent>{{Kind::Move, b}}));
    // Without clearing, the move from the first poll would still be in the vector and the check
    // for an empty poll would fail.
    events.clear();
    script.Poll(events);
    EXPECT_TRUE(events.empty());
    // A poll number already passed means the next poll.
    script.At(0, {Kind::Release, c});
    EXPECT_EQ(script.Scheduled(), 2u);
    script.Poll(events);
    // Both are due at the same poll and come out in the order they were scheduled.
    EXPECT_EQ(events, (std::vector<PointerEvent>{{Kind::Press, a}, {Kind::Release, c}}));
    EXPECT_EQ(script.Polls(), 3u);
    EXPECT_EQ(script.Scheduled(), 0u);
}

/// Writes down the pointer as each hook of the frame sees it.
class PointerWatcher : public Behaviour {
public:
    std::vector<std::string> log;
    void FixedUpdate() override { Note("Fixed"); }
    void Update() override { Note("Update"); }

private:
    void Note(const char* hook) {
        const PointerInput& input = Engine::Of(*this).Input();
        log.push_back(std::string(hook) + (input.GetMouseButtonDown() ? " down" : "") +
                      (input.GetMouseButton() ? " held" : "") + (input.GetMouseButtonUp() ? " up" : ""));
    }
};

TEST(PointerInput, TheFrameSamplesAfterTheFixedStepsAndBeforeUpdate) {
    Engine engine;
    auto& script = engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
    auto* watcher = engine.GetScene().CreateObject("Watcher").AddComponent<PointerWatcher>();
    script.Press(a);
    // One fixed step per frame: it sees the state sampled in the frame before.
    engine.RunFrame(engine.FixedDeltaTime());
    // Scheduled after the first frame has polled, so the second frame picks it up.
    script.Release(a);
    engine.RunFrame(engine.FixedDeltaTime());
    engine.RunFrame(engine.FixedDeltaTime());
    // Each fixed step repeats what the previous Update saw: "Update down held" is followed by
    // "Fixed down held" a frame later. Sampling before the fixed steps would make the first entry
    // "Fixed down held".
    EXPECT_EQ(watcher->log, (std::vector<std::string>{"Fixed", "Update down held", "Fixed down held", "Update up",
                                                      "Fixed up", "Update"}));
    EXPECT_EQ(engine.Input().MousePosition(), Vector3(a.x, a.y, 0));
}

} // namespace
} // namespace powder
