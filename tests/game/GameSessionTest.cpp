#include "game/GameSession.h"

#include "engine/assets/SettingsStore.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/LevelQueueSettings.h"
#include "game/LivePointerInput.h"
#include "game/PlayerController.h"
#include "game/RandomPlayer.h"
#include "game/ReplayInput.h"
#include "game/StateHash.h"
#include "mechanisms/Door.h"
#include "routines/CoroutineUtils.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
using State = GameController::GameState;

constexpr float frame = InputRecorder::defaultFrameLength;

fs::path Asset(const std::string& path) {
    return fs::path(POWDER_ASSETS_DIR) / path;
}

/// Replays one recording per attempt, in the order given (the last again for every later attempt).
class RecordingPerAttempt final : public PlayerInput {
public:
    explicit RecordingPerAttempt(std::vector<fs::path> files) : files(std::move(files)) {}

    std::string Load() override {
        for (const fs::path& file : files) {
            auto read = InputRecorder::Read(file);
            if (!read) {
                return read.Error().Message();
            }
            recordings.push_back(std::move(read.Value()));
        }
        return {};
    }
    void Attach(PlayerController& p) override {
        player = &p;
        p.recorderData = recordings.front().get();
        p.recorderMode = PlayerController::RecordMode::Read;
    }
    void AttemptBegun(GameController&, float) override {
        current = std::min(begun++, recordings.size() - 1);
        player->recorderData = recordings[current].get();
    }
    float FrameLength(int attemptFrame, float) const override { return recordings[current]->FrameLength(attemptFrame); }

private:
    std::vector<fs::path> files;
    std::vector<std::unique_ptr<InputRecorder>> recordings;
    Ref<PlayerController> player;
    std::size_t begun = 0;
    std::size_t current = 0;
};

/// A session on given levels whose reports are kept, frames driven by hand.
class Session {
public:
    Session(std::vector<fs::path> levels, std::unique_ptr<PlayerInput> input, bool countGrains = true) {
        RegisterAllTypes();
        GameSessionDef def;
        def.levels = std::move(levels);
        def.countGrains = countGrains;
        session = std::make_unique<GameSession>(std::move(def), std::move(input));
        session->AttemptEnded.AddForever([this](const AttemptReport& report) { reports.push_back(report); });
        const std::string problem = session->Load();
        EXPECT_EQ(problem, "");
        EXPECT_NE(session->Game(), nullptr);
    }
    ~Session() { CoroutineUtils::useFixedUpdate = false; }

    /// Frames of the input's lengths until `done` holds (true), or `limit` frames have run (false).
    template <class Done>
    bool RunUntil(Done done, int limit = 60 * 90) {
        for (int i = 0; i < limit; ++i) {
            session->RunFrame(session->NextFrameLength(frame));
            if (done()) {
                return true;
            }
        }
        return false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            session->RunFrame(session->NextFrameLength(frame));
        }
    }
    std::uint64_t HashNow() {
        Engine& engine = session->GetEngine();
        return StateHash(engine.GetScene(), session->Game(), engine.time);
    }

    std::unique_ptr<GameSession> session;
    std::vector<AttemptReport> reports;
};

/// The recording in `file`, read with an engine of its own (a recording is an asset, and assets are some engine's
/// objects); null, and a failure, when it does not read.
std::unique_ptr<InputRecorder> ReadRecording(const fs::path& file) {
    Engine reader;
    const Engine::Scope use(reader);
    auto read = InputRecorder::Read(file);
    EXPECT_TRUE(read) << file;
    return read ? std::move(read.Value()) : nullptr;
}

std::vector<InputRecorder::Line> Lines(const fs::path& recording) {
    const std::unique_ptr<InputRecorder> read = ReadRecording(recording);
    return read ? read->recordedQueue : std::vector<InputRecorder::Line>{};
}

/// Everything the attempt's report says but the frame lengths (a replay runs its frames past the recording's
/// end at the default length).
void ExpectSameAttempt(const AttemptReport& a, const AttemptReport& b) {
    EXPECT_EQ(a.attempt, b.attempt);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(std::string(AttemptOutcomeName(a.outcome)), AttemptOutcomeName(b.outcome));
    EXPECT_EQ(a.gameTime, b.gameTime);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.grainsLaid, b.grainsLaid);
    EXPECT_EQ(a.grainsBurned, b.grainsBurned);
    EXPECT_EQ(StateHashText(a.hash), StateHashText(b.hash));
    EXPECT_EQ(a.fixedSteps, b.fixedSteps);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.edges, b.edges);
}

