#include "app/LevelCheck.h"

#include "app/CommandLine.h"
#include "app/GameRunner.h"
#include "app/RecordPath.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/ProblemSink.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

using testing::ProgramOutput;

namespace fs = std::filesystem;
using testing::TempFolder;

fs::path Asset(const std::string& path) {
    return fs::path(POWDER_ASSETS_DIR) / path;
}

struct Checked {
    // 0 when the levels checked pass, 1 when one of them fails.
    int status;
    std::string out;
    std::string err;
};

Checked Check(const CheckOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    // Must run before the streams are read: they hold the report only once it has returned.
    const int status = RunCheck(options, out, err);
    return {status, out.str(), err.str()};
}

/// A copy of the trail level and its recordings and hash file in a folder of their own, to be broken at will.
struct TrailCopy {
    // Declared before level, whose initialiser uses it: members are initialised in the order of
    // declaration.
    TempFolder folder;
    fs::path level = folder / "trail.json";

    // The recordings and the hash file keep their names, because the check finds them by the
    // level's file name: trail.json goes with trail_win.json, trail_lose.json and
    // trail_win.hashes.
    TrailCopy() {
        TempFolder::Write(level, TempFolder::Read(Asset("levels/trail.json")));
        for (const char* name : {"trail_win.json", "trail_lose.json", "trail_win.hashes"}) {
            fs::copy_file(Asset(std::string("recordings/") + name), folder / name);
        }
    }
    // Points the check at the copy alone, for the level as well as for its recordings, so that a
    // broken file here cannot be covered by the bundled one.
    CheckOptions Options() const {
        CheckOptions options;
        options.levels = {level};
        options.recordings = folder.path;
        return options;
    }
    /// The data alone: the replays of a level broken in its data say nothing more.
    CheckOptions DataOptions() const {
        CheckOptions options = Options();
        options.dataOnly = true;
        return options;
    }
    /// Replaces the one occurrence of `from` in `file` by `to`.
    static void Edit(const fs::path& file, const std::string& from, const std::string& to) {
        // ASSERT_ macros need a void function and return from Edit only, not from the test that
        // called it. After a failed search the file is unchanged and the test runs on, so the
        // first failure in its output is the one to read.
        std::string text = TempFolder::Read(file);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << "'" << from << "' is not in " << file;
        // The search starts again one character after the first match. A second occurrence would
        // leave it open which object the test means to break, and only the first would be
        // replaced.
        ASSERT_EQ(text.find(from, at + 1), std::string::npos) << "'" << from << "' is in " << file << " twice";
        text.replace(at, from.size(), to);
        TempFolder::Write(file, text);
    }
};

// The sanitizer build's CI job runs `powder check` on every level itself; here the optimised build does, so that
// a landing that changes any level's play is stopped.
#if defined(__SANITIZE_ADDRESS__)
#define POWDER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two conditions are nested rather than joined with &&, since a preprocessor without
// __has_feature could not parse the call even where its value would not matter.
#define POWDER_SANITIZED 1
#endif
#endif

TEST(LevelCheck, EveryBundledLevelPasses) {
#ifdef POWDER_SANITIZED
    // Returns from the test, so the replays below are compiled in this build but not run.
    GTEST_SKIP() << "checked by .ci/run's powder check in the sanitizer build";
#endif
    // Options that name no level stand for the bundled ones; the next test finds the trail level
    // in such a report.
    const Checked checked = Check(CheckOptions{});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err
                                 << "\nWhen a change to the simulation or the game scene is meant to change the "
                                    "replays, rewrite the hash files with `powder check --update-hashes` in the same "
                                    "commit.";
    EXPECT_NE(checked.out.find("all passed"), std::string::npos) << checked.out;
}

TEST(LevelCheck, LevelsCheckedOnSeveralThreadsGiveTheTableOfOne) {
#ifdef POWDER_SANITIZED
    GTEST_SKIP() << "checked by .ci/run's powder check in the sanitizer build";
#endif
    // The table without the times taken, in the levels' order; a broken copy's failures come out the same too.
    const auto table = [](const std::string& out) {
        std::istringstream lines(out);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            const std::size_t seconds = line.rfind(" s");
            if (seconds != std::string::npos && seconds + 2 == line.size()) {
                line = line.substr(0, line.find_last_of(' ', seconds - 1));
            }
            if (line.find("checked in") == std::string::npos) {
                kept += line + "\n";
            }
        }
        return kept;
    };
    CheckOptions options;
    const Checked alone = Check(options);
    ASSERT_EQ(alone.status, 0) << alone.out << alone.err;
    options.jobs = 6;
    const Checked shared = Check(options);
    EXPECT_EQ(shared.status, 0) << shared.out << shared.err;
    EXPECT_EQ(table(shared.out), table(alone.out));
    EXPECT_EQ(shared.err, alone.err);
}

