#include "app/CommandLine.h"

#include "app/GameRunner.h"
#include "app/GameWindow.h"
#include "app/LevelCheck.h"
#include "app/RecordPath.h"
#include "app/RenderCommand.h"
#include "app/SceneRunner.h"
#include "app/Soak.h"
#include "app/StatsCommand.h"
#include "engine/core/Application.h"
#include "game/AnalyticsLog.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace powder {

namespace {

constexpr std::uint64_t maxFrames = 10'000'000;
constexpr float maxFrameLength = 1.0f;
constexpr const char* maxFrameLengthText = "1";
constexpr std::uint64_t maxAttempts = 1000;
constexpr float maxTimeLimit = 3600.0f;
constexpr const char* maxTimeLimitText = "3600";

std::string Quoted(const std::string& value) {
    return "'" + value + "'";
}

/// A whole number from `low` to `high`, both included.
CLI::Validator WholeNumber(std::uint64_t low, std::uint64_t high, const std::string& unit) {
    const std::string rule =
        "a whole number of " + unit + " from " + std::to_string(low) + " to " + std::to_string(high);
    return CLI::Validator(
        [low, high, rule](std::string& text) -> std::string {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || value < low || value > high) {
                return Quoted(text) + " is not " + rule;
            }
            return {};
        },
        "");
}

/// A finite number greater than 0 and at most `high`.
CLI::Validator PositiveSeconds(float high, const std::string& highText) {
    const std::string rule = "a number of seconds greater than 0 and at most " + highText;
    return CLI::Validator(
        [high, rule](std::string& text) -> std::string {
            float value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0 || value > high) {
                return Quoted(text) + " is not " + rule;
            }
            return {};
        },
        "");
}

void AddVersion(CLI::App& app) {
    app.set_version_flag("--version", "powder " + std::string(Application::Version()));
}

} // namespace