/// The attempt replayed from its report's recording in a fresh session on the same levels: its report.
AttemptReport Replayed(const AttemptReport& report, const std::vector<fs::path>& levels,
                       const testing::TempFolder& folder) {
    static int replays = 0;
    const fs::path file = folder / ("replayed-" + std::to_string(++replays) + ".json");
    EXPECT_FALSE(report.WriteRecording(file));
    Session replay(levels, std::make_unique<ReplayInput>(file));
    EXPECT_TRUE(replay.RunUntil([&] { return replay.session->Attempt() > report.attempt; }));
    EXPECT_FALSE(replay.reports.empty());
    return replay.reports.empty() ? AttemptReport{} : replay.reports.front();
}

TEST(GameSession, ReportsEachAttemptOnceItIsOverAcrossAWinALossARestartAndAnUnfinishedOne) {
    const std::vector<fs::path> levels = {Asset("levels/trail.json")};
    const fs::path win = Asset("recordings/trail_win.json");
    const fs::path lose = Asset("recordings/trail_lose.json");
    Session s(levels, std::make_unique<RecordingPerAttempt>(std::vector<fs::path>{win, lose, win, win}));
    GameSession& session = *s.session;
    Engine& engine = session.GetEngine();

    // Each outcome is reached in a frame whose end state the report keeps, and reported when the next attempt
    // begins after the end-of-level sequence.
    for (const std::pair<int, AttemptOutcome>& expected :
         {std::pair{1, AttemptOutcome::Win}, std::pair{2, AttemptOutcome::Lose}}) {
        const int number = expected.first;
        const AttemptOutcome outcome = expected.second;
        SCOPED_TRACE(number);
        ASSERT_TRUE(s.RunUntil([&] { return session.AttemptDecided(); }));
        ASSERT_EQ(session.Attempt(), number);
        const std::uint64_t decidedFrame = engine.frameCount;
        const std::uint64_t hash = s.HashNow();
        EXPECT_EQ(session.Decided(), number);
        EXPECT_EQ(s.reports.size(), static_cast<std::size_t>(number - 1)) << "reported only once it is over";
        ASSERT_TRUE(s.RunUntil([&] { return session.Attempt() == number + 1; }));
        ASSERT_EQ(s.reports.size(), static_cast<std::size_t>(number));
        const AttemptReport& report = s.reports.back();
        EXPECT_EQ(report.attempt, number);
        EXPECT_EQ(report.level, "Trail");
        EXPECT_EQ(std::string(AttemptOutcomeName(report.outcome)), AttemptOutcomeName(outcome));
        EXPECT_EQ(report.frame, decidedFrame);
        EXPECT_EQ(StateHashText(report.hash), StateHashText(hash));
        EXPECT_GT(report.grainsBurned, 0u);
        EXPECT_GE(report.grainsLaid, report.grainsBurned);
        // The steps it read: its recording, then past its end nothing, up to the next attempt's start.
        const std::vector<InputRecorder::Line> recorded = Lines(number == 1 ? win : lose);
        ASSERT_GE(report.steps.size(), recorded.size());
        EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), report.steps.begin()));
        EXPECT_EQ(report.steps.back(), InputRecorder::Line{});
    }

    // The game's restart cuts the third attempt short: reported at once, not decided, with the state as the game
    // enters Init again.
    s.Frames(30);
    std::uint64_t hash = 0;
    session.Game()->StateEntered.AddForever([&](State state) {
        if (state == State::Init) {
            hash = s.HashNow();
        }
    });
    {
        // A restart pressed between frames is the engine's work, as a button's click is.
        const Engine::Scope use(session.GetEngine());
        session.Game()->Restart();
    }
    ASSERT_EQ(s.reports.size(), 3u);
    EXPECT_EQ(s.reports[2].attempt, 3);
    EXPECT_EQ(s.reports[2].outcome, AttemptOutcome::Restart);
    EXPECT_EQ(StateHashText(s.reports[2].hash), StateHashText(hash));
    EXPECT_EQ(s.reports[2].frame, engine.frameCount);
    EXPECT_EQ(session.Decided(), 2);
    EXPECT_EQ(session.Attempt(), 4);

    // The session ends during the fourth: unfinished. Nothing is reported twice or after the end.
    s.Frames(20);
    session.End();
    session.End();
    s.Frames(400);
    ASSERT_EQ(s.reports.size(), 4u);
    EXPECT_EQ(s.reports[3].attempt, 4);
    EXPECT_EQ(s.reports[3].outcome, AttemptOutcome::Unfinished);
    EXPECT_EQ(s.reports[3].frameLengths.size(), 20u);
}

