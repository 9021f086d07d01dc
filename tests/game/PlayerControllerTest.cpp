#include "game/PlayerController.h"

#include "engine/core/LogCapture.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Engine.h"
#include "game/GameTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

using Action = InputRecorder::ActionType;
using Mode = PlayerController::RecordMode;

/// One raised event: which, when (game time) and where.
struct Raised {
    char kind; // 'P' press, 'C' click
    float time;
    Vector3 at;

    bool operator==(const Raised& o) const {
        return kind == o.kind && std::bit_cast<std::uint32_t>(time) == std::bit_cast<std::uint32_t>(o.time) &&
               std::bit_cast<std::uint32_t>(at.x) == std::bit_cast<std::uint32_t>(o.at.x) &&
               std::bit_cast<std::uint32_t>(at.y) == std::bit_cast<std::uint32_t>(o.at.y) &&
               std::bit_cast<std::uint32_t>(at.z) == std::bit_cast<std::uint32_t>(o.at.z);
    }
};

std::ostream& operator<<(std::ostream& out, const Raised& r) {
    return out << r.kind << "@" << r.time << "(" << r.at.x << ", " << r.at.y << ", " << r.at.z << ")";
}

/// A player under a top-down camera 10 above the origin, its pointer scripted, its events written down.
class PlayerFixture {
public:
    PlayerFixture()
        : script(engine.Input().SetSource(std::make_unique<ScriptedInputSource>())),
          camera(Camera::CreateTopDown(engine.GetScene())) {
        RegisterGameTypes();
        player = engine.GetScene().CreateObject("Player").AddComponent<PlayerController>();
        player->mainCamera = &camera;
        player->PressedOnPosition.AddForever([this](Vector3 p) { raised.push_back({'P', Time::Now(), p}); });
        player->ClickOnPosition.AddForever([this](Vector3 p) { raised.push_back({'C', Time::Now(), p}); });
    }

    /// The screen pixel over a world point of the plane.
    Vector2 Screen(float x, float z) const {
        const Vector3 s = camera.WorldToScreenPoint(Vector3(x, player->targetY, z));
        return {s.x, s.y};
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(dt);
        }
    }
    std::vector<char> Kinds() const {
        std::vector<char> kinds;
        for (const Raised& r : raised) {
            kinds.push_back(r.kind);
        }
        return kinds;
    }

    Engine engine;
    ScriptedInputSource& script;
    Camera& camera;
    PlayerController* player = nullptr;
    std::vector<Raised> raised;
};

TEST(PlayerController, PointerPositionsLieWhereTheCameraRayCrossesThePlane) {
    PlayerFixture f;
    f.player->targetY = 0.25f;
    const Vector3 points[] = {Vector3(0, 0.25f, 0), Vector3(2, 0.25f, -3), Vector3(-1.5f, 0.25f, 4.5f)};
    for (const Vector3& p : points) {
        f.script.Move(f.Screen(p.x, p.z));
        f.engine.RunFrame(0.02f);
        const Vector3 at = f.player->CurrentMousePosition();
        EXPECT_EQ(at, p) << at.x << ", " << at.y << ", " << at.z;
        EXPECT_EQ(at.y, 0.25f) << "exactly on the plane";
    }
}

TEST(PlayerController, ARayParallelToThePlaneGivesThePointOfThePlaneUnderItsOrigin) {
    PlayerFixture f;
    // Looking along +Z, level with the plane or above it: no crossing at all.
    for (float height : {0.5f, 3.0f}) {
        f.camera.GetTransform().SetPosition(Vector3(1, height, 2));
        f.camera.GetTransform().SetRotation(Quaternion::identity());
        f.script.Move(Vector2(540, 960));
        f.engine.RunFrame(0.02f);
        const Ray ray = f.camera.ScreenPointToRay(f.engine.Input().MousePosition());
        const Vector3 at = f.player->CurrentMousePosition();
        EXPECT_EQ(at, Vector3(ray.origin.x, 0.5f, ray.origin.z)) << height;
    }
}

TEST(PlayerController, WithoutACameraPositionsReadTheOriginOfThePlaneAndSaySoOnce) {
    PlayerFixture f;
    f.player->mainCamera = nullptr;
    LogCapture log;
    EXPECT_EQ(f.player->CurrentMousePosition(), Vector3(0, 0.5f, 0));
    f.player->CurrentMousePosition();
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].text.find("mainCamera"), std::string::npos);
}

