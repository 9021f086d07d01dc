#include "app/Soak.h"

#include "app/CommandLine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "tests/support/ProgramOutput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

struct Soaked {
    int status;
    std::string out;
    std::string err;
};

// Hides the RunSoak function behind a call that keeps the status and both streams, so a failing
// check can print what the soak said.
Soaked Soak(const SoakOptions& options) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunSoak(options, out, err);
    return {status, out.str(), err.str()};
}

/// The report's hash of every attempt's end state.
std::string PlayHash(const std::string& report) {
    // The hash is the 16 characters after the key. A report without the key gives an empty string,
    // and two of those would compare equal, so callers check the length of the first hash before
    // comparing.
    const std::string key = "play hash: ";
    const std::size_t at = report.find(key);
    return at == std::string::npos ? std::string() : report.substr(at + key.size(), 16);
}

TEST(Soak, PlaysOneAttemptAfterAnotherOverEveryBundledLevelAndReportsTheFigures) {
    SoakOptions options;
    options.attempts = 4;
    // Progress every 2 of 4 attempts gives the line for attempt 2 that is looked for below.
    options.progressEvery = 2;
    const Soaked soaked = Soak(options);
    EXPECT_EQ(soaked.status, 0) << soaked.out << soaked.err;
    EXPECT_NE(soaked.out.find("attempt 2: "), std::string::npos) << soaked.out;
    EXPECT_NE(soaked.out.find("attempts: 4 (win "), std::string::npos) << soaked.out;
    // One attempt a level, in the queue's order, whatever each attempt's outcome.
    std::vector<std::string> levels;
    {
        // The types are registered before the queue is loaded, because its levels are built from
        // components looked up by type. The engine ends with this block; the names are copied into
        // strings that outlive it.
        RegisterAllTypes();
        Engine engine;
        auto queue = engine.Assets().LoadAsset<LevelQueueSettings>("settings/level_queue.json");
        ASSERT_TRUE(queue) << queue.Error().Message();
        ASSERT_GE(queue.Value()->levels.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            levels.push_back(queue.Value()->levels[i]->GetSceneObject().Name());
        }
    }
    std::size_t at = 0;
    for (const std::string& level : levels) {
        // Each search starts where the previous level was found, so a level listed out of order is
        // not found. The newline before and the space after make the name match only as the first
        // column of a row.
        const std::size_t found = soaked.out.find("\n" + level + " ", at);
        ASSERT_NE(found, std::string::npos) << level << "\n" << soaked.out;
        at = found;
    }
    EXPECT_NE(soaked.out.find(" resident at the start, "), std::string::npos) << soaked.out;
    EXPECT_NE(soaked.out.find("memory peak: not compared, fewer than 2000 attempts"), std::string::npos) << soaked.out;
    EXPECT_NE(soaked.out.find("warnings and errors logged: 0"), std::string::npos) << soaked.out << soaked.err;
}

TEST(Soak, TheSameSeedPlaysTheSameAttemptsAndAnotherSeedOthers) {
    SoakOptions options;
    options.attempts = 2;
    options.progressEvery = 0;
    options.seed = 7;
    // Only the seed changes between the soaks; attempts and progress stay as set above, so a
    // different hash comes from the seed.
    const std::string first = PlayHash(Soak(options).out);
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(PlayHash(Soak(options).out), first);
    options.seed = 8;
    EXPECT_NE(PlayHash(Soak(options).out), first);
}

// Where the allocator puts things changes no attempt. The ferry is where a collider made at a destroyed one's
// address once went on with the old one's contact: the same soak of it plays the same with glibc's defaults,
// with its thread cache off and with freed memory overwritten.
TEST(Soak, TheAllocatorsWaysChangeNoAttempt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own allocator takes none of glibc's settings";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's own allocator takes none of glibc's settings";
#endif
#endif
    const std::string soak = std::string("'") + POWDER_PROGRAM + "' soak '" + POWDER_ASSETS_DIR +
                             "/levels/ferry.json' --attempts 30 --seed 7 --progress-every 0 --games 1";
    const std::string plain = PlayHash(testing::ProgramOutput(soak));
    ASSERT_EQ(plain.size(), 16u);
    for (const std::string environment : {"GLIBC_TUNABLES=glibc.malloc.tcache_count=0", "MALLOC_PERTURB_=165"}) {
        EXPECT_EQ(PlayHash(testing::ProgramOutput(environment + " " + soak)), plain) << environment;
    }
}

/// The report without its timings and memory figures, which no two runs share.
std::string Played(const std::string& report) {
    std::istringstream lines(report);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("attempts: ", 0) == 0) {
            line = line.substr(0, line.find(" on "));
        }
        if (line.rfind("memory", 0) != 0) {
            kept += line + "\n";
        }
    }
    return kept;
}

