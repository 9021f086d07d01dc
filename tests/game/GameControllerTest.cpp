#include "game/GameController.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "game/GameTypes.h"
#include "game/InputRecorder.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "game/StateHash.h"
#include "looks/DetonatorLook.h"
#include "mechanisms/Detonator.h"
#include "powder/Powder.h"
#include "routines/CoroutineUtils.h"
#include "tests/mechanisms/MechanismAssets.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace powder {
namespace {

using State = GameController::GameState;

/// The bundled game scene on a throwaway settings store, frames of 1/60 s driven by hand.
class GameScene {
public:
    explicit GameScene(const std::string& recording = "",
                       PlayerController::RecordMode mode = PlayerController::RecordMode::Read) {
        testing::RegisterTypesThroughMechanisms();
        RegisterGameTypes();
        settingsFile = std::filesystem::temp_directory_path() /
                       ("powder-game-test-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json");
        std::filesystem::remove(settingsFile);
        engine.SetSettings(std::make_unique<SettingsStore>(settingsFile));
        if (!recording.empty()) {
            auto read = InputRecorder::Read(engine.Assets().Root() / recording);
            EXPECT_TRUE(read) << (read ? "" : read.Error().Message());
            if (read) {
                replay = std::move(read.Value());
            }
        }
        auto loaded = engine.Assets().LoadScene("scenes/game.json");
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.Error().Message());
        game = engine.FindObjectOfType<GameController>();
        player = engine.FindObjectOfType<PlayerController>();
        if (replay) {
            player->recorderData = replay.get();
            player->recorderMode = mode;
        }
        game->StateEntered.AddForever([this](State s) { entered.push_back(s); });
        Frame();
    }
    ~GameScene() {
        CoroutineUtils::useFixedUpdate = false;
        std::filesystem::remove(settingsFile);
    }

    void Frame(float dt = 1.0f / 60.0f) { engine.RunFrame(dt); }
    /// Frames until the game time reaches `t` (at least one frame).
    void RunUntil(double t) {
        do {
            Frame();
        } while (engine.time < t);
    }
    /// Frames until the state is `s`, at most `seconds` of game time; whether it came.
    bool RunUntilState(State s, double seconds) {
        // The time limit is counted from now, not from the start of the scene. If the state is
        // already there, no frame is run.
        const double end = engine.time + seconds;
        while (game->State() != s && engine.time < end) {
            Frame();
        }
        return game->State() == s;
    }
    std::string LevelName() const {
        LevelController* level = game->currentLevelController.Get();
        return level != nullptr ? level->GetSceneObject().Name() : "";
    }
    // Counts entries into a state since the scene was loaded. For Init this is the number of
    // attempts begun, the first included.
    int Count(State s) const { return static_cast<int>(std::count(entered.begin(), entered.end(), s)); }
    float Alpha(const Ref<Text>& label) const { return label->color.a; }
    /// A burn report from the field, as fire gives it.
    void Report() { game->powderController->BlowupedInPosition.Raise(Vector3(0, 0, 0), 0.3f); }
    Vector3 DetonatorAt() const { return game->currentLevelController->GetDetonator()->GetTransform().Position(); }

    std::filesystem::path settingsFile;
    Engine engine;
    Engine::Scope use{engine};
    std::unique_ptr<InputRecorder> replay;
    GameController* game = nullptr;
    PlayerController* player = nullptr;
    std::vector<State> entered;
};

TEST(GameController, TheFirstFrameBuildsTheFirstLevelAndWaitsForThePlayer) {
    GameScene scene;
    EXPECT_EQ(scene.game->State(), State::Prepare);
    // Init and Prepare both pass within the single frame run by the constructor.
    EXPECT_EQ(scene.entered, (std::vector<State>{State::Init, State::Prepare}));
    EXPECT_EQ(scene.LevelName(), "Trail");
    EXPECT_EQ(scene.game->levelLabel->text, "Level 1");
    EXPECT_EQ(scene.engine.targetFrameRate, 60);
    EXPECT_TRUE(CoroutineUtils::useFixedUpdate);
    EXPECT_FLOAT_EQ(scene.Alpha(scene.game->tryAgain), 0);
    EXPECT_FLOAT_EQ(scene.Alpha(scene.game->levelComplete), 0);
    EXPECT_FALSE(scene.game->nextLevelButton->GetSceneObject().ActiveSelf()) << "debug buttons hidden";
    // There is no deadline until the first burn report sets one, so a player who waits in Prepare
    // cannot lose.
    EXPECT_TRUE(std::isinf(scene.game->timeToLose));
}

