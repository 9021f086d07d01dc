#include "app/GameRunner.h"

#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/assets/Json.h"
#include "engine/assets/SettingsStore.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/AttemptTimeline.h"
#include "game/GameController.h"
#include "game/InputRecorder.h"
#include "game/LivePointerInput.h"
#include "game/ReplayInput.h"
#include "game/StateHash.h"
#include "game/StepHashProbe.h"

#include <cstdio>
#include <iomanip>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace powder {

namespace {

/// `text` as a JSON string, escaped as the data files write theirs.
std::string JsonText(std::string_view text) {
    return JsonValue(std::string(text)).Dump();
}

std::string ExactNumber(double value) {
    char text[32];
    // 17 significant digits are enough to read back exactly the same double; 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

/// Letters, digits, '-' and '_' of a level name; the rest become '_'.
std::string FileNamePart(const std::string& name) {
    std::string part;
    for (const char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        part += plain ? c : '_';
    }
    return part.empty() ? "level" : part;
}

// A base of out/run.json with level "Level 3" and attempt 2 gives out/run-Level_3-2.json. A base
// without an extension gets .json.
std::filesystem::path RecordPath(const std::filesystem::path& base, const std::string& level, int attempt) {
    const std::string extension = base.has_extension() ? base.extension().string() : ".json";
    return base.parent_path() /
           (base.stem().string() + "-" + FileNamePart(level) + "-" + std::to_string(attempt) + extension);
}

void PrintHeader(std::ostream& out) {
    out << std::left << std::setw(8) << "attempt" << std::setw(20) << "level" << std::setw(12) << "outcome"
        << std::right << std::setw(12) << "game time" << std::setw(8) << "frame" << std::setw(8) << "laid"
        << std::setw(8) << "burned"
        << "  hash\n";
}

void PrintRow(std::ostream& out, const AttemptResult& r) {
    // Formatted in a stream of its own, so that fixed and the precision do not stick to out, and
    // so that the column width covers the number and its unit together.
    std::ostringstream time;
    time << std::fixed << std::setprecision(3) << r.gameTime << " s";
    out << std::left << std::setw(8) << r.attempt << std::setw(20) << r.level << std::setw(12) << r.outcome
        << std::right << std::setw(12) << time.str() << std::setw(8) << r.frame << std::setw(8) << r.grainsLaid
        << std::setw(8) << r.grainsBurned << "  " << StateHashText(r.hash) << "\n";
}

void PrintJson(std::ostream& out, const std::vector<AttemptResult>& results, const std::vector<StepHash>& hashes) {
    out << "{\"attempts\": [";
    for (std::size_t i = 0; i < results.size(); ++i) {
        const AttemptResult& r = results[i];
        out << (i == 0 ? "" : ", ") << "{\"attempt\": " << r.attempt << ", \"level\": " << JsonText(r.level)
            << ", \"outcome\": " << JsonText(r.outcome) << ", \"gameTime\": " << ExactNumber(r.gameTime)
            << ", \"frame\": " << r.frame << ", \"grainsLaid\": " << r.grainsLaid
            << ", \"grainsBurned\": " << r.grainsBurned << ", \"hash\": " << JsonText(StateHashText(r.hash));
        if (!r.timeline.empty()) {
            out << ", \"timeline\": [";
            for (std::size_t j = 0; j < r.timeline.size(); ++j) {
                out << (j == 0 ? "" : ", ") << JsonText(r.timeline[j]);
            }
            out << "]";
        }
        out << "}";
    }
    out << "], \"hashes\": [";
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        out << (i == 0 ? "" : ", ") << "{\"step\": " << hashes[i].step
            << ", \"hash\": " << JsonText(StateHashText(hashes[i].hash)) << "}";
    }
    out << "]}\n";
}

/// A run's row for an attempt: "Win", "Lose", or "unfinished" for the rest (a run never restarts a level).
AttemptResult ResultOf(const AttemptReport& report, const std::vector<StepHash>& hashes) {
    AttemptResult result;
    result.attempt = report.attempt;
    result.level = report.level;
    const bool won = report.outcome == AttemptOutcome::Win;
    result.outcome = won || report.outcome == AttemptOutcome::Lose ? AttemptOutcomeName(report.outcome) : "unfinished";
    result.gameTime = report.gameTime;
    result.frame = report.frame;
    result.grainsLaid = report.grainsLaid;
    result.grainsBurned = report.grainsBurned;
    result.hash = report.hash;
    while (result.hashesTaken < hashes.size() && hashes[result.hashesTaken].step <= report.fixedSteps) {
        ++result.hashesTaken;
    }
    return result;
}

} // namespace

