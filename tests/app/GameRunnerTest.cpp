#include "app/GameRunner.h"

#include "app/CommandLine.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

struct Played {
    int status;
    std::string out;
    std::string err;
};

// Takes the run by value, so a test can change its own copy and play it again. Both streams are
// kept as text, since most checks search them.
Played Play(GameRun run) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunGame(run, out, err);
    return {status, out.str(), err.str()};
}

fs::path Asset(const std::string& path) {
    return fs::path(POWDER_ASSETS_DIR) / path;
}

TEST(GameRunner, EachLevelIsWonByItsWinningRecordingAndLostByItsLosingOne) {
    struct Case {
        std::string level;
        std::string recording;
        int status;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {"levels/trail.json", "recordings/trail_win.json", 0, "Win"},
        {"levels/trail.json", "recordings/trail_lose.json", 1, "Lose"},
        {"levels/door_plate.json", "recordings/door_plate_win.json", 0, "Win"},
        {"levels/door_plate.json", "recordings/door_plate_lose.json", 1, "Lose"},
    };
    for (const Case& c : cases) {
        GameRun run;
        run.session.levels = {Asset(c.level)};
        run.replay = Asset(c.recording);
        const Played played = Play(run);
        EXPECT_EQ(played.status, c.status) << c.recording << "\n" << played.out << played.err;
        EXPECT_NE(played.out.find(" " + c.outcome + " "), std::string::npos) << played.out;
    }
}

TEST(GameRunner, TheSameRunGivesTheSameHashesAndJsonCarriesThem) {
    GameRun run;
    run.session.levels = {Asset("levels/trail.json")};
    run.replay = Asset("recordings/trail_win.json");
    run.hashEvery = 50;
    run.json = true;
    const Played first = Play(run);
    const Played second = Play(run);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(first.out.rfind("{\"attempts\": [{\"attempt\": 1, \"level\": \"Trail\", \"outcome\": \"Win\"", 0), 0u)
        << first.out;
    EXPECT_NE(first.out.find("{\"step\": 50, \"hash\": \""), std::string::npos);
}

TEST(GameRunner, ExplainPrintsEachAttemptsTimelineAfterTheTableAndJsonCarriesIt) {
    GameRun run;
    run.session.levels = {Asset("levels/trail.json")};
    run.replay = Asset("recordings/trail_win.json");
    run.explain = true;
    const Played played = Play(run);
    EXPECT_EQ(played.status, 0) << played.err;
    const std::size_t table = played.out.find("attempt level");
    const std::size_t block = played.out.find("\nattempt 1 (Trail):\n");
    ASSERT_NE(table, std::string::npos) << played.out;
    ASSERT_NE(block, std::string::npos) << played.out;
    EXPECT_LT(table, block);
    for (const char* line : {"    0.00 s  the attempt begins\n", "  Detonator on Detonator at (-3, 0): detonated\n",
                             "  Rocket on Rocket at (3, 0): launched\n", "  outcome Win: every main trigger fired"}) {
        EXPECT_NE(played.out.find(line, block), std::string::npos) << line << " in\n" << played.out;
    }
    run.json = true;
    const Played json = Play(run);
    EXPECT_NE(json.out.find("\"timeline\": [\"    0.00 s  the attempt begins\""), std::string::npos) << json.out;
    // Without the flag, no timeline.
    run.explain = false;
    EXPECT_EQ(Play(run).out.find("timeline"), std::string::npos);
}

TEST(GameRunner, WithoutInputAnAttemptEndsUnfinishedAtTheTimeLimit) {
    GameRun run;
    run.session.levels = {Asset("levels/trail.json")};
    run.timeLimit = 2;
    const Played played = Play(run);
    EXPECT_EQ(played.status, 1);
    EXPECT_NE(played.out.find("unfinished"), std::string::npos) << played.out;
}

TEST(GameRunner, SeveralAttemptsFollowTheQueueAndRecordingsAreWrittenOncePerAttempt) {
    // A folder of this process's own: test programs of other builds run beside it.
    const testing::TempFolder folder;
    GameRun run;
    run.session.levels = {Asset("levels/trail.json"), Asset("levels/door_plate.json")};
    run.replay = Asset("recordings/trail_win.json");
    run.attempts = 2;
    run.record = folder / "played.json";
    const Played played = Play(run);
    // The trail's recording wins the trail, then the queue moves on to the door, which it does not open.
    EXPECT_NE(played.out.find("Trail"), std::string::npos) << played.out;
    EXPECT_NE(played.out.find("Door and plate"), std::string::npos) << played.out;
    EXPECT_EQ(played.status, 1);
    EXPECT_TRUE(fs::exists(folder / "played-Trail-1.json"));
    EXPECT_TRUE(fs::exists(folder / "played-Door_and_plate-2.json"));

    // A recording written by the runner replays to the same outcome.
    GameRun again;
    again.session.levels = {Asset("levels/trail.json")};
    again.replay = folder / "played-Trail-1.json";
    const Played replayed = Play(again);
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;

    // Never over an existing file.
    const Played refused = Play(run);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("played-Trail-1.json"), std::string::npos) << refused.err;
}

TEST(GameRunner, BadDataIsReportedWithStatusTwo) {
    GameRun missingLevel;
    missingLevel.session.levels = {"/nonexistent/level.json"};
    const Played a = Play(missingLevel);
    EXPECT_EQ(a.status, 2);
    EXPECT_NE(a.err.find("/nonexistent/level.json"), std::string::npos) << a.err;

    GameRun notALevel;
    notALevel.session.levels = {Asset("powder/grain.json")};
    const Played b = Play(notALevel);
    EXPECT_EQ(b.status, 2);
    EXPECT_NE(b.err.find("expected a LevelController"), std::string::npos) << b.err;

    GameRun badRecording;
    badRecording.session.levels = {Asset("levels/trail.json")};
    badRecording.replay = Asset("settings/physics.json");
    const Played c = Play(badRecording);
    EXPECT_EQ(c.status, 2);
    EXPECT_NE(c.err.find("physics.json"), std::string::npos) << c.err;
}

