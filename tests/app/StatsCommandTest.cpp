#include "app/StatsCommand.h"

#include "app/CommandLine.h"
#include "engine/assets/Json.h"
#include "engine/core/Clock.h"
#include "engine/runtime/Engine.h"
#include "game/AnalyticsController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace powder {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A temporary folder that lives as long as the test using it. The process id and the test's name
// make up its path, so tests running side by side do not share a log.
class StatsFolder {
public:
    StatsFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = fs::temp_directory_path() / ("powder-stats-" + std::to_string(::getpid()) + "-" + info->name());
        // An earlier process with the same id may have left a folder behind, and its log would add
        // to the figures.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~StatsFolder() {
        // The overload with an error code reports a failed removal instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// A fixed start makes every time in the log a whole number of seconds after it, whenever the tests
// run.
const Clock::TimePoint midnight{std::chrono::sys_days{std::chrono::December / 23 / 2026}};

/// One run of the game: its own engine, analytics controller and so its own session.
class GameRun {
public:
    GameRun(bool withGA, bool withFlurry) {
        // The fields are set before InitAnalytics, so the services are already chosen when it
        // runs. The controller belongs to the engine's scene, and the log calls below are static
        // and need no pointer to it.
        auto* controller = engine.GetScene().CreateObject("analytics").AddComponent<AnalyticsController>();
        controller->useGA = withGA;
        controller->useFlurryAnalytics = withFlurry;
        controller->flurryAnalyticsKey = "key";
        AnalyticsController::InitAnalytics();
    }
    void Start(int level, std::chrono::seconds at) {
        // The clock moves first, so the record written next carries this time.
        clock.Set(midnight + at);
        AnalyticsController::LogStartLevel(level);
    }
    void End(int level, EndLevelType type, std::chrono::seconds at) {
        clock.Set(midnight + at);
        AnalyticsController::LogEndLevel(level, type);
    }

    Clock::Override clock{midnight};
    Engine engine;
    Engine::Scope use{engine};
};

/// Two runs: the first plays levels 1 to 3 and quits during 3; the second wins 3, then starts 4 twice in debug
/// mode, where ends are not reported.
void WritePlay(const fs::path& log) {
    // Declared outside both blocks, so the two runs write to the same log.
    AnalyticsLog::DestinationOverride destination(log);
    {
        GameRun run(true, true);
        run.Start(1, 0s);
        run.End(1, EndLevelType::Win, 10s);
        run.Start(2, 10s);
        run.End(2, EndLevelType::Lose, 14s);
        run.Start(2, 14s);
        run.End(2, EndLevelType::Restart, 16s);
        run.Start(2, 16s);
        run.End(2, EndLevelType::Win, 30s);
        // The block ends with level 3 still under way; destroying the run here is the quit that
        // leaves this attempt abandoned.
        run.Start(3, 30s);
    }
    {
        GameRun run(true, true);
        run.Start(3, 100s);
        run.End(3, EndLevelType::Win, 106s);
        run.Start(4, 106s);
        // The second start of level 4 abandons the first, and the end of the log abandons the
        // second, so level 4 has two attempts and no time.
        run.Start(4, 110s);
    }
}

struct Output {
    int status;
    std::string out;
    std::string err;
};

Output Stats(const fs::path& log, bool json = false) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunStats(log, StatsOptions{json}, out, err);
    return Output{status, out.str(), err.str()};
}

TEST(StatsCommand, PrintsPerLevelAttemptsOutcomesWinRateAndMedianTime) {
    StatsFolder folder;
    WritePlay(folder.path / "analytics.jsonl");
    const Output result = Stats(folder.path / "analytics.jsonl");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // Level 2 was lost after 4 s, restarted after 2 s and won after 14 s: the median of 2, 4 and
    // 14 is 4.0 s, and one win in three attempts is 33.3%. The abandoned attempt of level 3 counts
    // in its win rate, 1 of 2, but has no duration, so the median is the 6 s of the win alone.
    EXPECT_EQ(result.out, "level  attempts  wins  losses  restarts  abandoned  win rate  median time\n"
                          "1             1     1       0         0          0    100.0%       10.0 s\n"
                          "2             3     1       1         1          0     33.3%        4.0 s\n"
                          "3             2     1       0         0          1     50.0%        6.0 s\n"
                          "4             2     0       0         0          2      0.0%            -\n");
}

TEST(StatsCommand, JsonGivesTheSameFigures) {
    StatsFolder folder;
    const fs::path log = folder.path / "analytics.jsonl";
    WritePlay(log);
    const Output result = Stats(log, true);
    ASSERT_EQ(result.status, 0);
    const std::optional<JsonValue> data = JsonValue::Parse(result.out);
    ASSERT_TRUE(data);
    EXPECT_EQ(*data->FindString("log"), log.string());
    const JsonValue::Array& levels = *data->Find("levels")->AsArray();
    ASSERT_EQ(levels.size(), 4u);
    // The win rate is a fraction here and not a percentage. It is compared exactly, so the printed
    // number must have enough digits to read back as the same double.
    EXPECT_EQ(levels[1], (JsonValue(JsonValue::Object{{"level", 2},
                                                      {"attempts", 3},
                                                      {"wins", 1},
                                                      {"losses", 1},
                                                      {"restarts", 1},
                                                      {"abandoned", 0},
                                                      {"winRate", 1.0 / 3.0},
                                                      {"medianSeconds", 4.0}})));
    // JSON has null where the table prints a dash.
    EXPECT_TRUE(levels[3].Find("medianSeconds")->IsNull()) << "no attempt of level 4 ended";
}

