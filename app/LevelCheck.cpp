#include "app/LevelCheck.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/SettingsStore.h"
#include "engine/core/DurableFile.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ProblemSink.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/StateHash.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {
namespace fs = std::filesystem;

/// Whether something is at `path`, without throwing: a path that cannot be looked at (a link loop, a folder that
/// may not be searched) counts as there, so that reading it reports why, as `run` reports it.
bool Present(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error) {
        return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    }
    return fs::exists(status);
}

std::string Absolute(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute.lexically_normal()).string();
}
} // namespace

std::vector<std::string> LevelDataProblems(LevelController& level) {
    ProblemSink problems(level.GetSceneObject(), level.FieldArea());
    problems.CheckTree(level.GetSceneObject());
    std::vector<std::string> lines;
    for (const ProblemSink::Problem& problem : problems.Problems()) {
        lines.push_back(problem.text);
    }
    return lines;
}

// Turns a play into the lines of a hash file, in the same shape `ReadGolden` returns, so the two
// lists can be compared directly. With an interval of 60 the first line is "every 60", then comes
// one line for each recorded hash, and the last starts with, say, "outcome Win: ".
std::vector<std::string> HashFileLines(const GamePlay& play, std::uint64_t every) {
    std::vector<std::string> lines;
    lines.push_back("every " + std::to_string(every));
    for (const StepHash& hash : play.hashes) {
        lines.push_back(StepHashLine(hash));
    }
    // The last attempt decides, as it does for the win and lose verdicts; a play without results
    // simply has no outcome line.
    if (!play.results.empty()) {
        lines.push_back("outcome " + play.results.back().outcome + ": " + StateHashText(play.results.back().hash));
    }
    return lines;
}

namespace {

// `lines` keeps the "every N" line as its first entry, so comparing the lines also compares the
// interval.
struct Golden {
    std::uint64_t every = 0;
    std::vector<std::string> lines;
};

/// Reads a hash file: its lines but comments and blank ones; the interval from its "every N" line.
std::optional<Golden> ReadGolden(const fs::path& file, const std::string& shown, std::string& problem) {
    std::ifstream in(file);
    if (!in) {
        problem = shown + ": no such file";
        return std::nullopt;
    }
    Golden golden;
    std::string line;
    // Counts the file's real lines, comments and blanks included, so the message points at the
    // line an editor shows.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // `getline` leaves the carriage return of a Windows line ending, which would make each
        // line differ from the replay's.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Nothing is stored yet, so this is the first line that counts, and it must give the
        // interval.
        if (golden.lines.empty()) {
            std::uint64_t every = 0;
            std::istringstream words(line);
            std::string key;
            // Wants exactly two words and a number above 0: "every 60" passes, even with spaces
            // after it, while "every 0", "each 60" and "every 60 steps" are refused. The last test
            // skips white space and demands the end of the line.
            if (!(words >> key >> every) || key != "every" || every == 0 || !(words >> std::ws).eof()) {
                problem = shown + ": line " + std::to_string(number) +
                          ": expected \"every N\" (the hash interval in fixed steps)";
                return std::nullopt;
            }
            golden.every = every;
        }
        golden.lines.push_back(line);
    }
    // Reached by an empty file or one holding nothing but comments.
    if (golden.lines.empty()) {
        problem = shown + ": expected \"every N\" and the hashes, found no lines";
        return std::nullopt;
    }
    return golden;
}

/// Writes the file whole or not at all: a failed write leaves the previous file as it was, and no temporary.
std::optional<std::string> WriteWhole(const fs::path& file, const std::string& shown, const std::string& text) {
    if (const auto failure = WriteFileDurably(file, text)) {
        return shown + ": cannot write it: " + failure->Reason();
    }
    return std::nullopt;
}

// One row of the table and its messages. A "-" marks a step that was not reached or not asked for;
// `hashes` can also read "same" or "written" when updating. Whether the level failed is decided by
// `failures`, not by these words, so a step that sets "FAIL" must add a message as well.
struct LevelReport {
    std::string name;
    std::string data = "-";
    std::string win = "-";
    std::string lose = "-";
    std::string hashes = "-";
    double seconds = 0;
    std::vector<std::string> failures;
};

/// The level as the report names it: its path inside the assets folder when it lies there.
std::string DisplayName(const fs::path& file, const fs::path& assets) {
    std::error_code error;
    // The weak form also accepts a file that does not exist yet, such as a hash file about to be
    // written for the first time.
    const fs::path canonical = fs::weakly_canonical(file, error);
    const fs::path root = fs::weakly_canonical(assets, error);
    if (!error) {
        const fs::path relative = canonical.lexically_relative(root);
        // A path that starts with ".." leaves the assets folder. With assets at /a,
        // /a/levels/x.json is shown as "levels/x.json", while /b/x.json comes out as "../b/x.json"
        // and is shown as it was given.
        if (!relative.empty() && *relative.begin() != "..") {
            return relative.generic_string();
        }
    }
    return file.string();
}