TEST(GameRunner, ThePlayersSavedProgressIsNotTouched) {
    const testing::TempFolder folder;
    const fs::path settings = folder / "progress.json";
    GameRun run;
    run.replay = Asset("recordings/trail_win.json");
    run.session.settings = settings;
    EXPECT_EQ(Play(run).status, 0);
    ASSERT_TRUE(fs::exists(settings)) << "a named store keeps the progress";
    // The bundled queue on that store goes on from level 2; a throwaway store starts afresh.
    run.replay = Asset("recordings/door_plate_win.json");
    const Played next = Play(run);
    EXPECT_EQ(next.status, 0) << next.out;
    EXPECT_NE(next.out.find("Door and plate"), std::string::npos) << next.out;
    run.session.settings.reset();
    const Played fresh = Play(run);
    EXPECT_NE(fresh.out.find("Trail"), std::string::npos) << fresh.out;
}

/// What `powder ARGUMENTS` prints on both streams when run as a process of its own with `environment` before it
/// (variables, or a `ulimit`), then "rc=" and its exit status.
std::string Program(const std::string& environment, const std::string& arguments) {
    return testing::ProgramOutput("(" + environment + " '" + POWDER_PROGRAM + "' " + arguments + ") 2>&1; echo rc=$?");
}

std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(GameRunner, NoTemporaryFolderIsNeededAndNothingIsLeftInIt) {
    const testing::TempFolder folder;
    testing::TempFolder::Write(folder / "a-file", "not a folder");
    const std::string run =
        "run " + Quote(Asset("levels/trail.json")) + " --recording " + Quote(Asset("recordings/trail_win.json"));
    // A temporary folder that is missing, that is a file, or that is fine but must stay empty: the throwaway
    // store lives in memory.
    for (const fs::path& temporary : {folder / "missing", folder / "a-file", folder.path / "empty"}) {
        fs::create_directories(folder / "empty");
        const std::string output = Program("TMPDIR=" + Quote(temporary), run);
        EXPECT_NE(output.find(" Win "), std::string::npos) << temporary << "\n" << output;
        EXPECT_NE(output.find("rc=0"), std::string::npos) << temporary << "\n" << output;
    }
    EXPECT_TRUE(fs::is_empty(folder / "empty"));
}

TEST(GameRunner, AWriteLimitedInSizeIsReportedAndFailsTheRunWithNothingLeftBehind) {
    const testing::TempFolder folder;
    // A file-size limit of one block (1024 bytes): a recording is larger. SIGXFSZ used to kill the run (status
    // 153) and leave the recording's temporary behind.
    const std::string output = Program("ulimit -f 1;", "run " + Quote(Asset("levels/trail.json")) + " --recording " +
                                                           Quote(Asset("recordings/trail_win.json")) + " --record " +
                                                           Quote(folder / "played.json"));
    EXPECT_NE(output.find("cannot write the recording"), std::string::npos) << output;
    EXPECT_NE(output.find("File too large"), std::string::npos) << output;
    EXPECT_NE(output.find("rc=2"), std::string::npos) << output;
    EXPECT_TRUE(fs::is_empty(folder.path)) << "no recording, whole or in part";
}

TEST(GameRunner, ASaveOfTheSettingsStoreThatFailsFailsTheRun) {
    const testing::TempFolder folder;
    testing::TempFolder::Write(folder / "plain", "a file where the store's folder should be");
    GameRun run;
    run.session.levels = {Asset("levels/trail.json")};
    run.replay = Asset("recordings/trail_win.json");
    run.session.settings = folder / "plain" / "settings.json";
    // The level is won, but the progress the win saves is not kept: that is no success.
    const Played played = Play(run);
    EXPECT_EQ(played.status, 2) << played.out << played.err;
    EXPECT_NE(played.out.find(" Win "), std::string::npos) << played.out;
    EXPECT_NE(played.err.find("the settings store " + (folder / "plain" / "settings.json").string() + " was not saved"),
              std::string::npos)
        << played.err;
}

TEST(GameRunner, ARecordingNamesItsLevelAndAReplayOnAnotherLevelSaysSo) {
    const testing::TempFolder folder;
    GameRun record;
    record.session.levels = {Asset("levels/trail.json")};
    record.replay = Asset("recordings/trail_win.json");
    record.record = folder / "played.json";
    ASSERT_EQ(Play(record).status, 0);
    const fs::path played = folder / "played-Trail-1.json";
    ASSERT_TRUE(fs::exists(played));

    // Replayed on its own level, quietly; on another one with a warning naming both, once.
    GameRun same;
    same.session.levels = {Asset("levels/trail.json")};
    same.replay = played;
    const Played quiet = Play(same);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    GameRun other;
    other.session.levels = {Asset("levels/fork.json")};
    other.replay = played;
    other.attempts = 2;
    const Played warned = Play(other);
    EXPECT_EQ(warned.err, "powder run: warning: " + played.string() +
                              " was made for levels/trail.json, not for levels/fork.json\n");
    // A recording that names no level (one made before recordings did) warns of nothing.
    GameRun older;
    older.session.levels = {Asset("levels/fork.json")};
    older.replay = Asset("recordings/trail_lose.json");
    EXPECT_EQ(Play(older).err, "");
}

} // namespace
} // namespace powder