TEST(LevelCheck, EveryBundledLevelKeepsTheDataRules) {
    CheckOptions options;
    options.dataOnly = true;
    const Checked checked = Check(options);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // Shows that the bundled levels were really visited, since a run over none could also pass.
    // The space after the name matters: a failure line has a colon there, as the broken copies
    // below show.
    EXPECT_NE(checked.out.find("levels/trail.json "), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("all passed"), std::string::npos) << checked.out;
}

TEST(LevelCheck, AnUntouchedCopyPassesAndTheTableSaysSo) {
    TrailCopy copy;
    const Checked checked = Check(copy.Options());
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err
                                 << "\nWhen a change to the simulation or the game scene is meant to change the "
                                    "replays, rewrite the hash files with `powder check --update-hashes` in the same "
                                    "commit.";
    // One ok for each of the four checks, whose failures are reported below as data, win, lose and
    // hashes. The spacing belongs to the match, so a change to the table's column widths has to be
    // made here too.
    EXPECT_NE(checked.out.find("ok    ok    ok    ok"), std::string::npos) << checked.out;
}

TEST(LevelCheck, ABrokenCopyFailsWithTheLevelAndTheReason) {
    struct Case {
        const char* what;
        std::string file;
        std::string from;
        std::string to;
        // Looked for right after the level's path and a colon. It may be just the beginning of the
        // message: the broken JSON case stops at "data: " and leaves the parser's wording open.
        std::string reason;
    };
    // Each from text must occur exactly once in the level, or Edit fails. The spawner case shows
    // that range is a full width: at x 4.5 with range 1.4 the powder reaches 4.5 + 0.7 = 5.2, past
    // the field's edge at 5, though the spawner itself stands inside.
    const std::vector<Case> cases = {
        {"a rocket whose action trigger is not set", "trail.json",
         R"("actionDitonateTrigger": {"ref": "rocketTrigger"})", R"("actionDitonateTrigger": null)",
         "data: Rocket on Rocket: actionDitonateTrigger is not set"},
        {"a rocket outside the field", "trail.json", R"("name": "Rocket", "position": [3, 0, 0])",
         R"("name": "Rocket", "position": [5.5, 0, 0])",
         "data: object Rocket at (5.5, 0) is outside the powder field (x -5 to 5, z -5 to 5)"},
        {"a spawner reaching out of the field", "trail.json", R"("name": "Rocket", "position": [3, 0, 0],)",
         R"("name": "Patch", "position": [4.5, 0, 0],
             "components": [{"type": "PowderSpawnerCircle", "fields": {"range": 1.4}}]},
            {"name": "Rocket", "position": [3, 0, 0],)",
         "data: PowderSpawnerCircle on Patch: its powder reaches (5.2, 0), outside the powder field"},
        {"broken JSON", "trail.json", R"("name": "Trail",)", R"("name": "Trail")", "data: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the breaks do not add up and the reason found
        // belongs to this edit.
        TrailCopy copy;
        TrailCopy::Edit(copy.folder / c.file, c.from, c.to);
        const Checked checked = Check(copy.DataOptions());
        EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
        EXPECT_NE(checked.out.find(copy.level.string() + ": " + c.reason), std::string::npos) << checked.out;
        EXPECT_NE(checked.out.find("1 failed"), std::string::npos) << checked.out;
    }
}