// Two decimals, so a game time of 12.346 after a loss reads "Lose at 12.35 s".
std::string OutcomeText(const AttemptResult& result) {
    std::ostringstream text;
    text << result.outcome << " at " << std::fixed << std::setprecision(2) << result.gameTime << " s";
    return text.str();
}

/// Loads the level into a fresh game, lets its first attempt begin and checks the live level's data. False
/// when the file gives no level at all, so there is nothing to replay.
bool CheckData(const fs::path& file, LevelReport& report) {
    Engine engine;
    const Engine::Scope scope(engine);
    // A store in memory alone: the check touches no saved progress and leaves nothing on disk.
    engine.SetSettings(std::make_unique<SettingsStore>(std::filesystem::path()));
    auto loaded = engine.Assets().LoadTemplateFile(file);
    if (!loaded) {
        report.data = "FAIL";
        report.failures.push_back("data: " + loaded.Error().Message());
        return false;
    }
    LevelController* level = loaded.Value()->GetComponent<LevelController>();
    if (level == nullptr) {
        report.data = "FAIL";
        report.failures.push_back("data: " + file.string() +
                                  ": /root/components: expected a LevelController on the level's root");
        return false;
    }
    LevelQueueSettings queue;
    queue.levels.emplace_back(level);
    auto scene = engine.Assets().LoadScene("scenes/game.json");
    GameController* game = engine.FindObjectOfType<GameController>();
    if (!scene || game == nullptr || !game->powderController) {
        report.data = "FAIL";
        report.failures.push_back("data: the game scene scenes/game.json does not load with its field" +
                                  (scene ? std::string() : ": " + scene.Error().Message()));
        return false;
    }
    game->levelSettings = &queue;
    engine.RunFrame(InputRecorder::defaultFrameLength);
    LevelController* live = game->currentLevelController.Get();
    if (live == nullptr) {
        report.data = "FAIL";
        report.failures.push_back("data: the game made no level from it");
        return false;
    }
    const std::vector<std::string> problems = LevelDataProblems(*live);
    report.data = problems.empty() ? "ok" : "FAIL";
    for (const std::string& problem : problems) {
        report.failures.push_back("data: " + problem);
    }
    return true;
}

/// Replays a recording on the level; the play, or none with the reason in `report`.
std::optional<GamePlay> Replay(const fs::path& level, const fs::path& recording, const std::string& shown,
                               std::uint64_t hashEvery, const char* aspect, LevelReport& report) {
    if (!Present(recording)) {
        report.failures.push_back(std::string(aspect) + ": " + shown + ": no such file (looked for " +
                                  Absolute(recording) + ")");
        return std::nullopt;
    }
    GameRun run;
    run.session.levels = {level};
    run.replay = recording;
    run.hashEvery = hashEvery;
    std::ostringstream errors;
    GamePlay play = PlayGame(run, errors, "powder check");
    if (play.status == 2 || play.results.empty()) {
        std::string message = errors.str();
        while (!message.empty() && message.back() == '\n') {
            message.pop_back();
        }
        report.failures.push_back(std::string(aspect) + ": " + message);
        return std::nullopt;
    }
    return play;
}