TEST(StatsCommand, ATornLastLineIsSkippedWithAWarning) {
    StatsFolder folder;
    const fs::path log = folder.path / "analytics.jsonl";
    {
        AnalyticsLog::DestinationOverride destination(log);
        // Only Flurry is on in this run, so the log lacks the records that name a level at its
        // start. The lost attempt still shows as level 5, while the one left open falls under "?".
        GameRun run(false, true);
        run.Start(5, 0s);
        run.End(5, EndLevelType::Lose, 3s);
        run.Start(5, 3s);
    }
    std::ofstream(log, std::ios::app) << R"({"time":"2026-12-23T00:00:09.0000000Z","session":)";
    const Output result = Stats(log);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "powder stats: warning: " + log.string() +
                              ": line 6: skipped a torn last line (no newline at its end)\n");
    // Without progression starts, an abandoned attempt's level is unknown.
    EXPECT_EQ(result.out, "level  attempts  wins  losses  restarts  abandoned  win rate  median time\n"
                          "5             1     0       1         0          0      0.0%        3.0 s\n"
                          "?             1     0       0         0          1      0.0%            -\n");
}

TEST(StatsCommand, AnEmptyLogHasNoAttemptsAndAMissingOneIsAnError) {
    StatsFolder folder;
    std::ofstream(folder.path / "empty.jsonl").close();
    // The file exists but holds nothing, which is a valid log; the message takes the place of the
    // table. As JSON it is an object with an empty list of levels, so a reader can treat it like
    // any other result.
    EXPECT_EQ(Stats(folder.path / "empty.jsonl").out,
              "no level attempts in " + (folder.path / "empty.jsonl").string() + "\n");
    EXPECT_EQ(Stats(folder.path / "empty.jsonl", true).out,
              R"({"log":")" + (folder.path / "empty.jsonl").string() + R"(","levels":[]})" + "\n");

    const Output missing = Stats(folder.path / "missing.jsonl");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the message and leaves the reason after it open.
    EXPECT_EQ(missing.err.rfind("powder stats: " + (folder.path / "missing.jsonl").string() + ": cannot open", 0), 0u);
}

TEST(StatsCommand, TheCommandLineReadsTheLogItIsGiven) {
    StatsFolder folder;
    const fs::path log = folder.path / "analytics.jsonl";
    WritePlay(log);
    const std::string logText = log.string();
    const char* argv[] = {"powder", "stats", "--log", logText.c_str(), "--json"};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCommandLine(5, argv, out, err), 0) << err.str();
    // The command line must print the same bytes as a direct call with the same log.
    EXPECT_EQ(out.str(), Stats(log, true).out);

    const std::string missing = (folder.path / "missing.jsonl").string();
    const char* missingArgv[] = {"powder", "stats", "--log", missing.c_str()};
    // Only the status matters here, so both outputs share one stream.
    std::ostringstream ignored;
    EXPECT_EQ(RunCommandLine(4, missingArgv, ignored, ignored), 1);
}

TEST(StatsCommand, WhatIsNotARegularFileIsRefusedRatherThanReadWithoutEnd) {
    StatsFolder folder;
    const fs::path fifo = folder.path / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path log;
        std::string error;
    } cases[] = {
        // A folder printed "no level attempts" and passed, the zero device grew until memory ran out, and a pipe
        // with no writer was waited on for ever.
        {folder.path, folder.path.string() + ": is a folder, expected a log file"},
        {"/dev/zero", "/dev/zero: is not a regular file, expected a log file"},
        {fifo, fifo.string() + ": is not a regular file, expected a log file"},
    };
    for (const auto& c : cases) {
        const Output result = Stats(c.log);
        EXPECT_EQ(result.status, 1) << c.log;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "powder stats: " + c.error + "\n");
    }
}

TEST(StatsCommand, ALogIsReadLineByLineAndALinePastTheLimitIsSkipped) {
    StatsFolder folder;
    const fs::path log = folder.path / "analytics.jsonl";
    WritePlay(log);
    // A line longer than any record, in the middle of the log: skipped unread, and what follows still counts.
    std::string lines;
    {
        std::ifstream in(log);
        std::ostringstream text;
        text << in.rdbuf();
        lines = text.str();
    }
    const std::size_t half = lines.find('\n', lines.size() / 2) + 1;
    std::ofstream(log, std::ios::trunc) << lines.substr(0, half) << std::string(AnalyticsLog::maxLineBytes + 10, 'x')
                                        << "\n"
                                        << lines.substr(half);
    const std::size_t longLine = static_cast<std::size_t>(std::count(lines.begin(), lines.begin() + half, '\n')) + 1;
    const Output result = Stats(log);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "powder stats: warning: " + log.string() + ": line " + std::to_string(longLine) +
                              ": skipped, longer than " + std::to_string(AnalyticsLog::maxLineBytes) + " bytes\n");
    StatsFolder plain;
    WritePlay(plain.path / "analytics.jsonl");
    EXPECT_EQ(result.out, Stats(plain.path / "analytics.jsonl").out) << "every record read";
}

} // namespace
} // namespace powder