TEST(GameController, AWinningRecordingWinsTheLevelAndTheQueueMovesOn) {
    GameScene scene("recordings/trail_win.json");
    ASSERT_TRUE(scene.RunUntilState(State::Win, 30));
    // The level counter has already moved on when Win is entered, while the next level itself is
    // not built until the game is back in Prepare.
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 1);
    ASSERT_TRUE(scene.RunUntilState(State::Prepare, 5));
    EXPECT_EQ(scene.LevelName(), "Door and plate");
    EXPECT_EQ(scene.game->levelLabel->text, "Level 2");
}

TEST(GameController, ABrokenTrailLosesAfterTheDeadlineAndTheSameLevelComesBack) {
    GameScene scene("recordings/trail_lose.json");
    double lastReport = 0;
    // Notes the time of each report, so that the last one before the loss gives the deadline to
    // check against.
    scene.game->powderController->BlowupedInPosition.AddForever([&](Vector3, float) { lastReport = Time::Now(); });
    ASSERT_TRUE(scene.RunUntilState(State::Blow, 30));
    ASSERT_TRUE(scene.RunUntilState(State::Lose, 30));
    // Lost in the first frame whose time is past the last report's deadline.
    EXPECT_GT(scene.engine.time, lastReport + scene.game->deltaTimeBlowForLose);
    // The frame before the loss must not yet be past the deadline. With the check above, this pins
    // the loss to one exact frame; the small tolerance absorbs rounding.
    EXPECT_LE(scene.engine.time - scene.engine.deltaTime, lastReport + scene.game->deltaTimeBlowForLose + 1e-6);
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 0);
    ASSERT_TRUE(scene.RunUntilState(State::Prepare, 5));
    EXPECT_EQ(scene.LevelName(), "Trail");
    EXPECT_EQ(scene.game->levelLabel->text, "Level 1");
}

TEST(GameController, TheLoseSequenceRunsOnGameTime) {
    GameScene scene;
    // The report is raised by hand and no fire is burning, so no other report follows and the
    // deadline passes by itself.
    scene.Report();
    ASSERT_EQ(scene.game->State(), State::Blow);
    ASSERT_TRUE(scene.RunUntilState(State::Lose, 3));
    const double start = scene.engine.time;
    // (seconds after entry, try-again alpha at least, at most)
    const std::vector<std::tuple<double, float, float>> timeline = {
        {0.5, 0.3f, 0.7f}, {1.2, 1, 1}, {1.9, 1, 1}, {2.5, 0.3f, 0.7f}};
    for (const auto& [at, low, high] : timeline) {
        scene.RunUntil(start + at);
        EXPECT_GE(scene.Alpha(scene.game->tryAgain), low - 0.05f) << at;
        EXPECT_LE(scene.Alpha(scene.game->tryAgain), high + 0.05f) << at;
        EXPECT_EQ(scene.game->State(), State::Lose) << at;
    }
    // A frame is about 0.0167 s, so this stops before 2.997 s, still inside the 3 s sequence. The
    // next step stops just after 3 s, which leaves only a narrow gap for the change of state.
    scene.RunUntil(start + 2.98);
    EXPECT_EQ(scene.game->State(), State::Lose);
    scene.RunUntil(start + 3.02);
    EXPECT_EQ(scene.game->State(), State::Prepare);
    // One Init from the start of the scene and one from the end of the sequence.
    EXPECT_EQ(scene.Count(State::Init), 2);
}