// Each line gets a newline, the last one too, so the text can be written to a file as it is.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// Runs the data check, the winning replay, the losing replay and the hash step in that order. A
// failed win or lose does not skip the other, but without a winning play there is nothing to hash.
void CheckLevel(const fs::path& file, const fs::path& recordings, const fs::path& assets, const CheckOptions& options,
                LevelReport& report) {
    if (!CheckData(file, report) || options.dataOnly) {
        return;
    }
    const std::string stem = file.stem().string();
    // For levels/trail.json the stem is "trail", giving trail_win.json, trail_lose.json and
    // trail_win.hashes. Two levels with the same file name in different folders would share these.
    const fs::path winFile = recordings / (stem + "_win.json");
    const fs::path loseFile = recordings / (stem + "_lose.json");
    const fs::path hashFile = recordings / (stem + "_win.hashes");
    const std::string winName = DisplayName(winFile, assets);
    const std::string loseName = DisplayName(loseFile, assets);
    const std::string hashName = DisplayName(hashFile, assets);

    std::string goldenProblem;
    std::optional<Golden> golden;
    // When updating, the old file is not consulted here, so the interval comes from the options.
    // Otherwise the file's own interval wins: hashes taken at other steps could not match its
    // lines.
    if (!options.updateHashes) {
        golden = ReadGolden(hashFile, hashName, goldenProblem);
    }
    const std::uint64_t every = golden ? golden->every : options.hashEvery;

    bool wins = false;
    std::optional<GamePlay> winPlay = Replay(file, winFile, winName, every, "win", report);
    // A recording that replays but does not win still leaves `winPlay` set, so the hash comparison
    // below can show where it went astray.
    if (winPlay) {
        wins = winPlay->results.back().outcome == "Win";
        report.win = wins ? "ok" : "FAIL";
        if (!wins) {
            report.failures.push_back("win: " + winName + " does not win: " + OutcomeText(winPlay->results.back()));
        }
    } else {
        report.win = "FAIL";
    }

    if (std::optional<GamePlay> losePlay = Replay(file, loseFile, loseName, 0, "lose", report)) {
        const bool loses = losePlay->results.back().outcome == "Lose";
        report.lose = loses ? "ok" : "FAIL";
        if (!loses) {
            report.failures.push_back("lose: " + loseName + " does not lose: " + OutcomeText(losePlay->results.back()));
        }
    } else {
        report.lose = "FAIL";
    }

    // `win` already reads "FAIL" with its reason; `hashes` keeps its "-".
    if (!winPlay) {
        return;
    }
    const std::vector<std::string> lines = HashFileLines(*winPlay, every);
    if (options.updateHashes) {
        // Refused so that a broken recording cannot become the new reference.
        if (!wins) {
            report.hashes = "FAIL";
            report.failures.push_back("hashes: " + hashName + " not written: the winning recording does not win");
            return;
        }
        std::string previousProblem;
        const std::optional<Golden> previous = ReadGolden(hashFile, hashName, previousProblem);
        // Leaves an unchanged file untouched. `ReadGolden` drops comments, so a difference in the
        // heading alone does not cause a rewrite; a missing or unreadable file gives no previous
        // lines and is written anew.
        if (previous && previous->lines == lines) {
            report.hashes = "same";
            return;
        }
        // Both heading lines begin with "#", which `ReadGolden` skips, so they may be reworded
        // without upsetting a comparison.
        const std::string text = "# The state hashes of " + winFile.filename().string() + " replayed on " +
                                 file.filename().string() + ", written by powder check --update-hashes: the lines\n" +
                                 "# powder run LEVEL --recording RECORDING --hash-every " + std::to_string(every) +
                                 " prints, then the state at the outcome.\n" + JoinLines(lines);
        if (auto problem = WriteWhole(hashFile, hashName, text)) {
            report.hashes = "FAIL";
            report.failures.push_back("hashes: " + *problem);
        } else {
            report.hashes = "written";
        }
        return;
    }
    if (!golden) {
        report.hashes = "FAIL";
        report.failures.push_back("hashes: " + goldenProblem + "; write it with powder check --update-hashes");
        return;
    }
    if (golden->lines == lines) {
        report.hashes = "ok";
        return;
    }
    report.hashes = "FAIL";
    // Finds the first entry where the two lists part. If the file has 5 entries and the replay
    // gave 3 that all match, `first` stops at 3 and the message quotes the file's fourth entry as
    // the one the replay never reached.
    const std::size_t common = std::min(golden->lines.size(), lines.size());
    std::size_t first = 0;
    while (first < common && golden->lines[first] == lines[first]) {
        ++first;
    }
    std::string why;
    if (first < common) {
        why = "expected \"" + golden->lines[first] + "\", the replay gave \"" + lines[first] + "\"";
    } else if (golden->lines.size() > lines.size()) {
        why = "expected \"" + golden->lines[first] + "\", the replay ended before it";
    } else {
        // Equal lists have returned above, so here the replay is the longer one and `lines[first]`
        // exists.
        why = "the replay gave \"" + lines[first] + "\" past the file's end";
    }
    // Counts from 1 and includes the "every N" line but no comments, so it can differ from the
    // line number in an editor.
    report.failures.push_back("hashes: " + hashName + " differs at its entry " + std::to_string(first + 1) + ": " +
                              why);
}

/// The level files of the bundled queue, in play order, or the reason there are none.
std::optional<std::vector<fs::path>> BundledLevels(const fs::path& assets, std::ostream& err) {
    // Loading the queue as an asset proves that it is usable and gives a proper message if not;
    // its entries are then loaded levels, not file names.
    Engine engine;
    const std::string queuePath = "settings/level_queue.json";
    auto queue = engine.Assets().LoadAsset<LevelQueueSettings>(queuePath);
    if (!queue) {
        err << "powder check: cannot load the level queue: " << queue.Error().Message() << "\n";
        return std::nullopt;
    }
    // Read again as plain JSON to get at the paths: each entry of fields/levels names its file
    // under `asset`, relative to the assets folder. The order of the entries is kept.
    auto json = ReadJsonFile(assets / queuePath);
    std::vector<fs::path> files;
    if (const auto* document = std::get_if<nlohmann::json>(&json)) {
        const auto& levels = (*document)["fields"]["levels"];
        for (const auto& entry : levels) {
            files.push_back(assets / entry["asset"].get<std::string>());
        }
    }
    return files;
}

} // namespace