std::filesystem::path AttemptRecordingPath(const std::filesystem::path& base, const std::string& level, int attempt) {
    return RecordPath(base, level, attempt);
}

GamePlay PlayGame(const GameRun& run, std::ostream& err, const std::string& command) {
    GamePlay play;
    play.status = 2;
    RegisterAllTypes();
    std::unique_ptr<PlayerInput> input;
    const ReplayInput* replay = nullptr;
    if (run.replay) {
        auto replayed = std::make_unique<ReplayInput>(*run.replay);
        replay = replayed.get();
        input = std::move(replayed);
    } else {
        // The idle pointer, recorded: what each attempt played is kept either way.
        input = std::make_unique<LivePointerInput>();
    }
    GameSessionDef def = run.session;
    // The table shows them.
    def.countGrains = true;
    GameSession session(std::move(def), std::move(input));
    if (const std::string problem = session.Load(); !problem.empty()) {
        err << command << ": " << problem << "\n";
        return play;
    }
    if (session.Game() == nullptr) {
        err << command << ": " << run.session.scene << ": expected a GameController and a PlayerController\n";
        return play;
    }
    Engine& engine = session.GetEngine();
    const Engine::Scope use(engine);
    StepHashProbe* probe = &StepHashProbe::Attach(engine, session.Game(), run.hashEvery);
    if (run.onLoaded) {
        run.onLoaded(engine);
    }

    std::optional<AttemptTimeline> timeline;
    if (run.explain) {
        timeline.emplace(session);
    }
    int recordFailures = 0;
    // Each level the recording was not made for is said once: it plays, but likely not as its author meant.
    std::set<std::string> warnedLevels;
    session.AttemptEnded.AddForever([&](const AttemptReport& report) {
        play.results.push_back(ResultOf(report, probe->Hashes()));
        if (timeline) {
            for (const AttemptTimeline::Entry& entry : timeline->Finish(report)) {
                play.results.back().timeline.push_back(AttemptTimeline::Line(entry));
            }
        }
        const std::string recordedFor =
            replay != nullptr && replay->Recording() != nullptr ? replay->Recording()->level : std::string();
        if (!recordedFor.empty() && !report.levelFile.empty() && report.levelFile != recordedFor &&
            warnedLevels.insert(report.levelFile).second) {
            err << command << ": warning: " << run.replay->string() << " was made for " << recordedFor << ", not for "
                << report.levelFile << "\n";
        }
        if (!run.record) {
            return;
        }
        const std::filesystem::path file = RecordPath(*run.record, report.level, report.attempt);
        if (auto problem = report.WriteRecording(file)) {
            err << command << ": cannot write the recording: " << problem->Message() << "\n";
            ++recordFailures;
        }
    });

    while (true) {
        session.RunFrame(session.NextFrameLength(InputRecorder::defaultFrameLength));
        if (run.onFrame) {
            run.onFrame(engine);
        }
        const double attemptTime = engine.time - session.AttemptStart();
        // No attempt began (a scene whose game never starts), the attempt ran out of time (unfinished), or an
        // ended attempt's sequence never leads to the next one (nothing more will happen).
        if (session.Decided() >= run.attempts || session.Attempt() == 0 ||
            (!session.AttemptDecided() && attemptTime > run.timeLimit) ||
            (session.AttemptDecided() && attemptTime > run.timeLimit + 10)) {
            break;
        }
    }
    session.End();
    // The run quits here, as a player's session would: the application pauses first.
    engine.RaiseApplicationPause(true);
    play.hashes = probe->TakeHashes();
    // Progress that was not kept is a failure of the run, whatever its outcome.
    const int failedSaves = engine.Settings().FailedSaves();
    if (failedSaves > 0) {
        err << command << ": the settings store " << engine.Settings().Path().string() << " was not saved ("
            << failedSaves << (failedSaves == 1 ? " save" : " saves") << " failed)\n";
    }
    play.status = recordFailures > 0 || failedSaves > 0                           ? 2
                  : !play.results.empty() && play.results.back().outcome == "Win" ? 0
                                                                                  : 1;
    return play;
}