TEST(GameController, TheWinSequenceRunsOnGameTime) {
    GameScene scene;
    scene.Report();
    // The main trigger wins only during Blow, which is why a report has to come first.
    scene.game->currentLevelController->MainTriggerTriggered.Raise();
    ASSERT_EQ(scene.game->State(), State::Win);
    const double start = scene.engine.time;
    const std::vector<std::tuple<double, float, float>> timeline = {
        {0.9, 0, 0}, {1.5, 0.3f, 0.7f}, {1.65, 0.5f, 0.8f}, {1.75, 0.6f, 0.9f},
        {2.2, 1, 1}, {2.9, 1, 1},       {3.5, 0.3f, 0.7f}};
    const ParticleSystem* burst =
        scene.game->finalPericlesContainer->GetSceneObject().GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    for (const auto& [at, low, high] : timeline) {
        scene.RunUntil(start + at);
        // The win particles start 1.7 s after the win (and their one-second burst is over by 3).
        if (at < 2.5) {
            // The rows at 1.65 and 1.75 s lie on either side of the start at 1.7 s. Rows from 2.5
            // s on are left out, as the burst may have ended by then.
            EXPECT_EQ(burst->isPlaying(), at > 1.7) << at;
        }
        EXPECT_GE(scene.Alpha(scene.game->levelComplete), low - 0.05f) << at;
        EXPECT_LE(scene.Alpha(scene.game->levelComplete), high + 0.05f) << at;
        EXPECT_EQ(scene.game->State(), State::Win) << at;
    }
    // The win sequence lasts 4 s, one more than the lose sequence, and its end is bracketed in the
    // same way.
    scene.RunUntil(start + 3.98);
    EXPECT_EQ(scene.game->State(), State::Win);
    scene.RunUntil(start + 4.02);
    EXPECT_EQ(scene.game->State(), State::Prepare);
    EXPECT_EQ(scene.LevelName(), "Door and plate");
}

TEST(GameController, AClickCutsEitherSequenceShort) {
    for (const State end : {State::Lose, State::Win}) {
        GameScene scene;
        scene.Report();
        if (end == State::Win) {
            scene.game->currentLevelController->MainTriggerTriggered.Raise();
        }
        ASSERT_TRUE(scene.RunUntilState(end, 3));
        // At 1.5 s both sequences are in progress and the label of the ending is at least partly
        // visible, so the check for zero alpha below means something.
        scene.RunUntil(scene.engine.time + 1.5);
        scene.player->ClickOnPosition.Raise(Vector3(4, 0, 4));
        EXPECT_EQ(scene.game->State(), State::Prepare);
        scene.Frame();
        EXPECT_FLOAT_EQ(scene.Alpha(scene.game->tryAgain), 0);
        EXPECT_FLOAT_EQ(scene.Alpha(scene.game->levelComplete), 0);
        // The cut sequence's own return to Init never comes.
        scene.RunUntil(scene.engine.time + 4);
        // The two are the scene's own start and the one caused by the click. A third would mean
        // that the cut sequence was still running and had restarted the level under the player.
        EXPECT_EQ(scene.Count(State::Init), 2) << GameController::StateName(end);
    }
}

TEST(GameController, RestartActsOnlyInPrepareAndBlow) {
    struct Case {
        const char* name;
        // Brings a fresh scene into the state under test. The lambdas capture nothing, so they
        // convert to plain function pointers.
        void (*reach)(GameScene&);
        bool restarts;
    };
    const std::vector<Case> cases = {
        {"Prepare", [](GameScene&) {}, true},
        {"Blow", [](GameScene& s) { s.Report(); }, true},
        {"Lose",
         [](GameScene& s) {
             s.Report();
             s.RunUntilState(State::Lose, 3);
         },
         false},
        {"Win",
         [](GameScene& s) {
             s.Report();
             s.game->currentLevelController->MainTriggerTriggered.Raise();
         },
         false},
    };
    for (const Case& c : cases) {
        GameScene scene;
        c.reach(scene);
        const State before = scene.game->State();
        const int inits = scene.Count(State::Init);
        scene.game->restartButton->Click();
        EXPECT_EQ(scene.Count(State::Init), inits + (c.restarts ? 1 : 0)) << c.name;
        // A restart runs through Init within the click itself, so the state is already Prepare
        // without another frame. In Win and Lose the click must leave the state alone.
        EXPECT_EQ(scene.game->State(), c.restarts ? State::Prepare : before) << c.name;
        if (c.restarts) {
            // The old attempt must leave nothing behind: a deadline that stayed set could lose the
            // new attempt before its fire is lit, and powder has to be drawable again.
            EXPECT_TRUE(std::isinf(scene.game->timeToLose)) << c.name;
            EXPECT_TRUE(scene.game->powderController->CanSpawn()) << c.name;
        }
    }
}

TEST(GameController, AClickAtExactlyTheReachDoesNotIgnite) {
    // (offset from the detonator, ignites): heights are ignored, the reach is strict.
    const std::vector<std::pair<Vector3, bool>> cases = {{Vector3(0.5f, 0, 0), false},
                                                         {Vector3(0, 7, -0.5f), false},
                                                         {Vector3(0.49f, 3, 0), true},
                                                         {Vector3(0, 0, 0), true}};
    for (const auto& [offset, ignites] : cases) {
        GameScene scene;
        scene.player->ClickOnPosition.Raise(scene.DetonatorAt() + offset);
        // The state changes with the first burn report and not with the click, so the fire gets
        // 0.6 s to send one.
        scene.RunUntil(scene.engine.time + 0.6);
        EXPECT_EQ(scene.game->State(), ignites ? State::Blow : State::Prepare)
            << offset.x << " " << offset.y << " " << offset.z;
    }
}