int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
    RegisterAllTypes();
    const auto started = std::chrono::steady_clock::now();
    std::optional<fs::path> assets;
    {
        Engine engine;
        assets = engine.Assets().Root();
    }
    if (!assets || assets->empty()) {
        err << "powder check: no assets folder; set POWDER_ASSETS\n";
        return 2;
    }
    std::vector<fs::path> files;
    // The levels named on the command line that are nowhere, with where they were looked for.
    std::map<fs::path, std::string> nowhere;
    if (options.levels.empty()) {
        auto bundled = BundledLevels(*assets, err);
        if (!bundled) {
            return 2;
        }
        files = *bundled;
    } else {
        for (const fs::path& level : options.levels) {
            // A level is a file, a path inside the assets folder ("levels/trail.json") or a bundled level's name.
            const fs::path named = *assets / "levels" / (level.string() + ".json");
            if (Present(level) || level.is_absolute()) {
                files.push_back(level);
            } else if (Present(*assets / level)) {
                files.push_back(*assets / level);
            } else if (Present(named)) {
                files.push_back(named);
            } else {
                files.push_back(level);
                nowhere[level] = level.string() + ": no such level: looked for " + Absolute(level) + ", " +
                                 Absolute(*assets / level) + " and " + Absolute(named);
            }
        }
    }
    const fs::path recordings = options.recordings ? *options.recordings : *assets / "recordings";

    std::vector<LevelReport> reports(files.size());
    // Each level's warnings and errors, shown in the levels' order whatever order they were checked in.
    std::vector<std::string> logged(files.size());
    const auto checkOne = [&](std::size_t i) {
        LevelReport& report = reports[i];
        report.name = DisplayName(files[i], *assets);
        const auto levelStart = std::chrono::steady_clock::now();
        {
            // The game's own log lines ("Triggered") are not the check's; its warnings and errors are shown.
            // The capture is this thread's: it hears the engines made on it, and only those.
            LogCapture log;
            if (const auto missing = nowhere.find(files[i]); missing != nowhere.end()) {
                report.data = "FAIL";
                report.failures.push_back("data: " + missing->second);
            } else {
                CheckLevel(files[i], recordings, *assets, options, report);
            }
            for (const Log::Entry& entry : log.entries) {
                if (entry.level != Log::Level::Info) {
                    logged[i] += report.name + ": " + entry.text + "\n";
                }
            }
        }
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStart).count();
    };
    // Levels share nothing but the files they read (and, with `updateHashes`, each writes its own).
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++) {
            checkOne(i);
        }
    };
    {
        // Plain threads joined here: the browser's standard library has no jthread.
        std::vector<std::thread> helpers;
        const std::size_t threads = std::min<std::size_t>(std::max(options.jobs, 1u), files.size());
        for (std::size_t t = 1; t < threads; ++t) {
            helpers.emplace_back(work);
        }
        work();
        for (std::thread& helper : helpers) {
            helper.join();
        }
    }
    std::size_t width = 5;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        err << logged[i];
        width = std::max(width, reports[i].name.size() + 2);
    }

    out << std::left << std::setw(static_cast<int>(width)) << "level" << std::setw(6) << "data" << std::setw(6) << "win"
        << std::setw(6) << "lose" << std::setw(9) << "hashes" << std::right << std::setw(9) << "time"
        << "\n";
    int failed = 0;
    for (const LevelReport& r : reports) {
        std::ostringstream time;
        time << std::fixed << std::setprecision(2) << r.seconds << " s";
        out << std::left << std::setw(static_cast<int>(width)) << r.name << std::setw(6) << r.data << std::setw(6)
            << r.win << std::setw(6) << r.lose << std::setw(9) << r.hashes << std::right << std::setw(9) << time.str()
            << "\n";
        failed += r.failures.empty() ? 0 : 1;
    }
    for (const LevelReport& r : reports) {
        for (const std::string& failure : r.failures) {
            out << r.name << ": " << failure << "\n";
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream total;
    total << std::fixed << std::setprecision(2) << seconds;
    out << reports.size() << (reports.size() == 1 ? " level" : " levels") << " checked in " << total.str()
        << " s: " << (failed == 0 ? "all passed" : std::to_string(failed) + " failed") << "\n";
    return failed == 0 ? 0 : 1;
}

} // namespace powder
