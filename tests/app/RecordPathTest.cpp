#include "app/RecordPath.h"

#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;
using Action = InputRecorder::ActionType;
using Line = InputRecorder::Line;

// The pointer moves in the ground plane, so y is 0 in each expected entry.
Line At(float x, float z, Action action) {
    return {{x, 0, z}, action};
}

// Returns an empty queue when the path cannot be read. EXPECT_ is used because ASSERT_ cannot
// return from a function with a result; the caller's comparison then fails too.
std::vector<Line> Steps(const std::string& text) {
    const testing::TempFolder folder;
    testing::TempFolder::Write(folder / "a.path.json", text);
    Result<RecordingPath> path = ReadRecordingPath(folder / "a.path.json");
    EXPECT_TRUE(path) << (path ? "" : path.Error().Message());
    return path ? path.Value().recording->recordedQueue : std::vector<Line>{};
}

TEST(RecordPath, EachStepBecomesOneEntryPerFixedStep) {
    const std::vector<Line> steps = Steps(R"({"level": "levels/trail.json", "steps": [
        {"wait": 0.04},
        {"draw": [[0, 0], [0.2, 0], [0.2, 0.1]], "speed": 5},
        {"wait": 0.02},
        {"hold": [1, 2], "time": 0.04},
        {"tap": [-3, 0.5]},
        {"wait": 0.02}]})");
    // At 0.02 s a step, the wait of 0.04 gives two entries, at the origin because the pointer has
    // not been anywhere yet. The hold of 0.04 gives two MouseHold entries between its press and
    // its release, four in all, and a tap is a press and a release with nothing between.
    const std::vector<Line> expected = {
        At(0, 0, Action::Nothing), At(0, 0, Action::Nothing),
        // 0.1 per step at 5 units per second, the corner at (0.2, 0) a step of its own.
        At(0, 0, Action::MouseDown), At(0.1f, 0, Action::MouseHold), At(0.2f, 0, Action::MouseHold),
        At(0.2f, 0.1f, Action::MouseHold), At(0.2f, 0.1f, Action::MouseUp),
        // A wait keeps the pointer where it was last.
        At(0.2f, 0.1f, Action::Nothing), At(1, 2, Action::MouseDown), At(1, 2, Action::MouseHold),
        At(1, 2, Action::MouseHold), At(1, 2, Action::MouseUp), At(-3, 0.5f, Action::MouseDown),
        At(-3, 0.5f, Action::MouseUp), At(-3, 0.5f, Action::Nothing)};
    EXPECT_EQ(steps, expected);
}

TEST(RecordPath, ASegmentIsCutIntoTheNearestWholeNumberOfEqualMoves) {
    // 0.24 at 0.1 per step comes nearest in 2 moves of 0.12; the default speed is 5.
    const std::vector<Line> steps = Steps(R"({"level": "levels/trail.json", "steps": [
        {"draw": [[0, 0], [0, 0.24]]}, {"draw": [[1, 0], [1, 0.2]], "speed": 2.5}]})");
    // The first line is 2.4 steps long and rounds to 2, so it is drawn slightly faster than asked
    // and still ends exactly on its point. The second covers 2.5 * 0.02 = 0.05 per step, which
    // cuts 0.2 into 4 moves.
    const std::vector<Line> expected = {At(0, 0, Action::MouseDown),     At(0, 0.12f, Action::MouseHold),
                                        At(0, 0.24f, Action::MouseHold), At(0, 0.24f, Action::MouseUp),
                                        At(1, 0, Action::MouseDown),     At(1, 0.05f, Action::MouseHold),
                                        At(1, 0.1f, Action::MouseHold),  At(1, 0.15f, Action::MouseHold),
                                        At(1, 0.2f, Action::MouseHold),  At(1, 0.2f, Action::MouseUp)};
    EXPECT_EQ(steps, expected);
}

TEST(RecordPath, EveryBundledRecordingIsWhatItsPathFileMakes) {
    RegisterAllTypes();
    Engine engine;
    const Engine::Scope use(engine);
    int checked = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(POWDER_ASSETS_DIR) / "recordings")) {
        const std::optional<fs::path> target = RecordingFileFor(entry.path());
        if (!target) {
            continue;
        }
        ++checked;
        Result<RecordingPath> path = ReadRecordingPath(entry.path());
        ASSERT_TRUE(path) << path.Error().Message();
        auto committed = InputRecorder::Read(*target);
        ASSERT_TRUE(committed) << committed.Error().Message() << "\nrun powder record-path on " << entry.path();
        EXPECT_TRUE(committed.Value()->recordedQueue == path.Value().recording->recordedQueue)
            << *target << " is not what " << entry.path() << " makes: run powder record-path on it";
        EXPECT_TRUE(fs::exists(fs::path(POWDER_ASSETS_DIR) / path.Value().level)) << path.Value().level;
        // The check finds a level's recordings by its file's name: <level>_win and <level>_lose.
        const std::string stem = target->stem().string();
        const std::size_t cut = stem.rfind('_');
        ASSERT_NE(cut, std::string::npos) << stem;
        EXPECT_TRUE(stem.substr(cut) == "_win" || stem.substr(cut) == "_lose") << stem;
        EXPECT_EQ(path.Value().level, "levels/" + stem.substr(0, cut) + ".json") << entry.path();
    }
    EXPECT_GE(checked, 4) << "the trail and door_plate levels each have a winning and a losing path";
}