TEST(GameController, ABurnReportJustBeforeTheDeadlinePostponesTheLoss) {
    GameScene scene;
    scene.Report();
    const double deadline = scene.game->timeToLose;
    // The margin of 0.02 s is longer than a frame of 1/60 s, so the run stops before the deadline
    // and the state is still Blow.
    scene.RunUntil(deadline - 0.02);
    ASSERT_EQ(scene.game->State(), State::Blow);
    scene.Report();
    EXPECT_GT(scene.game->timeToLose, deadline);
    // This is past the first deadline but before the second, so surviving it shows that the later
    // report replaced the deadline.
    scene.RunUntil(deadline + 0.2);
    EXPECT_EQ(scene.game->State(), State::Blow);
    const double second = scene.game->timeToLose;
    while (scene.engine.time <= second) {
        EXPECT_EQ(scene.game->State(), State::Blow);
        scene.Frame();
    }
    // The lose sequence lasts 3 s, so one frame more cannot run past Lose.
    scene.Frame();
    EXPECT_EQ(scene.game->State(), State::Lose);
}

TEST(GameController, AReportAfterBlowStartsStopsDrawing) {
    GameScene scene;
    scene.Report();
    // The grains are children of the powder controller, so their number shows whether a press has
    // drawn powder.
    const int grains = scene.game->powderController->GetTransform().ChildCount();
    // A press during Blow must add no grain, or the player could mend the trail while it burns.
    scene.player->PressedOnPosition.Raise(Vector3(1, 0, 1));
    EXPECT_EQ(scene.game->powderController->GetTransform().ChildCount(), grains);
    scene.game->currentLevelController->MainTriggerTriggered.Raise();
    EXPECT_EQ(scene.game->State(), State::Win);
}

TEST(GameController, InDebugModeAWinReplaysTheSameLevelUnderItsName) {
    GameScene scene;
    // The flag is set directly, after the first level was built under its usual label, so the new
    // label appears only once the level is built again.
    scene.game->debugMode = true;
    scene.Report();
    scene.game->currentLevelController->MainTriggerTriggered.Raise();
    ASSERT_EQ(scene.game->State(), State::Win);
    // Outside debug mode a win moves this counter to 1; here it stays, which is why the same level
    // returns. The label then shows the level's own name and not its number.
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 0);
    ASSERT_TRUE(scene.RunUntilState(State::Prepare, 5));
    EXPECT_EQ(scene.LevelName(), "Trail");
    EXPECT_EQ(scene.game->levelLabel->text, "Trail");
}