TEST(PlayerController, APressAndReleaseInOneFramePressThenClick) {
    PlayerFixture f;
    f.script.Press(f.Screen(1, 1));
    f.script.Release(f.Screen(2, 1));
    f.engine.RunFrame(0.02f);
    f.engine.RunFrame(0.02f);
    f.engine.RunFrame(0.02f);
    ASSERT_EQ(f.Kinds(), (std::vector<char>{'P', 'C'}));
    EXPECT_EQ(f.raised[0].at, Vector3(1, 0.5f, 1));
    EXPECT_EQ(f.raised[1].at, Vector3(2, 0.5f, 1));
    EXPECT_EQ(f.raised[1].time, 0.04f);
}

TEST(PlayerController, AReleaseIsAClickUpToExactlyClickDeltaAfterThePress) {
    // Frames of 1/8 s keep game time exact, so the release lands exactly on the limit. The pointer is read once
    // a frame, so the hold is judged at its shortest: from the end of the frame that saw the press to the start
    // of the frame that saw the release.
    struct Case {
        int heldFrames;
        bool click;
    };
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        PlayerFixture f;
        f.player->clickDelta = 0.25f;
        f.script.Press(f.Screen(0, 0));
        f.engine.RunFrame(0.125f);
        f.Frames(c.heldFrames - 1, 0.125f);
        f.script.Release(f.Screen(0, 0));
        f.Frames(2, 0.125f);
        const std::vector<char> kinds = f.Kinds();
        const int clicks = static_cast<int>(std::count(kinds.begin(), kinds.end(), 'C'));
        EXPECT_EQ(clicks, c.click ? 1 : 0) << c.heldFrames << " frames held";
        EXPECT_EQ(f.player->timeToDown, c.click ? -1.0 : 0.125);
    }
}

TEST(PlayerController, AtALowFrameRateEveryTapShorterThanClickDeltaIsAClickAndALongHoldIsNot) {
    // The window reads the pointer once a frame: a tap that really lasted `held` seconds reaches the game in the
    // first frames sampled after its press and after its release. Frames of 7 to 15 a second, steady or uneven
    // (with the odd frame longer than clickDelta itself).
    struct Pace {
        const char* name;
        std::vector<float> frames; // repeated
    };
    const Pace paces[] = {
        {"7 a second", {1.0f / 7}},
        {"10 a second", {0.1f}},
        {"15 a second", {1.0f / 15}},
        {"uneven", {0.07f, 0.1f, 0.21f, 0.13f, 0.09f, 0.15f, 0.066f, 0.12f}},
    };
    for (const Pace& pace : paces) {
        // Sample times of frames 1, 2, ...: poll n of the script is the sample of frame n + 1.
        std::vector<double> samples;
        double t = 0;
        for (int i = 0; i < 120; ++i) {
            t += pace.frames[static_cast<std::size_t>(i) % pace.frames.size()];
            samples.push_back(t);
        }
        const auto poll = [&](double at) {
            return static_cast<std::uint64_t>(std::lower_bound(samples.begin(), samples.end(), at) - samples.begin());
        };
        const float longest = *std::max_element(pace.frames.begin(), pace.frames.end());
        struct Tap {
            float held;
            bool click;
        };
        const Tap taps[] = {{0.03f, true},
                            {0.08f, true},
                            {0.12f, true},
                            {0.15f, true},
                            {0.19f, true},
                            // Longer than clickDelta by more than the two frames its edges may hide in.
                            {0.2f + 2 * longest + 0.01f, false}};
        for (const Tap& tap : taps) {
            for (int start = 0; start < 16; ++start) {
                PlayerFixture f;
                f.player->useFixedUpdate = true;
                const double pressed = 1.0 + 0.061 * start;
                f.script.At(poll(pressed), {PointerEvent::Kind::Press, f.Screen(0, 0)});
                f.script.At(poll(pressed + tap.held), {PointerEvent::Kind::Release, f.Screen(0, 0)});
                for (std::size_t i = 0; i < 60; ++i) {
                    f.engine.RunFrame(pace.frames[i % pace.frames.size()]);
                }
                const std::vector<char> kinds = f.Kinds();
                EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'C'), tap.click ? 1 : 0)
                    << tap.held << " s held, frames " << pace.name << ", pressed at " << pressed << " s";
            }
        }
    }
}