TEST(RecordPath, BadPathFilesNameThePlaceAndWhatWasExpected) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {R"([1])", "a.path.json: expected an object with \"level\" and \"steps\", found an array"},
        {R"({"level": "x", "steps": [], "speed": 5})", "a.path.json: /speed: expected only \"level\" and \"steps\""},
        {R"({"steps": []})", "a.path.json: /level: expected the level's file, as a string"},
        {R"({"level": "x", "steps": {}})", "a.path.json: /steps: expected an array of steps, found an object"},
        {R"({"level": "x", "steps": [{"wait": 1}, 3]})", "a.path.json: /steps/1: expected a step"},
        {R"({"level": "x", "steps": [{"jump": 1}]})", "/steps/0: expected one of \"wait\", \"draw\", \"hold\""},
        {R"({"level": "x", "steps": [{"wait": 1, "tap": [0, 0]}]})", "found \"wait\" and \"tap\""},
        {R"({"level": "x", "steps": [{"wait": -1}]})", "/steps/0/wait: expected a time to wait in seconds"},
        {R"({"level": "x", "steps": [{"wait": 0.1, "speed": 2}]})",
         "/steps/0/speed: expected only \"wait\" in a wait step"},
        {R"({"level": "x", "steps": [{"draw": [[0, 0]]}]})",
         "/steps/0/draw: expected a line of at least two points [x, z], found 1"},
        {R"({"level": "x", "steps": [{"draw": [[0, 0], [1, "a"]]}]})",
         "/steps/0/draw/1/1: expected a point [x, z] of two numbers from -1000 to 1000, found a string"},
        {R"({"level": "x", "steps": [{"draw": [[0, 0], [1, 0, 2]]}]})", "/steps/0/draw/1: expected a point"},
        {R"({"level": "x", "steps": [{"draw": [[0, 0], [1, 0]], "speed": 0}]})",
         "/steps/0/speed: expected a drawing speed in units per second, from 0.01 to 1000, found 0"},
        // So slow that a segment's step count overflows a whole number: refused as a speed, not made a jump.
        {R"({"level": "x", "steps": [{"draw": [[0, 0], [1, 0]], "speed": 1e-300}]})",
         "/steps/0/speed: expected a drawing speed in units per second, from 0.01 to 1000, found 1e-300"},
        {R"({"level": "x", "steps": [{"draw": [[0, 0], [1, 0]], "speed": 0.001}]})",
         "/steps/0/speed: expected a drawing speed"},
        {R"({"level": "x", "steps": [{"draw": [[-1000, 0], [1000, 0]], "speed": 0.01}]})",
         "/steps/0/draw/1: expected at most 3600 s of input in all"},
        {R"({"level": "x", "steps": [{"hold": [0, 0]}]})", "/steps/0/time: expected the time to hold in seconds"},
        {R"({"level": "x", "steps": [{"tap": [0, 5000]}]})", "/steps/0/tap/1: expected a point"},
        {R"({"level": "x", "steps": [{"wait": 3000}, {"wait": 3000}]})",
         "/steps/1: expected at most 3600 s of input in all (180000 fixed steps)"},
        {"{\"level\": \"x\",\n \"steps\": [}", "a.path.json: line 2, column 12: broken JSON"},
    };
    const testing::TempFolder folder;
    for (const Case& c : cases) {
        testing::TempFolder::Write(folder / "a.path.json", c.text);
        Result<RecordingPath> path = ReadRecordingPath(folder / "a.path.json");
        ASSERT_FALSE(path) << c.text;
        EXPECT_NE(path.Error().Message().find(c.message), std::string::npos) << c.text << "\n"
                                                                             << path.Error().Message();
    }
}

TEST(RecordPath, TheRecordingGoesBesideThePathFileUnderTheSameName) {
    EXPECT_EQ(RecordingFileFor("a/b/trail_win.path.json"), fs::path("a/b/trail_win.json"));
    EXPECT_EQ(RecordingFileFor("trail_win.json"), std::nullopt);
    // A name that is nothing but the suffix leaves no stem for the recording, so it is refused as
    // well.
    EXPECT_EQ(RecordingFileFor(".path.json"), std::nullopt);
}