TEST(GameSession, AFrameBelongsToTheAttemptUnderWayWhenItBegins) {
    // Lengths that differ from one frame to the next, so that each frame shows where it went.
    const auto length = [](int i) { return frame + static_cast<float>(i % 11) * 0.0005f; };
    Session s({Asset("levels/trail.json")},
              std::make_unique<RecordingPerAttempt>(std::vector<fs::path>{Asset("recordings/trail_lose.json")}));
    GameSession& session = *s.session;
    int run = 0;
    const auto runFrame = [&] { session.RunFrame(length(++run)); };

    // The first attempt begins in the first frame's start step: that frame is its own. The second begins inside
    // a frame of the first (at the end of the loss's sequence): that frame is neither's.
    int secondBegan = 0;
    while (secondBegan == 0 && run < 60 * 30) {
        runFrame();
        if (session.Attempt() == 2) {
            secondBegan = run;
        }
    }
    ASSERT_GT(secondBegan, 1);
    ASSERT_EQ(s.reports.size(), 1u);
    ASSERT_EQ(s.reports[0].outcome, AttemptOutcome::Lose);
    std::vector<float> expected;
    for (int i = 1; i < secondBegan; ++i) {
        expected.push_back(length(i));
    }
    EXPECT_EQ(s.reports[0].frameLengths, expected);

    // A restart between frames: the second attempt's frames are those after the one it began in, and the third's
    // start with the very next frame.
    for (int i = 0; i < 25; ++i) {
        runFrame();
    }
    {
        const Engine::Scope use(session.GetEngine());
        session.Game()->Restart();
    }
    ASSERT_EQ(s.reports.size(), 2u);
    expected.clear();
    for (int i = secondBegan + 1; i <= run; ++i) {
        expected.push_back(length(i));
    }
    EXPECT_EQ(s.reports[1].frameLengths, expected);
    const int thirdBegan = run;
    for (int i = 0; i < 5; ++i) {
        runFrame();
    }
    session.End();
    ASSERT_EQ(s.reports.size(), 3u);
    expected.clear();
    for (int i = thirdBegan + 1; i <= run; ++i) {
        expected.push_back(length(i));
    }
    EXPECT_EQ(s.reports[2].frameLengths, expected);

    // A replay takes each attempt's frame lengths from its first: the recorded ones, then the default.
    const testing::TempFolder folder;
    ASSERT_FALSE(s.reports[1].WriteRecording(folder / "second.json"));
    const std::unique_ptr<InputRecorder> recording = ReadRecording(folder / "second.json");
    ASSERT_TRUE(recording);
    Session replay({Asset("levels/trail.json")}, std::make_unique<ReplayInput>(folder / "second.json"));
    const int recorded = recording->FramesRecorded();
    ASSERT_GT(recorded, 0);
    for (int i = 0; i < recorded + 2; ++i) {
        EXPECT_EQ(replay.session->NextFrameLength(1.0f), recording->FrameLength(i)) << i;
        replay.session->RunFrame(replay.session->NextFrameLength(1.0f));
    }
}