TEST(LevelCheck, ARocketWithoutATriggerAndALevelWithoutADetonatorAreNamed) {
    {
        TrailCopy copy;
        // The rocket's trigger moves to a child: it is no longer on the rocket's own object.
        TrailCopy::Edit(copy.level,
                        R"({"id": "rocketTrigger", "type": "DitonateTrigger", "fields": {"triggerRange": 0.3}},
                            )",
                        "");
        // The sensor keeps the id rocketTrigger, so the rocket's reference still has a target, and
        // what is left to report is that the trigger sits on another object.
        TrailCopy::Edit(copy.level, R"("children": [{"name": "Body", "position": [0, 0.5, 0],)",
                        R"("children": [{"name": "Sensor", "components": [{"id": "rocketTrigger",
                             "type": "DitonateTrigger", "fields": {"triggerRange": 0.3}}]},
                         {"name": "Body", "position": [0, 0.5, 0],)");
        const Checked checked = Check(copy.DataOptions());
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find("data: Rocket on Rocket: no Trigger on the rocket's own object"), std::string::npos)
            << checked.out;
    }
    {
        TrailCopy copy;
        // Another component takes the Detonator's place, which keeps the list valid JSON; simply
        // cutting the entry could leave a stray comma and fail as broken JSON instead.
        TrailCopy::Edit(copy.level,
                        R"({"type": "Detonator", "fields": {"powderRange": 1, "animator": {"ref": "animator"}}})",
                        R"({"type": "Water"})");
        const Checked checked = Check(copy.DataOptions());
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find("data: no Detonator: a level needs exactly one"), std::string::npos) << checked.out;
    }
}

TEST(LevelCheck, RecordingsThatDoNotDoWhatTheirNameSaysFail) {
    {
        TrailCopy copy;
        // overwrite_existing is needed because TrailCopy has already put a file of that name
        // there, and copy_file reports an error for an existing target otherwise.
        fs::copy_file(copy.folder / "trail_win.json", copy.folder / "trail_lose.json",
                      fs::copy_options::overwrite_existing);
        // The full options, not the data-only ones, since the faults in this test show only when
        // the recordings are replayed.
        const Checked checked = Check(copy.Options());
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find(": lose: " + (copy.folder / "trail_lose.json").string() + " does not lose: Win at"),
                  std::string::npos)
            << checked.out;
    }
    {
        TrailCopy copy;
        fs::copy_file(copy.folder / "trail_lose.json", copy.folder / "trail_win.json",
                      fs::copy_options::overwrite_existing);
        const Checked checked = Check(copy.Options());
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find(": win: " + (copy.folder / "trail_win.json").string() + " does not win: Lose at"),
                  std::string::npos)
            << checked.out;
    }
    {
        TrailCopy copy;
        // Without its losing recording a level fails; the check does not pass over the missing
        // half.
        fs::remove(copy.folder / "trail_lose.json");
        const Checked checked = Check(copy.Options());
        EXPECT_EQ(checked.status, 1);
        EXPECT_NE(checked.out.find("trail_lose.json: no such file"), std::string::npos) << checked.out;
    }
}

TEST(LevelCheck, HashesThatDifferFromTheGoldenFileFailAtTheFirstDifference) {
    TrailCopy copy;
    const fs::path hashes = copy.folder / "trail_win.hashes";
    std::string text = TempFolder::Read(hashes);
    // The file opens with its "every 10" line, which counts as entry 1. Steps 10, 20, 30 and 40
    // are entries 2 to 5, so step 50 is the entry 6 that the message below must name.
    const std::string step = "hash at fixed step 50: ";
    const std::size_t at = text.find(step);
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t digit = at + step.size();
    // Always a different digit, whatever the hash begins with: 0 becomes 1 and anything else
    // becomes 0. The length stays the same, so the line remains well formed and only its value
    // differs.
    text[digit] = text[digit] == '0' ? '1' : '0';
    TempFolder::Write(hashes, text);
    const Checked checked = Check(copy.Options());
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(
        checked.out.find("hashes: " + hashes.string() + " differs at its entry 6: expected \"hash at fixed step 50"),
        std::string::npos)
        << checked.out;

    // A missing hash file is a failure as well, and its message tells how to write one.
    fs::remove(hashes);
    const Checked missing = Check(copy.Options());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no such file; write it with powder check --update-hashes"), std::string::npos)
        << missing.out;
}