TEST(RecordPath, TheCommandWritesEachGoodFileAndRefusesTheRestWithTheirReasons) {
    const testing::TempFolder folder;
    testing::TempFolder::Write(folder / "good.path.json",
                               R"({"level": "levels/trail.json", "steps": [{"tap": [-3, 0]}]})");
    testing::TempFolder::Write(folder / "good.json", "older text, replaced");
    testing::TempFolder::Write(folder / "nolevel.path.json", R"({"level": "levels/none.json", "steps": []})");
    testing::TempFolder::Write(folder / "notlevel.path.json", R"({"level": "mechanisms/rope.json", "steps": []})");
    testing::TempFolder::Write(folder / "plain.json", R"({"level": "levels/trail.json", "steps": []})");
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunRecordPath(
        {folder / "nolevel.path.json", folder / "plain.json", folder / "good.path.json", folder / "notlevel.path.json"},
        out, err);
    EXPECT_EQ(status, 2);
    // Looked for beside the path file, then in the assets folder; both places are named.
    EXPECT_NE(err.str().find("nolevel.path.json: /level: expected a level file, found none: looked for " +
                             (folder.path / "levels/none.json").string() + " and "),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("assets/levels/none.json\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("plain.json: expected a path file whose name ends in \".path.json\""), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("notlevel.path.json: /level: expected a level: mechanisms/rope.json has no "
                             "LevelController"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(),
              (folder / "good.json").string() + ": 2 steps, from " + (folder / "good.path.json").string() + "\n");
    EXPECT_FALSE(fs::exists(folder / "nolevel.json"));

    RegisterAllTypes();
    Engine engine;
    const Engine::Scope use(engine);
    auto written = InputRecorder::Read(folder / "good.json");
    ASSERT_TRUE(written) << written.Error().Message();
    EXPECT_EQ(written.Value()->recordedQueue,
              (std::vector<Line>{At(-3, 0, Action::MouseDown), At(-3, 0, Action::MouseUp)}));
}

TEST(RecordPath, ALongDrawIsRefusedBeforeItIsExpanded) {
    // 20,000 points 2,000 apart at 5 units per second would be 400 million steps, some 4 GB of entries: the hour
    // is counted before any step is made, and the segment where it runs out is named.
    std::string line;
    for (int i = 0; i < 20000; ++i) {
        line += std::string(i == 0 ? "" : ", ") + (i % 2 == 0 ? "[-1000, 0]" : "[1000, 0]");
    }
    const testing::TempFolder folder;
    testing::TempFolder::Write(folder / "a.path.json",
                               R"({"level": "x", "steps": [{"wait": 1}, {"draw": [)" + line + R"(]}]})");
    Result<RecordingPath> path = ReadRecordingPath(folder / "a.path.json");
    ASSERT_FALSE(path);
    // 50 steps of waiting, then 20,000 steps a segment: the ninth segment would pass 180,000.
    EXPECT_NE(path.Error().Message().find("/steps/1/draw/9: expected at most 3600 s of input in all (180000 fixed "
                                          "steps), found 180002 steps here after 50"),
              std::string::npos)
        << path.Error().Message();
}

TEST(RecordPath, ALevelBesideThePathFileOrAnywhereIsTakenAndTheRecordingNamesIt) {
    RegisterAllTypes();
    const testing::TempFolder folder;
    fs::copy_file(fs::path(POWDER_ASSETS_DIR) / "levels/trail.json", folder / "mine.json");
    fs::create_directories(folder / "elsewhere");
    fs::copy_file(fs::path(POWDER_ASSETS_DIR) / "levels/fork.json", folder / "elsewhere" / "far.json");
    testing::TempFolder::Write(folder / "beside_win.path.json",
                               R"({"level": "mine.json", "steps": [{"tap": [-3, 0]}]})");
    testing::TempFolder::Write(folder / "absolute_win.path.json", R"({"level": ")" +
                                                                      (folder / "elsewhere" / "far.json").string() +
                                                                      R"(", "steps": [{"tap": [0, -3.5]}]})");
    testing::TempFolder::Write(folder / "bundled_win.path.json",
                               R"({"level": "levels/trail.json", "steps": [{"tap": [-3, 0]}]})");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunRecordPath({folder / "beside_win.path.json", folder / "absolute_win.path.json",
                             folder / "bundled_win.path.json"},
                            out, err),
              0)
        << err.str();
    Engine engine;
    const Engine::Scope use(engine);
    const struct {
        const char* recording;
        std::string level;
    } cases[] = {{"beside_win.json", (folder / "mine.json").string()},
                 {"absolute_win.json", (folder / "elsewhere" / "far.json").string()},
                 {"bundled_win.json", "levels/trail.json"}};
    for (const auto& c : cases) {
        auto written = InputRecorder::Read(folder / c.recording);
        ASSERT_TRUE(written) << written.Error().Message();
        EXPECT_EQ(written.Value()->level, c.level) << c.recording;
    }
}

} // namespace
} // namespace powder