TEST(GameSession, EachKindOfInputGivesTheSameAttemptWhenWhatItPlayedIsReplayed) {
    const testing::TempFolder folder;
    const std::vector<fs::path> levels = {Asset("levels/trail.json")};

    // A recording replayed in every attempt.
    {
        SCOPED_TRACE("replay");
        Session s(levels, std::make_unique<ReplayInput>(Asset("recordings/trail_win.json")));
        ASSERT_TRUE(s.RunUntil([&] { return s.session->Attempt() == 2; }));
        ASSERT_EQ(s.reports.size(), 1u);
        EXPECT_EQ(s.reports[0].outcome, AttemptOutcome::Win);
        const AttemptReport again = Replayed(s.reports[0], levels, folder);
        ExpectSameAttempt(s.reports[0], again);
        EXPECT_EQ(s.reports[0].frameLengths, again.frameLengths);
    }

    // The random player, paced as the soak paces it: one fixed step a frame. It taps the sequence away.
    {
        SCOPED_TRACE("random player");
        Session s(levels, std::make_unique<RandomPlayer>(7));
        const float step = s.session->GetEngine().FixedDeltaTime();
        bool begun = false;
        for (int i = 0; i < 60 * 90 && !begun; ++i) {
            s.session->RunFrame(step);
            begun = s.session->Attempt() == 2;
        }
        ASSERT_TRUE(begun);
        ASSERT_EQ(s.reports.size(), 1u);
        const AttemptReport& played = s.reports[0];
        ASSERT_TRUE(played.outcome == AttemptOutcome::Win || played.outcome == AttemptOutcome::Lose)
            << AttemptOutcomeName(played.outcome) << ": a seed whose first attempt the game decides";
        EXPECT_GT(played.grainsLaid, 0u);
        ExpectSameAttempt(played, Replayed(played, levels, folder));
    }

    // The live pointer: a drag from beside the detonator onto it, then a tap on it.
    {
        SCOPED_TRACE("live pointer");
        Session s(levels, std::make_unique<LivePointerInput>());
        Engine& engine = s.session->GetEngine();
        ScriptedInputSource& pointer = engine.Input().SetSource(std::make_unique<ScriptedInputSource>());
        s.session->RunFrame(frame);
        const Camera* camera = s.session->Player()->mainCamera.Get();
        ASSERT_NE(camera, nullptr);
        const Vector3 detonator = s.session->Game()->currentLevelController->GetDetonator()->GetTransform().Position();
        const auto screen = [&](float dx) {
            const Vector3 p = camera->WorldToScreenPoint(detonator + Vector3(dx, 0, 0));
            return Vector2(p.x, p.y);
        };
        pointer.Press(screen(-1.0f));
        for (int i = 1; i <= 20; ++i) {
            s.session->RunFrame(frame);
            pointer.Move(screen(-1.0f + static_cast<float>(i) * 0.05f));
        }
        pointer.Release(screen(0));
        s.session->RunFrame(frame);
        s.session->RunFrame(frame);
        // Held over a few frames, so that no input step takes both the press and the release (a recording
        // keeps only the press of such a step).
        pointer.Press(screen(0));
        for (int i = 0; i < 4; ++i) {
            s.session->RunFrame(frame);
        }
        pointer.Release(screen(0));
        ASSERT_TRUE(s.RunUntil([&] { return s.session->Attempt() == 2; }));
        ASSERT_EQ(s.reports.size(), 1u);
        const AttemptReport& played = s.reports[0];
        EXPECT_TRUE(played.outcome == AttemptOutcome::Win || played.outcome == AttemptOutcome::Lose)
            << AttemptOutcomeName(played.outcome);
        EXPECT_GT(played.grainsBurned, 0u) << "the tap lit the detonator";
        const AttemptReport again = Replayed(played, levels, folder);
        ExpectSameAttempt(played, again);
        EXPECT_EQ(played.frameLengths, again.frameLengths);
    }
}

TEST(GameSession, AGivenUpAttemptRestartsTheLevelAndEveryAttemptCanMoveTheQueueOn) {
    struct Case {
        bool movesOn;
        std::string afterLoss;
        std::string afterGiveUp;
    };
    const std::vector<Case> cases = {
        {false, "Trail", "Trail"},
        {true, "Door and plate", "Trail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movesOn);
        RegisterAllTypes();
        GameSessionDef def;
        def.levels = {Asset("levels/trail.json"), Asset("levels/door_plate.json")};
        def.everyAttemptMovesOn = c.movesOn;
        GameSession session(def, std::make_unique<ReplayInput>(Asset("recordings/trail_lose.json")));
        std::vector<AttemptReport> reports;
        session.AttemptEnded.AddForever([&](const AttemptReport& r) { reports.push_back(r); });
        ASSERT_EQ(session.Load(), "");
        for (int i = 0; i < 60 * 30 && session.Attempt() < 2; ++i) {
            session.RunFrame(session.NextFrameLength(frame));
        }
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].outcome, AttemptOutcome::Lose);
        EXPECT_EQ(session.Level(), c.afterLoss);

        session.RunFrame(frame);
        ASSERT_EQ(session.Game()->State(), State::Prepare);
        session.GiveUp();
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[1].attempt, 2);
        EXPECT_EQ(reports[1].outcome, AttemptOutcome::GivenUp);
        EXPECT_EQ(session.Decided(), 2) << "a given-up attempt counts as decided";
        EXPECT_EQ(session.Attempt(), 3);
        EXPECT_EQ(session.Level(), c.afterGiveUp);
        CoroutineUtils::useFixedUpdate = false;
    }
}