TEST(LevelCheck, UpdateHashesWritesOnlyFromAWinningRecording) {
    TrailCopy copy;
    const fs::path hashes = copy.folder / "trail_win.hashes";
    const std::string golden = TempFolder::Read(hashes);
    // A stale file, so that the update has something to replace and cannot pass by leaving the
    // file as it was.
    TempFolder::Write(hashes, "every 10\nhash at fixed step 10: 0000000000000000\n");

    CheckOptions update = copy.Options();
    update.updateHashes = true;
    const Checked written = Check(update);
    EXPECT_EQ(written.status, 0) << written.out;
    EXPECT_NE(written.out.find("written"), std::string::npos) << written.out;
    // Compares the whole text, so the update must reproduce the committed file's layout as well as
    // its hashes.
    EXPECT_EQ(TempFolder::Read(hashes), golden) << "the same replay writes the committed file";
    EXPECT_NE(Check(update).out.find("same"), std::string::npos) << "an unchanged file is left alone";
    EXPECT_EQ(Check(copy.Options()).status, 0);

    // A winning recording that no longer wins writes nothing.
    fs::copy_file(copy.folder / "trail_lose.json", copy.folder / "trail_win.json",
                  fs::copy_options::overwrite_existing);
    const Checked refused = Check(update);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("not written: the winning recording does not win"), std::string::npos) << refused.out;
    // The stale recording must not leak into the hashes: the file still holds what the first
    // update wrote.
    EXPECT_EQ(TempFolder::Read(hashes), golden);
}

TEST(LevelCheck, TheCommandLineTakesLevelsAndExitsNonZeroOnAFailure) {
    TrailCopy copy;
    // z -6 lies beyond the field's edge at -5, so the data check alone is enough to fail this
    // level.
    TrailCopy::Edit(copy.level, R"("name": "Rocket", "position": [3, 0, 0])",
                    R"("name": "Rocket", "position": [3, 0, -6])");
    // Kept in named strings because argv holds only pointers into them; a temporary's c_str()
    // would dangle before RunCommandLine reads it.
    const std::string level = copy.level.string();
    const std::string folder = copy.folder.path.string();
    std::vector<const char*> argv = {"powder", "check", level.c_str(), "--recordings", folder.c_str()};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), 1) << out.str() << err.str();
    EXPECT_NE(out.str().find("object Rocket at (3, -6) is outside the powder field"), std::string::npos) << out.str();
}

/// A component type the checker has never heard of, with a rule of its own.
struct Gauge final : Behaviour {
    float reading = 0;
    void Fields(FieldVisitor& v) override { v("reading", reading); }
    void CheckData(ProblemSink& problems) override {
        if (reading > 2) {
            problems.Add(*this, "reading", "reading is " + ProblemSink::Number(reading) + ", expected at most 2");
        }
    }
};