int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app("Powder: a top-down puzzle game about laying trails of powder and setting them alight.", "powder");
    AddVersion(app);
    app.require_subcommand(1);

    SceneRun sceneRun;
    CLI::App* scene = app.add_subcommand("scene", "Runs a scene file headless and reports what it did.");
    AddVersion(*scene);
    scene->add_option("file", sceneRun.scene, "the scene file, under the assets folder")->required();
    scene->add_option("--frames", sceneRun.frames, "frames to run (1 to " + std::to_string(maxFrames) + ")")
        ->check(WholeNumber(1, maxFrames, "frames"))
        ->capture_default_str();
    scene
        ->add_option("--dt", sceneRun.frameLength,
                     std::string("length of each frame in seconds (over 0, at most ") + maxFrameLengthText + ")")
        ->check(PositiveSeconds(maxFrameLength, maxFrameLengthText))
        ->capture_default_str();

    RenderOptions renderOptions;
    std::string frameRange;
    std::string size;
    std::string renderLevel;
    std::string renderReplay;
    CLI::App* render = app.add_subcommand(
        "render", "Plays a level headless, as 'run' plays it, and writes chosen frames as PNG files.");
    AddVersion(*render);
    render->add_option("level", renderLevel, "the level file to play (default: the scene's first level)");
    render->add_option("--replay", renderReplay, "a recording replayed as the player's input (default: no input)");
    render->add_option("--scene", renderOptions.scene, "the scene file played, under the assets folder")
        ->capture_default_str();
    render
        ->add_option("--frames", frameRange,
                     "frames A to B, every STEP-th (A:B or A:B:STEP; frame 0 is the scene before its first frame)")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                RenderOptions probe;
                return ParseFrameRange(text, probe) ? std::string()
                                                    : Quoted(text) + " is not A:B or A:B:STEP with A <= B, STEP > 0";
            },
            ""));
    render->add_option("--out", renderOptions.outDir, "the folder the PNG files go to (made when missing)")->required();
    render->add_option("--size", size, "picture size in pixels, WxH (each 1 to 8192; default 540x960)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                RenderOptions probe;
                return ParseSize(text, probe) ? std::string() : Quoted(text) + " is not WxH with sizes 1 to 8192";
            },
            ""));
    StatsOptions statsOptions;
    std::string statsLog;
    CLI::App* stats = app.add_subcommand("stats", "Summarises the analytics log per level.");
    AddVersion(*stats);
    stats->add_option("--log", statsLog, "the analytics log to read (default: the player's)");
    stats->add_flag("--json", statsOptions.json, "print the figures as JSON");

    GameRun gameRun;
    std::vector<std::string> levelFiles;
    std::string recording;
    std::string record;
    std::string settings;
    std::uint64_t attempts = 1;
    CLI::App* run = app.add_subcommand(
        "run", "Plays the game headless, a recording replayed as the player's input, and prints each attempt's "
               "level, outcome (Win, Lose or unfinished), game time and frame, grains laid and burned, and state "
               "hash. Exit status 0 when the last attempt was won, 1 when it was lost or unfinished.");
    AddVersion(*run);
    run->add_option("levels", levelFiles,
                    "level files to play in this order, cycling, on a fresh store (default: the bundled queue)");
    run->add_option("--recording", recording, "the recording to replay in every attempt (default: no input)");
    run->add_option("--attempts", attempts, "attempts to play (1 to " + std::to_string(maxAttempts) + ")")
        ->check(WholeNumber(1, maxAttempts, "attempts"))
        ->capture_default_str();
    run->add_option("--time-limit", gameRun.timeLimit,
                    std::string("seconds of game time before an attempt counts as unfinished (over 0, at most ") +
                        maxTimeLimitText + ")")
        ->check(PositiveSeconds(maxTimeLimit, maxTimeLimitText))
        ->capture_default_str();
    run->add_option("--hash-every", gameRun.hashEvery, "print the state hash every N fixed steps as well")
        ->check(WholeNumber(1, maxFrames, "fixed steps"));
    run->add_flag("--json", gameRun.json, "print the attempts and hashes as JSON");
    run->add_option("--record", record,
                    "write what each attempt played to FILE's folder as <stem>-<level>-<attempt>.json, never over "
                    "an existing file");
    run->add_option("--settings", settings, "the settings store to play on (default: a throwaway one)");

    CheckOptions checkOptions;
    std::vector<std::string> checkLevels;
    std::string checkRecordings;
    CLI::App* check = app.add_subcommand(
        "check", "Checks levels: their data (one Detonator, a Trigger on every Rocket, every reference a "
                 "mechanism needs, everything inside the powder field), that the winning recording "
                 "recordings/<level>_win.json wins, that the losing one <level>_lose.json loses, and that the "
                 "winning replay's state hashes match <level>_win.hashes. Prints a table and each failure; exit "
                 "status 0 when every level passed, 1 otherwise.");
    AddVersion(*check);
    check->add_option("levels", checkLevels,
                      "level files, or paths inside the assets folder (default: every level of the bundled queue)");
    check->add_option("--recordings", checkRecordings,
                      "the folder of the recordings and hash files (default: the assets folder's recordings)");
    check->add_flag("--data-only", checkOptions.dataOnly, "check the levels' data alone, without replays");
    check->add_flag("--update-hashes", checkOptions.updateHashes,
                    "rewrite each level's hash file from its winning recording, when that still wins");
    std::vector<std::string> pathFiles;
    CLI::App* recordPath = app.add_subcommand(
        "record-path", "Turns path files (<name>.path.json: a level and the waits, drawn lines, holds and taps of a "
                       "solution) into recordings beside them (<name>.json), one entry per fixed step, replacing "
                       "older ones. Exit status 0 when every file was turned, 2 when any was refused.");
    AddVersion(*recordPath);
    recordPath->add_option("files", pathFiles, "the path files to turn")->required();
    PlayOptions playOptions;
    std::string windowSize;
    std::vector<std::string> playLevels;
    std::string playRecord;
    std::string playReplay;
    std::string playSettings;
    CLI::App* play = app.add_subcommand(
        "play", "Opens a window to play in with the mouse or a finger: the saved progress, or the level files "
                "given (as 'run' plays them; F5 reads them again).");
    AddVersion(*play);
    play->add_option("levels", playLevels, "level files to play in this order, cycling, on a fresh store");
    play->add_option("--record", playRecord,
                     "write what each attempt played to FILE's folder as <stem>-<level>-<attempt>.json, never over "
                     "an existing file");
    play->add_option("--replay", playReplay, "a recording played back as the player's input in every attempt");
    play->add_option("--settings", playSettings, "the settings store to play on (default: the player's)");
    play->add_option("--scene", playOptions.scene, "the scene file played, under the assets folder")
        ->capture_default_str();
    play->add_flag("--debug", playOptions.debug,
                   "level-author mode: previous and next level with Page Up and Page Down and the debug buttons; "
                   "colliders, reaches and bounds in the overlay");
    play->add_option("--size", windowSize, "window size, WxH (each 1 to 8192; default 540x960)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                RenderOptions probe;
                return ParseSize(text, probe) ? std::string() : Quoted(text) + " is not WxH with sizes 1 to 8192";
            },
            ""));

    SoakOptions soakOptions;
    CLI::App* soak = app.add_subcommand(
        "soak", "Plays random drags and taps over every bundled level (or the level files given), attempt after "
                "attempt in one game, and prints the attempts, their outcomes (win, lose, timeout), the resident "
                "memory at the start and the end, its high-water mark and the peaks of the first and the last "
                "thousand attempts. Exit status 0 when memory stayed flat (or too few attempts to tell), 1 when it "
                "grew by more than 5%.");
    AddVersion(*soak);
    std::vector<std::string> soakLevels;
    soak->add_option("levels", soakLevels, "level files to play in this order, cycling (default: the bundled queue)");
    soak->add_option("--attempts", soakOptions.attempts, "attempts to play (1 to 100000000)")
        ->check(WholeNumber(1, 100'000'000, "attempts"))
        ->capture_default_str();
    soak->add_option("--seed", soakOptions.seed, "seed of the random input; the same seed plays the same attempts")
        ->capture_default_str();
    soak->add_option("--seconds", soakOptions.seconds,
                     "stop once this many seconds of real time have passed, the attempt under way uncounted (over 0, "
                     "at most " +
                         std::string(maxTimeLimitText) + "; default: no bound)")
        ->check(PositiveSeconds(maxTimeLimit, maxTimeLimitText));
    soak->add_option("--progress-every", soakOptions.progressEvery,
                     "print the figures so far after every N attempts (0 for never)")
        ->capture_default_str();

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << (app.got_subcommand(scene)        ? scene->help()
                : app.got_subcommand(render)     ? render->help()
                : app.got_subcommand(stats)      ? stats->help()
                : app.got_subcommand(play)       ? play->help()
                : app.got_subcommand(run)        ? run->help()
                : app.got_subcommand(recordPath) ? recordPath->help()
                : app.got_subcommand(check)      ? check->help()
                : app.got_subcommand(soak)       ? soak->help()
                                                 : app.help());
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << app.help("", CLI::AppFormatMode::All);
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "powder: " << error.what() << "\n"
            << "Run with --help for more information.\n";
        return 2;
    }

    if (app.got_subcommand(scene)) {
        return RunScene(sceneRun, out, err);
    }
    if (app.got_subcommand(run)) {
        gameRun.session.levels.assign(levelFiles.begin(), levelFiles.end());
        gameRun.attempts = static_cast<int>(attempts);
        if (!recording.empty()) {
            gameRun.replay = recording;
        }
        if (!record.empty()) {
            gameRun.record = record;
        }
        if (!settings.empty()) {
            gameRun.session.settings = settings;
        }
        return RunGame(gameRun, out, err);
    }
    if (app.got_subcommand(soak)) {
        soakOptions.levels.assign(soakLevels.begin(), soakLevels.end());
        return RunSoak(soakOptions, out, err);
    }
    if (app.got_subcommand(check)) {
        checkOptions.levels.assign(checkLevels.begin(), checkLevels.end());
        if (!checkRecordings.empty()) {
            checkOptions.recordings = checkRecordings;
        }
        return RunCheck(checkOptions, out, err);
    }
    if (app.got_subcommand(recordPath)) {
        return RunRecordPath({pathFiles.begin(), pathFiles.end()}, out, err);
    }
    if (app.got_subcommand(render)) {
        ParseFrameRange(frameRange, renderOptions);
        if (!renderLevel.empty()) {
            renderOptions.level = renderLevel;
        }
        if (!renderReplay.empty()) {
            renderOptions.replay = renderReplay;
        }
        if (!size.empty()) {
            ParseSize(size, renderOptions);
        }
        return RenderFrames(renderOptions, out, err);
    }
    if (app.got_subcommand(play)) {
        if (!windowSize.empty()) {
            RenderOptions size;
            ParseSize(windowSize, size);
            playOptions.width = size.width;
            playOptions.height = size.height;
        }
        playOptions.levels.assign(playLevels.begin(), playLevels.end());
        if (!playRecord.empty()) {
            playOptions.record = playRecord;
        }
        if (!playReplay.empty()) {
            playOptions.replay = playReplay;
        }
        if (!playSettings.empty()) {
            playOptions.settings = playSettings;
        }
        GameWindow window(playOptions);
        if (!window.Ok()) {
            err << "powder play: " << window.Error() << "\n";
            return 1;
        }
        out << GameWindow::KeysHelp() << std::flush;
        const int status = window.Run();
        if (status != 0) {
            err << "powder play: " << window.Error() << "\n";
        }
        return status;
    }
    if (app.got_subcommand(stats)) {
        const std::optional<std::filesystem::path> log =
            statsLog.empty() ? AnalyticsLog::PlayerLog() : std::optional<std::filesystem::path>(statsLog);
        if (!log) {
            err << "powder stats: the analytics log is switched off; name one with --log FILE\n";
            return 2;
        }
        return RunStats(*log, statsOptions, out, err);
    }
    return 2;
}

} // namespace powder