// Freed memory goes back to the system in the frame that begins the next attempt, never while the fire burns.
TEST(GameSession, FreedMemoryGoesBackBetweenAttemptsNeverMidBurn) {
    RegisterAllTypes();
    GameSessionDef def;
    def.levels = {Asset("levels/trail.json")};
    GameSession session(def, std::make_unique<ReplayInput>(Asset("recordings/trail_lose.json")));
    ASSERT_EQ(session.Load(), "");
    // Low enough that a frame of the burn frees as many: released then, it would be felt.
    session.GetEngine().releaseMemoryAfterFreeing = 5;
    int releases = 0;
    for (int i = 0; i < 60 * 30 && session.Attempt() < 3; ++i) {
        const int attempt = session.Attempt();
        session.RunFrame(session.NextFrameLength(frame));
        if (session.GetEngine().LastFrame().releasedMemory) {
            ++releases;
            EXPECT_NE(session.Attempt(), attempt)
                << "released in frame " << session.GetEngine().frameCount << ", which began no attempt";
        }
    }
    ASSERT_EQ(session.Attempt(), 3);
    EXPECT_EQ(releases, 2) << "one release as each later attempt began: the burnt grains and the cleared level";
    CoroutineUtils::useFixedUpdate = false;
}

/// The bundled levels by name (the file name without ".json").
std::vector<std::string> BundledLevels() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(Asset("levels"))) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RestartOnEveryLevel : public ::testing::TestWithParam<std::string> {};