TEST(PlayerController, ReplayedStepsFollowTheClickRules) {
    // Recordings can hold steps the live pointer never gives, so these rules are shown on replays.
    std::vector<Action> longHold(1, Action::MouseDown);
    longHold.insert(longHold.end(), 11, Action::MouseHold); // up 12 steps of 0.02 s after the press
    longHold.push_back(Action::MouseUp);
    struct Case {
        const char* name;
        std::vector<Action> steps;
        std::vector<char> expected;
    };
    const Case cases[] = {
        {"a second release without a press is no click",
         {Action::MouseDown, Action::MouseHold, Action::MouseUp, Action::Nothing, Action::MouseUp},
         {'P', 'P', 'C'}},
        {"a release soon after the start with no press before it is a click", {Action::MouseUp}, {'C'}},
        {"a long hold ends without a click", longHold, std::vector<char>(12, 'P')},
        {"the first step of a recording is replayed too", {Action::MouseDown, Action::MouseUp}, {'P', 'C'}},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        InputRecorder recording;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            recording.AddLine({Vector3(static_cast<float>(i), 0.5f, 0), c.steps[i]});
        }
        f.player->recorderData = &recording;
        f.player->recorderMode = Mode::Read;
        f.player->InitNewStage();
        f.Frames(static_cast<int>(c.steps.size()) + 3, 0.02f);
        EXPECT_EQ(f.Kinds(), c.expected) << c.name;
        if (!f.raised.empty()) {
            EXPECT_EQ(f.raised[0].at, Vector3(0, 0.5f, 0)) << c.name << ": the first event is at entry 0";
        }
    }
}

TEST(PlayerController, ATapInFramesWithoutAFixedStepStillReachesTheNextStep) {
    // Binary fractions keep the step accumulator exact: steps of 1/32 s, frames of 1/128 s between them.
    PlayerFixture f;
    ClockDef clock;
    clock.fixedDeltaTime = 1.0f / 32;
    ASSERT_TRUE(f.engine.SetClock(clock));
    f.player->useFixedUpdate = true;
    f.Frames(16, 1.0f / 32); // half a second: past clickDelta, so only a press makes the release a click
    f.script.Press(f.Screen(1, 1));
    f.engine.RunFrame(1.0f / 128);
    f.script.Release(f.Screen(1, 1));
    f.Frames(2, 1.0f / 128); // still no fixed step: the release frame must not erase the press
    EXPECT_TRUE(f.raised.empty());
    f.engine.RunFrame(1.0f / 128); // the step
    EXPECT_EQ(f.Kinds(), (std::vector<char>{'C'}));
    f.Frames(8, 1.0f / 32);
    EXPECT_EQ(f.Kinds(), (std::vector<char>{'C'})) << "each flag is used by one step only";
}