TEST(GameController, DebugModeSetAfterCreationShowsTheLevelButtonsAndEachClickActsOnce) {
    GameScene scene;
    scene.game->SetDebugMode(true);
    // Switching on twice is deliberate. If each call added a listener, the click below would begin
    // two attempts and the count would rise by 2.
    scene.game->SetDebugMode(true);
    EXPECT_TRUE(scene.game->debugMode);
    EXPECT_TRUE(scene.game->nextLevelButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(scene.game->previousLevelButton->GetSceneObject().ActiveSelf());
    const std::string first = scene.LevelName();
    const int inits = scene.Count(State::Init);
    ASSERT_TRUE(scene.game->nextLevelButton->Click());
    EXPECT_EQ(scene.Count(State::Init), inits + 1) << "one listener, however often the mode was switched on";
    EXPECT_NE(scene.LevelName(), first);
    scene.Frame();
    ASSERT_TRUE(scene.game->previousLevelButton->Click());
    EXPECT_EQ(scene.LevelName(), first);
    scene.game->SetDebugMode(false);
    EXPECT_FALSE(scene.game->nextLevelButton->GetSceneObject().ActiveSelf());
}

TEST(GameController, MainTriggersOutsideBlowChangeNothing) {
    GameScene scene;
    // Without a burn report the game is still in Prepare, where the trigger must not count as a
    // win.
    scene.game->currentLevelController->MainTriggerTriggered.Raise();
    EXPECT_EQ(scene.game->State(), State::Prepare);
}

/// Points of a live drag, on the screen of the scene's camera.
Vector2 ScreenOf(const GameScene& scene, Vector3 world) {
    const Vector3 p = scene.game->playerController->mainCamera->WorldToScreenPoint(world);
    return Vector2(p.x, p.y);
}

TEST(GameController, TheDetonatorShowsAPressHeldOnItAndAReleaseTooLateToLightIt) {
    GameScene scene;
    auto& pointer = scene.engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
    Detonator* detonator = scene.game->currentLevelController->GetDetonator();
    const DetonatorLook* look = detonator->GetSceneObject().GetComponent<DetonatorLook>();
    ASSERT_NE(look, nullptr);
    int refusals = 0;
    detonator->Refused.AddForever([&] { ++refusals; });
    const Vector2 on = ScreenOf(scene, scene.DetonatorAt() + Vector3(0.2f, 0, 0));
    using Touch = Detonator::Touch;

    // Held on it: seen, and lighter.
    pointer.Press(on);
    scene.RunUntil(scene.engine.time + 0.1);
    EXPECT_EQ(detonator->TouchState(), Touch::Pressed);
    EXPECT_EQ(look->ShownTouch(), Touch::Pressed);
    // Dragged away, it is no longer pressed.
    pointer.Move(ScreenOf(scene, scene.DetonatorAt() + Vector3(2, 0, 0)));
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(detonator->TouchState(), Touch::None);
    EXPECT_EQ(look->ShownTouch(), Touch::None);
    // Back on it and released too late: refused, and nothing lit.
    pointer.Move(on);
    scene.RunUntil(scene.engine.time + 0.4);
    EXPECT_EQ(detonator->TouchState(), Touch::Pressed);
    pointer.Release(on);
    scene.Frame();
    scene.Frame();
    EXPECT_EQ(detonator->TouchState(), Touch::Refused);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(look->ShownTouch(), Touch::Refused);
    scene.RunUntil(scene.engine.time + Detonator::refusedShowTime);
    EXPECT_EQ(detonator->TouchState(), Touch::None);
    scene.Frame();
    EXPECT_EQ(look->ShownTouch(), Touch::None);
    EXPECT_EQ(scene.game->State(), State::Prepare);

    // A long press away from it refuses nothing; a quick tap on it lights it, and is no refusal.
    const Vector2 away = ScreenOf(scene, scene.DetonatorAt() + Vector3(2, 0, 0));
    pointer.Press(away);
    scene.RunUntil(scene.engine.time + 0.4);
    pointer.Release(away);
    scene.RunUntil(scene.engine.time + 0.1);
    pointer.Press(on);
    scene.Frame();
    pointer.Release(on);
    ASSERT_TRUE(scene.RunUntilState(State::Blow, 1));
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(detonator->TouchState(), Touch::None);
}

TEST(GameController, AFastStrokeAtALowFrameRateLaysPowderAlongAllOfItsPath) {
    // Eight frames a second and a stroke of 10 units a second: each frame's moves span 1.25 units, all taken
    // by one sample. Recorded as the window records, so input steps are fixed steps.
    GameScene scene;
    InputRecorder recorder;
    scene.player->recorderData = &recorder;
    scene.player->recorderMode = PlayerController::RecordMode::Write;
    scene.game->Restart();
    auto& pointer = scene.engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
    const float z = -2;
    const float from = -2;
    const float to = 3;
    const std::uint64_t first = pointer.Polls() + 2;
    constexpr int movesPerFrame = 25;
    constexpr float move = 1.25f / movesPerFrame;
    pointer.At(first, {PointerEvent::Kind::Press, ScreenOf(scene, Vector3(from, 0, z))});
    std::uint64_t poll = first;
    int moves = 0;
    for (float x = from + move; x < to; x += move, ++moves) {
        poll = first + static_cast<std::uint64_t>(moves / movesPerFrame);
        pointer.At(poll, {PointerEvent::Kind::Move, ScreenOf(scene, Vector3(x, 0, z))});
    }
    pointer.At(poll + 1, {PointerEvent::Kind::Release, ScreenOf(scene, Vector3(to, 0, z))});
    for (int i = 0; i < 12; ++i) {
        scene.Frame(0.125f);
    }
    std::vector<Vector3> grains;
    for (const Powder* grain : scene.engine.FindObjectsOfType<Powder>()) {
        grains.push_back(grain->GetTransform().Position());
    }
    for (float x = from; x <= to; x += 0.1f) {
        const bool covered = std::any_of(grains.begin(), grains.end(), [&](const Vector3& g) {
            return (g.x - x) * (g.x - x) + (g.z - z) * (g.z - z) <= 0.35f * 0.35f;
        });
        EXPECT_TRUE(covered) << "no powder at x = " << x;
    }
}

// Plays a scripted session with uneven frames while recording it, then replays the file in a
// second scene. The outcome, the frame count and a hash of the scene must all agree, so any part
// of the game that depends on something other than input and frame lengths shows up here.
TEST(GameController, ALiveSessionRecordedAndReplayedEndsTheSameWay) {
    const testing::TempFolder scratch;
    const std::filesystem::path file = scratch / "live-session.json";
    State liveOutcome{};
    std::uint64_t liveFrame = 0;
    std::uint64_t liveHash = 0;
    {
        GameScene live;
        InputRecorder recorder;
        live.player->recorderData = &recorder;
        live.player->recorderMode = PlayerController::RecordMode::Write;
        live.game->Restart(); // the attempt starts again, now recorded
        auto& pointer = live.engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
        // Events are scheduled by the number of times the source has been polled, so the schedule
        // starts from the current count.
        const std::uint64_t f0 = pointer.Polls();
        pointer.At(f0 + 5, {PointerEvent::Kind::Press, ScreenOf(live, Vector3(-2.6f, 0, 0))});
        int frame = 6;
        // Drags along the trail in steps of 0.08, one move per poll. From -2.5 to 3.0 this makes
        // 69 moves, on polls 6 to 74, so the release falls on poll 75.
        for (float x = -2.5f; x <= 3.0f; x += 0.08f, ++frame) {
            pointer.At(f0 + static_cast<std::uint64_t>(frame),
                       {PointerEvent::Kind::Move, ScreenOf(live, Vector3(x, 0, 0))});
        }
        pointer.At(f0 + static_cast<std::uint64_t>(frame),
                   {PointerEvent::Kind::Release, ScreenOf(live, Vector3(3, 0, 0))});
        // A separate short press at the detonator's end of the trail, 60 polls after the drag
        // ends, lights the powder: down on poll 135, up on poll 137.
        pointer.At(f0 + static_cast<std::uint64_t>(frame + 60),
                   {PointerEvent::Kind::Press, ScreenOf(live, Vector3(-3, 0, 0))});
        pointer.At(f0 + static_cast<std::uint64_t>(frame + 62),
                   {PointerEvent::Kind::Release, ScreenOf(live, Vector3(-3, 0, 0))});
        // Frames of uneven length, as a real device gives them.
        int n = 0;
        while (live.game->State() != State::Win && live.game->State() != State::Lose && n < 3000) {
            // Every third frame lasts 0.02 s and the others 1/60 s, so a replay that assumed a
            // fixed length would drift away from the live run.
            live.Frame(n % 3 == 0 ? 0.02f : 1.0f / 60.0f);
            ++n;
        }
        liveOutcome = live.game->State();
        liveFrame = live.engine.frameCount;
        liveHash = StateHash(live.engine.GetScene(), live.game, live.engine.time);
        ASSERT_EQ(liveOutcome, State::Win);
        // Write returns an error if there is one, so an empty result means that the file was
        // saved.
        ASSERT_FALSE(recorder.Write(file).has_value());
    }
    GameScene replay;
    auto read = InputRecorder::Read(file);
    ASSERT_TRUE(read) << read.Error().Message();
    // The same start: one frame of 1/60, then the attempt restarted and replayed.
    replay.player->recorderData = read.Value().get();
    replay.player->recorderMode = PlayerController::RecordMode::Read;
    replay.game->Restart();
    int i = 0;
    while (replay.game->State() != State::Win && replay.game->State() != State::Lose && i < 3000) {
        // Frame i after the restart gets the length recorded for it. Both scenes ran one frame
        // before their restart, so the index and the total frame count line up with the live run.
        replay.Frame(read.Value()->FrameLength(i));
        ++i;
    }
    EXPECT_EQ(replay.game->State(), liveOutcome);
    EXPECT_EQ(replay.engine.frameCount, liveFrame);
    // The hash covers the scene, the game controller and the time, so it also catches differences
    // that still lead to the same outcome.
    EXPECT_EQ(StateHash(replay.engine.GetScene(), replay.game, replay.engine.time), liveHash);
}

} // namespace
} // namespace powder