TEST_P(RestartOnEveryLevel, GivesTheLevelExactlyAsAFreshStartDoes) {
    const std::vector<fs::path> levels = {Asset("levels/" + GetParam() + ".json")};
    const fs::path win = Asset("recordings/" + GetParam() + "_win.json");
    // The state right after each Init, apart from the clock.
    struct Watched {
        std::vector<std::uint64_t> afterInit;
    };
    const auto watch = [](Session& s, Watched& w) {
        GameSession& session = *s.session;
        session.Game()->StateEntered.AddForever([&session, &w](State state) {
            if (state == State::Prepare) {
                Engine& engine = session.GetEngine();
                w.afterInit.push_back(StateHashApartFromTheClock(engine.GetScene(), session.Game(), engine.time));
            }
        });
    };
    Session fresh(levels, std::make_unique<ReplayInput>(win), false);
    Watched first;
    watch(fresh, first);
    ASSERT_TRUE(fresh.RunUntil([&] { return fresh.session->AttemptDecided(); }));
    ASSERT_EQ(fresh.session->Game()->State(), State::Win);
    ASSERT_EQ(first.afterInit.size(), 1u);
    const std::uint64_t winFrames = fresh.session->GetEngine().frameCount;

    // Restarts between frames, as the window's R key and restart button do, at frames where the fixed steps
    // fall as at the start (frames of 1/60 s: every sixth), in the drawing and, late in the attempt, in the burn.
    for (const double part : {0.2, 0.5, 0.85}) {
        const std::uint64_t at = static_cast<std::uint64_t>(static_cast<double>(winFrames) * part) / 6 * 6;
        SCOPED_TRACE("restarted after frame " + std::to_string(at));
        Session again(levels, std::make_unique<ReplayInput>(win), false);
        Watched restarted;
        watch(again, restarted);
        while (again.session->GetEngine().frameCount < at) {
            again.Frames(1);
        }
        {
            const Engine::Scope use(again.session->GetEngine());
            again.session->Game()->Restart();
        }
        ASSERT_EQ(restarted.afterInit.size(), 2u);
        EXPECT_EQ(StateHashText(restarted.afterInit[1]), StateHashText(first.afterInit[0]));
        ASSERT_TRUE(again.RunUntil([&] { return again.session->AttemptDecided(); }));
        EXPECT_EQ(again.session->Game()->State(), State::Win);
        EXPECT_EQ(again.session->GetEngine().frameCount - at, winFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBundledLevel, RestartOnEveryLevel, ::testing::ValuesIn(BundledLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(GameSession, ARestartAfterPowderOpenedTheDoorStartsWithTheDoorShut) {
    // On this level powder laid on the plate opens the door: the winning trail lies on it.
    Session s({Asset("levels/door_plate.json")}, std::make_unique<ReplayInput>(Asset("recordings/door_plate_win.json")),
              false);
    const auto door = [&s]() -> Door* {
        LevelController* level = s.session->Game()->currentLevelController.Get();
        return level != nullptr ? level->GetSceneObject().GetComponentInChildren<Door>() : nullptr;
    };
    s.Frames(1);
    ASSERT_NE(door(), nullptr);
    ASSERT_FALSE(door()->isOpen) << "shut at the start";
    ASSERT_TRUE(s.RunUntil([&] { return door()->isOpen; }));
    ASSERT_FALSE(s.session->AttemptDecided());
    {
        const Engine::Scope use(s.session->GetEngine());
        s.session->Game()->Restart();
    }
    for (int frame = 1; frame <= 10; ++frame) {
        s.Frames(1);
        EXPECT_FALSE(door()->isOpen) << "frame " << frame << " after the restart";
    }
}

TEST(GameSession, ASceneWithoutAGamePlaysAsItIsWithNoAttempts) {
    RegisterAllTypes();
    GameSessionDef def;
    def.scene = "scenes/field.json";
    GameSession session(def, std::make_unique<LivePointerInput>());
    int reports = 0;
    session.AttemptEnded.AddForever([&](const AttemptReport&) { ++reports; });
    ASSERT_EQ(session.Load(), "");
    EXPECT_EQ(session.Game(), nullptr);
    EXPECT_EQ(session.Player(), nullptr);
    for (int i = 0; i < 10; ++i) {
        session.RunFrame(frame);
    }
    session.End();
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(session.GetEngine().frameCount, 10u);
}

TEST(GameSession, WhatDoesNotLoadIsNamed) {
    struct Case {
        GameSessionDef def;
        std::string replay;
        std::string expected;
    };
    GameSessionDef missingLevel;
    missingLevel.levels = {"/nonexistent/level.json"};
    GameSessionDef notALevel;
    notALevel.levels = {Asset("powder/grain.json")};
    GameSessionDef missingScene;
    missingScene.scene = "scenes/nonexistent.json";
    const std::vector<Case> cases = {
        {missingLevel, "", "cannot load the level: /nonexistent/level.json"},
        {notALevel, "", "expected a LevelController on the level's root"},
        {missingScene, "", "cannot load the game scene: "},
        {GameSessionDef{}, Asset("settings/physics.json").string(), "cannot load the recording: "},
    };
    for (const Case& c : cases) {
        RegisterAllTypes();
        std::unique_ptr<PlayerInput> input;
        if (c.replay.empty()) {
            input = std::make_unique<LivePointerInput>();
        } else {
            input = std::make_unique<ReplayInput>(c.replay);
        }
        GameSession session(c.def, std::move(input));
        const std::string problem = session.Load();
        EXPECT_NE(problem.find(c.expected), std::string::npos) << problem;
        EXPECT_EQ(session.Game(), nullptr);
    }
}

TEST(GameSession, ProgressStoredAtTheLargestIntStaysInRangeOnTheNextWin) {
    RegisterAllTypes();
    const testing::TempFolder folder;
    const fs::path store = folder / "settings.json";
    {
        SettingsStore stored(store);
        stored.SetInt("GlobalLevel", 2147483647);
        ASSERT_TRUE(stored.Save());
    }
    GameSessionDef def;
    def.levels = {Asset("levels/trail.json")};
    def.settings = store;
    GameSession session(std::move(def), std::make_unique<ReplayInput>(Asset("recordings/trail_win.json")));
    ASSERT_EQ(session.Load(), "");
    const Engine::Scope use(session.GetEngine());
    // The win moves the progress on; the next attempt's label shows it. It overflowed to "Level -2147483648".
    for (int i = 0; i < 60 * 60 && session.Attempt() < 2; ++i) {
        session.RunFrame(session.NextFrameLength(frame));
    }
    ASSERT_EQ(session.Attempt(), 2);
    session.RunFrame(frame);
    EXPECT_EQ(session.Game()->levelLabel->text, "Level 2147483647");
    EXPECT_EQ(LevelQueueSettings::GlobalLevel(), 2147483646);
}

} // namespace
} // namespace powder
