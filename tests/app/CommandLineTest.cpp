#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Invoke(std::vector<std::string> arguments) {
    // The program name takes slot 0, as in a real argv. It has to go in before the pointers are
    // collected, since an insertion can move the strings and leave earlier `c_str()` results
    // dangling.
    arguments.insert(arguments.begin(), "powder");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

TEST(CommandLine, HelpAndVersionGoToStandardOutputOnEveryCommand) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help"}, {"scene", "--help"}, {"--version"}, {"scene", "--version"}};
    for (const auto& arguments : cases) {
        const Outcome outcome = Invoke(arguments);
        EXPECT_EQ(outcome.status, 0) << arguments.back();
        EXPECT_FALSE(outcome.out.empty());
        EXPECT_TRUE(outcome.err.empty()) << outcome.err;
    }
    EXPECT_NE(Invoke({"scene", "--help"}).out.find("--frames"), std::string::npos);
    // Adjacent literals are joined at compile time, so the macro must expand to a string literal.
    // The comparison is exact, including the final newline.
    EXPECT_EQ(Invoke({"--version"}).out, "powder " POWDER_EXPECTED_VERSION "\n") << "the project's version";
    EXPECT_NE(Invoke({"stats", "--help"}).out.find("--json"), std::string::npos);
    EXPECT_NE(Invoke({"record-path", "--help"}).out.find("path files"), std::string::npos);
    EXPECT_EQ(Invoke({"record-path"}).status, 2) << "a path file is required";
}

TEST(CommandLine, BadValuesNameTheOptionTheValueAndTheRule) {
    struct Case {
        std::string option;
        std::string value;
        std::string rule;
    };
    // `-3` checks that a value with a leading dash is still read as the value of `--frames`, and
    // 1000000000000 is too large for a 32-bit integer.
    const std::vector<Case> cases = {
        {"--frames", "abc", "a whole number of frames from 1 to 10000000"},
        {"--frames", "0", "a whole number of frames from 1 to 10000000"},
        {"--frames", "1000000000000", "a whole number of frames from 1 to 10000000"},
        {"--frames", "-3", "a whole number of frames from 1 to 10000000"},
        {"--dt", "inf", "a number of seconds greater than 0 and at most 1"},
        {"--dt", "nan", "a number of seconds greater than 0 and at most 1"},
        {"--dt", "1e30", "a number of seconds greater than 0 and at most 1"},
        {"--dt", "0", "a number of seconds greater than 0 and at most 1"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Invoke({"scene", "scenes/field.json", c.option, c.value});
        EXPECT_EQ(outcome.status, 2) << c.option << " " << c.value;
        EXPECT_TRUE(outcome.out.empty());
        // For the first case the text sought is `--frames: 'abc' is not a whole number of frames
        // from 1 to 10000000`.
        EXPECT_NE(outcome.err.find(c.option + ": '" + c.value + "' is not " + c.rule), std::string::npos)
            << outcome.err;
    }
}

TEST(CommandLine, UsageErrorsExitWithTwo) {
    EXPECT_EQ(Invoke({}).status, 2);
    EXPECT_EQ(Invoke({"nonsense"}).status, 2);
    EXPECT_EQ(Invoke({"scene"}).status, 2);
    const Outcome unknown = Invoke({"scene", "scenes/field.json", "--bogus"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("--bogus"), std::string::npos);
}

TEST(CommandLine, TheSceneCommandRunsTheBundledScene) {
    // The scene path is relative, so the test needs a working directory that contains `scenes/`.
    // 12 frames of 0.02 s give the 0.240 s expected below.
    const Outcome outcome = Invoke({"scene", "scenes/field.json", "--frames", "12", "--dt", "0.02"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("frames: 12"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("game time: 0.240 s"), std::string::npos) << outcome.out;
}

TEST(CommandLine, ValuesThatWouldWrapOrBeEmptyAreRefusedWithTheirRule) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const std::vector<Case> cases = {
        // A negative count would wrap to a huge one.
        {{"soak", "--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 18446744073709551615"},
        {{"soak", "--progress-every", "-1"},
         "--progress-every: '-1' is not a whole number of attempts from 0 to 100000000"},
        {{"render", "--frames", "0:18446744073709551615", "--out", "x"},
         "--frames: '0:18446744073709551615' is not A:B or A:B:STEP with A <= B <= 10000000"},
        {{"render", "--frames", "0:10:0", "--out", "x"}, "--frames: '0:10:0' is not A:B or A:B:STEP"},
        // An empty value would silently mean none.
        {{"run", "--recording", ""}, "--recording: an empty value is not a recording file"},
        {{"run", "--settings", ""}, "--settings: an empty value is not a settings file"},
        {{"run", "--record", ""}, "--record: an empty value is not a recording file"},
        {{"play", "--replay", ""}, "--replay: an empty value is not a recording file"},
        {{"play", "--analytics-log", ""}, "--analytics-log: an empty value is not a log file or 'off'"},
        {{"render", "--frames", "0:1", "--out", ""}, "--out: an empty value is not a folder"},
        {{"stats", "--log", ""}, "--log: an empty value is not a log file"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Invoke(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments.front() << " " << c.arguments[1];
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
        EXPECT_NE(outcome.err.find(c.error), std::string::npos) << outcome.err;
    }
}

TEST(CommandLine, AWordThatIsNoCommandIsNamedWithTheCommandsThereAre) {
    const Outcome outcome = Invoke({"rnu", "levels/trail.json"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "powder: 'rnu' is not a command; the commands are scene, render, stats, run, check, "
                           "record-path, play, edit, soak, screens\nRun with --help for more information.\n");
}

} // namespace
} // namespace powder