TEST(LevelCheck, FindsWhatAComponentTypeItDoesNotKnowSaysIsWrongWithIt) {
    ComponentRegistry::Register<Gauge>("TestGauge");
    for (const char* reading : {"1.5", "3.5"}) {
        SCOPED_TRACE(reading);
        TrailCopy copy;
        TrailCopy::Edit(copy.level, R"({"name": "Rocket", "position": [3, 0, 0],)",
                        std::string(R"({"name": "Gauge", "position": [0, 0, 2],
                                        "components": [{"type": "TestGauge", "fields": {"reading": )") +
                            reading + R"(}}]},
                        {"name": "Rocket", "position": [3, 0, 0],)");
        const Checked checked = Check(copy.DataOptions());
        if (std::string(reading) == "1.5") {
            EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
        } else {
            EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
            EXPECT_NE(checked.out.find(copy.level.string() +
                                       ": data: TestGauge on Gauge: reading is 3.5, expected at most 2"),
                      std::string::npos)
                << checked.out;
        }
    }
}

/// The text of the `index`th JSON block after `heading` in a document.
std::string JsonBlock(const std::string& document, const std::string& heading, int index) {
    std::size_t at = document.find(heading);
    // Each round finds an opening fence and, unless it is the wanted one, moves on to its closing
    // fence. For index 1 the first round ends at the close of block 0 and the second stops at the
    // opening of block 1. A missing heading or fence ends the loop with npos.
    for (int i = 0; at != std::string::npos && i <= index; ++i) {
        at = document.find("```json\n", at);
        if (at != std::string::npos && i < index) {
            at = document.find("```\n", at + 8);
        }
    }
    if (at == std::string::npos) {
        return {};
    }
    // 8 is the length of the opening fence with its line break, so the text starts on the first
    // line inside the block.
    const std::size_t begin = at + 8;
    const std::size_t end = document.find("```", begin);
    // A block that is never closed gives an empty string, which the caller's asserts on the
    // content then catch.
    return end == std::string::npos ? std::string() : document.substr(begin, end - begin);
}

TEST(LevelCheck, TheDocumentedSmallLevelKeepsTheRulesAndItsSolutionWins) {
    const std::string document = TempFolder::Read(fs::path(POWDER_ASSETS_DIR) / ".." / "docs" / "levels.md");
    const std::string level = JsonBlock(document, "## A complete small level", 0);
    const std::string path = JsonBlock(document, "## A complete small level", 1);
    ASSERT_NE(level.find("\"name\": \"Example\""), std::string::npos) << level;
    ASSERT_NE(path.find("\"steps\""), std::string::npos) << path;
    TempFolder folder;
    TempFolder::Write(folder / "example.json", level);
    TempFolder::Write(folder / "example_win.path.json", path);

    CheckOptions options;
    options.levels = {folder / "example.json"};
    options.dataOnly = true;
    const Checked checked = Check(options);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

    auto solution = ReadRecordingPath(folder / "example_win.path.json");
    ASSERT_TRUE(solution) << solution.Error().Message();
    ASSERT_FALSE(solution.Value().recording->Write(folder / "example_win.json"));
    GameRun run;
    run.session.levels = {folder / "example.json"};
    run.replay = folder / "example_win.json";
    std::ostringstream ignored;
    const GamePlay play = PlayGame(run, ignored);
    ASSERT_FALSE(play.results.empty()) << ignored.str();
    EXPECT_EQ(play.results.back().outcome, "Win");
}

std::string HashLines(const GamePlay& play) {
    std::string lines;
    for (const StepHash& hash : play.hashes) {
        // Ends each entry with a line break, so that the result can be compared directly with what
        // grep passes on from the program.
        lines += StepHashLine(hash) + "\n";
    }
    return lines;
}

TEST(LevelCheck, TheSameReplayGivesTheSameHashesInOneProcessAndInTwo) {
    GameRun run;
    run.session.levels = {Asset("levels/door_plate.json")};
    run.replay = Asset("recordings/door_plate_win.json");
    run.hashEvery = 1;
    std::ostringstream ignored;
    const GamePlay first = PlayGame(run, ignored);
    const GamePlay second = PlayGame(run, ignored);
    ASSERT_EQ(first.status, 0);
    ASSERT_GT(first.hashes.size(), 100u);
    EXPECT_EQ(HashLines(first), HashLines(second));
    EXPECT_EQ(first.results.back().hash, second.results.back().hash);

    // Two further processes print the same lines.
    const std::string command = std::string("'") + POWDER_PROGRAM + "' run '" + run.session.levels.front().string() +
                                "' --recording '" + run.replay->string() + "' --hash-every 1 | grep '^hash at'";
    const std::string a = ProgramOutput(command);
    const std::string b = ProgramOutput(command);
    EXPECT_EQ(a, HashLines(first));
    EXPECT_EQ(b, HashLines(first));
}

TEST(LevelCheck, ALevelOrRecordingThatCannotBeLookedAtIsReportedNotAFatalError) {
    TrailCopy copy;
    // A link that leads to itself: looking at it fails, which check did by throwing, uncaught, where run reports
    // the path cleanly.
    fs::create_symlink("loop.json", copy.folder / "loop.json");
    fs::remove(copy.folder / "trail_lose.json");
    fs::create_symlink("trail_lose.json", copy.folder / "trail_lose.json");
    CheckOptions options = copy.Options();
    options.levels = {copy.folder / "loop.json", copy.level};
    const Checked checked = Check(options);
    EXPECT_EQ(checked.status, 1);
    EXPECT_NE(checked.out.find("loop.json: data: " + (copy.folder / "loop.json").string() +
                               ": too many levels of symbolic links"),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("trail_lose.json: too many levels of symbolic links"), std::string::npos) << checked.out;
}

TEST(LevelCheck, ALevelThatIsNowhereSaysWhereItWasLookedFor) {
    CheckOptions options;
    options.levels = {"no_such_level"};
    options.dataOnly = true;
    const Checked checked = Check(options);
    EXPECT_EQ(checked.status, 1);
    // As a file, as a path inside the assets folder, as a bundled level's name.
    EXPECT_NE(checked.out.find("no_such_level: data: no_such_level: no such level: looked for " +
                               fs::absolute("no_such_level").string() + ", "),
              std::string::npos)
        << checked.out;
    EXPECT_NE(checked.out.find("/no_such_level and "), std::string::npos) << checked.out;
    EXPECT_NE(checked.out.find("/levels/no_such_level.json\n"), std::string::npos) << checked.out;
}

} // namespace
} // namespace powder