std::string StepHashLine(const StepHash& hash) {
    return "hash at fixed step " + std::to_string(hash.step) + ": " + StateHashText(hash.hash);
}

int RunGame(const GameRun& run, std::ostream& out, std::ostream& err) {
    const GamePlay play = PlayGame(run, err);
    if (run.json) {
        if (play.status != 2 || !play.results.empty()) {
            PrintJson(out, play.results, play.hashes);
        }
        return play.status;
    }
    if (play.status == 2 && play.results.empty()) {
        return play.status;
    }
    PrintHeader(out);
    std::size_t shown = 0;
    for (const AttemptResult& result : play.results) {
        for (; shown < result.hashesTaken; ++shown) {
            out << StepHashLine(play.hashes[shown]) << "\n";
        }
        PrintRow(out, result);
    }
    for (; shown < play.hashes.size(); ++shown) {
        out << StepHashLine(play.hashes[shown]) << "\n";
    }
    for (const AttemptResult& result : play.results) {
        if (!result.timeline.empty()) {
            out << "\nattempt " << result.attempt << " (" << result.level << "):\n";
            for (const std::string& line : result.timeline) {
                out << line << "\n";
            }
        }
    }
    return play.status;
}

namespace {

/// What `powder run` reads from its command line.
struct RunArguments {
    GameRun run;
    std::vector<std::string> levels;
    std::string recording;
    std::string record;
    std::string settings;
    std::uint64_t attempts = 1;
};

CommandRun DefineRun(CLI::App& command) {
    auto args = std::make_shared<RunArguments>();
    command.add_option("levels", args->levels,
                       "level files to play in this order, cycling, on a fresh store (default: the bundled queue)");
    command.add_option("--recording", args->recording, "the recording to replay in every attempt (default: no input)")
        ->check(NonEmpty("a recording file"));
    command.add_option("--attempts", args->attempts, "attempts to play (1 to " + std::to_string(maxAttempts) + ")")
        ->check(WholeNumber(1, maxAttempts, "attempts"))
        ->capture_default_str();
    command
        .add_option("--time-limit", args->run.timeLimit,
                    std::string("seconds of game time before an attempt counts as unfinished (over 0, at most ") +
                        maxTimeLimitText + ")")
        ->check(PositiveSeconds(maxTimeLimit, maxTimeLimitText))
        ->capture_default_str();
    command.add_option("--hash-every", args->run.hashEvery, "print the state hash every N fixed steps as well")
        ->check(WholeNumber(1, maxFrames, "fixed steps"));
    command.add_flag("--json", args->run.json, "print the attempts and hashes as JSON");
    command.add_flag("--explain", args->run.explain,
                     "print each attempt's timeline after the table: strokes, ignition, every mechanism's change "
                     "(triggers fired, doors opened, keys taken, plates pressed and released, rockets launched) with "
                     "its time and place, the burn reports, and the outcome with its reason");
    command
        .add_option("--record", args->record,
                    "write what each attempt played to FILE's folder as <stem>-<level>-<attempt>.json, never over "
                    "an existing file")
        ->check(NonEmpty("a recording file"));
    command.add_option("--settings", args->settings, "the settings store to play on (default: a throwaway one)")
        ->check(NonEmpty("a settings file"));
    return [args](std::ostream& out, std::ostream& err) {
        GameRun run = args->run;
        run.session.levels.assign(args->levels.begin(), args->levels.end());
        run.attempts = static_cast<int>(args->attempts);
        if (!args->recording.empty()) {
            run.replay = args->recording;
        }
        if (!args->record.empty()) {
            run.record = args->record;
        }
        if (!args->settings.empty()) {
            run.session.settings = args->settings;
        }
        return RunGame(run, out, err);
    };
}

} // namespace

Command RunCommand() {
    return {"run",
            "Plays the game headless, a recording replayed as the player's input, and prints each attempt's level, "
            "outcome (Win, Lose or unfinished), game time and frame, grains laid and burned, and state hash. Exit "
            "status 0 when the last attempt was won, 1 when it was lost or unfinished.",
            DefineRun};
}

} // namespace powder