TEST(PlayerController, AStepThatSawAPressAndAReleaseIsRecordedAsBothAndReplayedAsLivePlaySawIt) {
    // Steps of 1/32 s and frames of 1/128 s: three frames without a step between two steps, each taking one edge
    // of the pointer, so one step sees them all.
    struct Case {
        const char* name;
        bool heldBefore;
        std::vector<PointerEvent::Kind> edges;
        Action recorded;
        std::vector<char> raised;
    };
    using Kind = PointerEvent::Kind;
    const Case cases[] = {
        {"a tap", false, {Kind::Press, Kind::Release}, Action::MouseDownUp, {'C'}},
        {"a tap, then a new press held",
         false,
         {Kind::Press, Kind::Release, Kind::Press},
         Action::MouseUpDown,
         {'C', 'P'}},
        {"the end of a long press and a new press held",
         true,
         {Kind::Release, Kind::Press},
         Action::MouseUpDown,
         {'P'}},
        {"the end of a long press and a tap",
         true,
         {Kind::Release, Kind::Press, Kind::Release},
         Action::MouseDownUp,
         {'C'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputRecorder recording;
        const auto play = [&](Mode mode) {
            PlayerFixture f;
            ClockDef clock;
            clock.fixedDeltaTime = 1.0f / 32;
            EXPECT_TRUE(f.engine.SetClock(clock));
            f.player->recorderData = &recording;
            f.player->recorderMode = mode;
            f.player->InitNewStage();
            if (mode == Mode::Write) {
                if (c.heldBefore) {
                    f.script.Press(f.Screen(1, 1));
                }
                f.Frames(16, 1.0f / 32); // half a second: any press before is too old for a click
                for (const Kind edge : c.edges) {
                    f.script.Push({edge, f.Screen(2, 1)});
                    f.engine.RunFrame(1.0f / 128);
                }
                f.Frames(4 - static_cast<int>(c.edges.size()), 1.0f / 128);
                f.Frames(2, 1.0f / 32);
            } else {
                for (const float length : recording.frameLengths) {
                    f.engine.RunFrame(length);
                }
            }
            // What the step that saw the edges raised.
            std::vector<Raised> atStep;
            for (const Raised& r : f.raised) {
                if (r.time == 17.0f / 32) {
                    atStep.push_back(r);
                }
            }
            return atStep;
        };
        const std::vector<Raised> live = play(Mode::Write);
        std::vector<char> kinds;
        for (const Raised& r : live) {
            kinds.push_back(r.kind);
        }
        EXPECT_EQ(kinds, c.raised);
        ASSERT_GT(recording.LinesRecorded(), 17);
        EXPECT_EQ(recording.Action(16), c.recorded);
        EXPECT_EQ(play(Mode::Read), live);
    }
}

TEST(PlayerController, WriteModeRecordsOneEntryPerFixedStepAndTheFrameLengths) {
    PlayerFixture f;
    InputRecorder recording;
    recording.AddLine({Vector3(9, 9, 9), Action::MouseHold}); // an earlier attempt's
    f.player->recorderData = &recording;
    f.player->recorderMode = Mode::Write;
    f.player->InitNewStage();
    EXPECT_TRUE(f.player->useFixedUpdate);

    // Frames of 0.04 s run two fixed steps each, on the state sampled in the frame before.
    f.script.Press(f.Screen(1, 2));
    f.engine.RunFrame(0.04f); // steps see nothing yet; the press is sampled after them
    f.script.Release(f.Screen(3, 2));
    f.engine.RunFrame(0.04f); // steps: down, then held
    f.engine.RunFrame(0.04f); // steps: up, then nothing
    const std::vector<Action> expected = {Action::Nothing,   Action::Nothing, Action::MouseDown,
                                          Action::MouseHold, Action::MouseUp, Action::Nothing};
    ASSERT_EQ(recording.LinesRecorded(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(recording.Action(i), expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(recording.Position(2), Vector3(1, 0.5f, 2));
    EXPECT_EQ(recording.Position(4), Vector3(3, 0.5f, 2));
    EXPECT_EQ(recording.frameLengths, (std::vector<float>{0.04f, 0.04f, 0.04f}));
    // Down and up reach the steps once each: one press per held step, one click.
    EXPECT_EQ(f.Kinds(), (std::vector<char>{'P', 'P', 'C'}));
}

TEST(PlayerController, AnAttemptWithoutAnInputStepLeavesThePreviousRecordingWhole) {
    PlayerFixture f;
    InputRecorder recording;
    f.player->recorderData = &recording;
    f.player->recorderMode = Mode::Write;
    f.player->InitNewStage();
    f.Frames(3, 0.02f);
    const std::vector<InputRecorder::Line> first = recording.recordedQueue;
    ASSERT_EQ(first.size(), 3u);

    // A new attempt whose first frame is too short for a fixed step.
    f.player->InitNewStage();
    f.engine.RunFrame(0.01f);
    EXPECT_EQ(recording.recordedQueue, first);
    EXPECT_EQ(recording.FramesRecorded(), 3);
    f.player->InitNewStage();
    f.engine.RunFrame(0.01f);
    f.engine.RunFrame(0.01f); // the first step: the new recording starts, with both frames of this attempt
    EXPECT_EQ(recording.LinesRecorded(), 1);
    EXPECT_EQ(recording.frameLengths, (std::vector<float>{0.01f, 0.01f}));
}

TEST(PlayerController, ReadsPastTheEndOfARecordingGiveNoActionAtTheOrigin) {
    PlayerFixture f;
    InputRecorder recording;
    recording.AddLine({Vector3(1, 0.5f, 1), Action::MouseDown});
    recording.AddLine({Vector3(1, 0.5f, 1), Action::MouseHold});
    f.player->recorderData = &recording;
    f.player->recorderMode = Mode::Read;
    f.player->InitNewStage();
    f.script.Press(f.Screen(2, 2)); // the live pointer plays no part in a replay
    f.Frames(6, 0.02f);
    EXPECT_EQ(f.Kinds(), (std::vector<char>{'P', 'P'}));
    EXPECT_EQ(f.player->mousePosition, Vector3::zero());
    EXPECT_FALSE(f.player->mouseButton);
    EXPECT_EQ(f.player->fixedUpdateCount, 6);

    // Every attempt replays from entry 0.
    f.player->InitNewStage();
    f.Frames(2, 0.02f);
    EXPECT_EQ(f.Kinds(), (std::vector<char>{'P', 'P', 'P', 'P'}));
}

TEST(PlayerController, WithoutARecorderTheModeFallsBackToTheLivePointer) {
    PlayerFixture f;
    f.player->recorderMode = Mode::Read;
    f.player->InitNewStage();
    EXPECT_EQ(f.player->recorderMode, Mode::Nothing);
    EXPECT_FALSE(f.player->useFixedUpdate);
    f.script.Press(f.Screen(1, 1));
    f.engine.RunFrame(0.02f);
    EXPECT_EQ(f.Kinds(), (std::vector<char>{'P'}));
}

/// Plays `script` on a fresh player and returns what it raised; `configure` sets the player up first.
template <class Configure, class Play>
std::vector<Raised> Session(Configure configure, Play play) {
    PlayerFixture f;
    configure(f);
    f.player->InitNewStage();
    play(f);
    return f.raised;
}

TEST(PlayerController, AReplayFromTheFileSeesExactlyWhatLivePlaySaw) {
    testing::TempFolder folder;
    const auto file = folder / "session.json";
    InputRecorder live;
    // Uneven frames, a drag, a quick tap and a press and release inside one frame.
    const std::vector<Raised> played = Session(
        [&](PlayerFixture& f) {
            f.player->recorderData = &live;
            f.player->recorderMode = Mode::Write;
        },
        [](PlayerFixture& f) {
            const float lengths[] = {0.016f, 0.021f, 0.05f,  0.009f, 0.033f, 0.017f, 0.017f, 0.04f,
                                     0.012f, 0.02f,  0.031f, 0.016f, 0.018f, 0.025f, 0.016f, 0.016f};
            for (int i = 0; i < 16; ++i) {
                switch (i) {
                case 1:
                    f.script.Press(f.Screen(-2, 0));
                    break;
                case 2:
                case 3:
                case 4:
                    f.script.Move(f.Screen(-2.0f + 0.3f * static_cast<float>(i), 0.1f * static_cast<float>(i)));
                    break;
                case 6:
                    f.script.Release(f.Screen(-1, 1));
                    break;
                case 9:
                    f.script.Press(f.Screen(1.5f, -1));
                    f.script.Release(f.Screen(1.5f, -1));
                    break;
                default:
                    break;
                }
                f.engine.RunFrame(lengths[i]);
            }
        });
    ASSERT_GE(played.size(), 6u);
    ASSERT_FALSE(live.Write(file).has_value());

    Result<std::unique_ptr<InputRecorder>> read = [&] {
        Engine engine;
        const Engine::Scope use(engine);
        RegisterGameTypes();
        return InputRecorder::Read(file);
    }();
    ASSERT_TRUE(read) << read.Error().Message();
    std::unique_ptr<InputRecorder> recording = std::move(read.Value());
    ASSERT_EQ(recording->FramesRecorded(), 16);
    const std::vector<Raised> replayed = Session(
        [&](PlayerFixture& f) {
            f.player->recorderData = recording.get();
            f.player->recorderMode = Mode::Read;
        },
        [&](PlayerFixture& f) {
            for (int i = 0; i < recording->FramesRecorded(); ++i) {
                f.engine.RunFrame(recording->FrameLength(i));
            }
        });
    EXPECT_EQ(replayed, played);
}

} // namespace
} // namespace powder