TEST(Soak, GamesOnSeveralThreadsPlayWhatOneThreadPlays) {
    SoakOptions options;
    options.attempts = 14;
    options.games = 5;
    options.progressEvery = 0;
    options.seed = 3;
    const Soaked alone = Soak(options);
    ASSERT_EQ(alone.status, 0) << alone.out << alone.err;
    ASSERT_EQ(PlayHash(alone.out).size(), 16u);
    for (const unsigned jobs : {2u, 5u, 8u}) {
        options.jobs = jobs;
        const Soaked shared = Soak(options);
        EXPECT_EQ(Played(shared.out), Played(alone.out)) << jobs << " threads";
    }
    options.jobs = 1;
    options.games = 4;
    EXPECT_NE(PlayHash(Soak(options).out), PlayHash(alone.out)) << "other games play other attempts";
}

TEST(Soak, ATimeBoundEndsTheSoakWithoutCountingTheAttemptUnderWay) {
    SoakOptions options;
    options.attempts = 1000;
    // One microsecond is over before the first attempt can end, so none of the 1000 is counted.
    // Running out of time is still a success.
    options.seconds = 1e-6;
    const Soaked soaked = Soak(options);
    EXPECT_EQ(soaked.status, 0) << soaked.out;
    EXPECT_NE(soaked.out.find("attempts: 0 "), std::string::npos) << soaked.out;
}

TEST(Soak, MemoryIsFlatWhenTheLastWindowsPeakIsWithinFivePercentOfTheFirsts) {
    struct Case {
        // The first and last windows are each reduced to their highest value. For {50, 100, 60,
        // 104} and a window of 2 the peaks are 100 and 104, which is 4% more and so flat, though
        // the first and last values alone would differ by more than double.
        std::vector<std::uint64_t> peaks;
        std::uint64_t window;
        bool compared;
        bool flat;
    };
    const std::vector<Case> cases = {
        {{100, 90, 95, 104}, 2, true, true},  // the last peak 104 against the first 100
        {{100, 90, 95, 105}, 2, true, true},  // exactly 5% more
        {{100, 90, 95, 106}, 2, true, false}, // more than 5%
        {{50, 100, 60, 104}, 2, true, true},  // peaks, not first and last values
        {{100, 90, 106}, 2, false, false},    // fewer than two windows
        {{100, 200, 300, 400, 500}, 2, true, false},
    };
    for (const Case& c : cases) {
        const std::optional<MemoryWindows> w = CompareMemoryWindows(c.peaks, c.window);
        // A comparison needs two full windows: three values with a window of 2 give an empty
        // optional, and then there is no verdict to check.
        ASSERT_EQ(w.has_value(), c.compared) << c.peaks.size();
        if (w) {
            EXPECT_EQ(w->flat, c.flat) << w->first << " " << w->last;
        }
    }
}

TEST(Soak, TheCommandLineTakesLevelsTheAttemptsSeedAndTimeAndRefusesBadValues) {
    // Calls the command line as main would, with the program's name put in as the first argument.
    // Both strings are overwritten on each call, so every check below sees the text of the latest
    // command only.
    const auto invoke = [](std::vector<const char*> argv, std::string& out, std::string& err) {
        argv.insert(argv.begin(), "powder");
        std::ostringstream o;
        std::ostringstream e;
        const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), o, e);
        out = o.str();
        err = e.str();
        return status;
    };
    std::string out;
    std::string err;
    // With both bounds given the first one reached ends the soak, here the single attempt.
    EXPECT_EQ(invoke({"soak", "--attempts", "1", "--seed", "3", "--seconds", "600"}, out, err), 0) << err;
    EXPECT_NE(out.find("attempts: 1 "), std::string::npos) << out;
    EXPECT_NE(out.find("with seed 3"), std::string::npos) << out;
    // Level files given are played instead of the bundled queue; one that does not load is named.
    const std::string ferry = std::string(POWDER_ASSETS_DIR) + "/levels/ferry.json";
    EXPECT_EQ(invoke({"soak", ferry.c_str(), "--attempts", "2", "--progress-every", "0"}, out, err), 0) << err;
    EXPECT_NE(out.find("\nFerry "), std::string::npos) << out;
    EXPECT_EQ(out.find("\nTrail "), std::string::npos) << out;
    // A command that cannot be carried out as given returns 2, while asking for help counts as
    // success and returns 0.
    EXPECT_EQ(invoke({"soak", "missing.json"}, out, err), 2);
    EXPECT_NE(err.find("powder soak: cannot load the level: missing.json"), std::string::npos) << err;
    EXPECT_EQ(invoke({"soak", "--attempts", "0"}, out, err), 2);
    EXPECT_NE(err.find("'0' is not a whole number of attempts"), std::string::npos) << err;
    EXPECT_EQ(invoke({"soak", "--seconds", "-1"}, out, err), 2);
    EXPECT_EQ(invoke({"soak", "--help"}, out, err), 0);
    EXPECT_NE(out.find("--progress-every"), std::string::npos) << out;
}

} // namespace
} // namespace powder
