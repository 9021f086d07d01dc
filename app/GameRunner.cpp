#include "app/GameRunner.h"

#include "app/AllTypes.h"
#include "app/GameSession.h"
#include "app/ThrowawayFile.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/InputRecorder.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "game/StateHash.h"
#include "powder/Powder.h"

#include <cstdio>
#include <iomanip>
#include <memory>
#include <sstream>
#include <unordered_set>

namespace powder {

namespace {

/// Takes the state hash at every `every`-th fixed step, after the game's fixed-step work of that step and
/// before its physics, so the figures do not depend on how steps fall into frames.
class StepHashProbe : public Behaviour {
public:
    std::uint64_t every = 0;
    std::uint64_t steps = 0;
    const GameController* game = nullptr;
    std::vector<StepHash> hashes;

    void FixedUpdate() override {
        ++steps;
        if (every != 0 && steps % every == 0) {
            Engine& engine = Engine::Of(*this);
            hashes.push_back({steps, StateHash(engine.GetScene(), game, engine.fixedTime)});
        }
    }
};

std::string JsonText(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string ExactNumber(double value) {
    char text[32];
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
            << ", \"grainsBurned\": " << r.grainsBurned << ", \"hash\": " << JsonText(StateHashText(r.hash)) << "}";
    }
    out << "], \"hashes\": [";
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        out << (i == 0 ? "" : ", ") << "{\"step\": " << hashes[i].step
            << ", \"hash\": " << JsonText(StateHashText(hashes[i].hash)) << "}";
    }
    out << "]}\n";
}

/// One attempt as it runs.
struct Attempt {
    int number = 0;
    std::string level;
    double startTime = 0;
    std::unordered_set<std::uint64_t> laid;
    std::unordered_set<std::uint64_t> burned;
    std::vector<float> frames;
    bool ended = false;
    AttemptResult result;
};

void CountGrains(const Engine& engine, Attempt& attempt) {
    for (const Powder* grain : engine.FindObjectsOfType<Powder>(true)) {
        attempt.laid.insert(grain->GetInstanceID());
        if (grain->isBurned) {
            attempt.burned.insert(grain->GetInstanceID());
        }
    }
}

} // namespace

std::filesystem::path AttemptRecordingPath(const std::filesystem::path& base, const std::string& level, int attempt) {
    return RecordPath(base, level, attempt);
}

GamePlay PlayGame(const GameRun& run, std::ostream& err, const std::string& command) {
    GamePlay play;
    play.status = 2;
    RegisterAllTypes();
    Engine engine;
    const Engine::Scope scope(engine);
    // The run's own store: a throwaway one unless named, so no replay changes the player's saved progress.
    const ThrowawayFile throwaway(run.settings.has_value());
    SettingsStore& store =
        engine.SetSettings(std::make_unique<SettingsStore>(run.settings ? *run.settings : throwaway.path));
    if (run.settings) {
        store.Load();
    }

    std::unique_ptr<InputRecorder> replay;
    if (run.recording) {
        auto read = InputRecorder::Read(*run.recording);
        if (!read) {
            err << command << ": cannot load the recording: " << read.Error().Message() << "\n";
            return play;
        }
        replay = std::move(read.Value());
    }
    std::unique_ptr<LevelQueueSettings> queue;
    if (!run.levels.empty()) {
        if (const std::string problem = LoadLevelQueue(engine, run.levels, queue); !problem.empty()) {
            err << command << ": " << problem << "\n";
            return play;
        }
    }
    auto scene = engine.Assets().LoadScene(run.scene);
    if (!scene) {
        err << command << ": cannot load the game scene: " << scene.Error().Message() << "\n";
        return play;
    }
    GameController* game = engine.FindObjectOfType<GameController>();
    PlayerController* player = engine.FindObjectOfType<PlayerController>();
    if (game == nullptr || player == nullptr) {
        err << command << ": " << run.scene << ": expected a GameController and a PlayerController\n";
        return play;
    }
    if (queue) {
        game->levelSettings = queue.get();
    }
    // What each attempt played is kept: the replayed steps, or the idle live pointer in Write mode.
    InputRecorder live;
    if (replay) {
        player->recorderData = replay.get();
        player->recorderMode = PlayerController::RecordMode::Read;
    } else {
        player->recorderData = &live;
        player->recorderMode = PlayerController::RecordMode::Write;
    }
    StepHashProbe* probe = engine.GetScene().CreateObject("StepHashProbe").AddComponent<StepHashProbe>();
    probe->every = run.hashEvery;
    probe->game = game;
    if (run.onLoaded) {
        run.onLoaded(engine);
    }

    std::vector<AttemptResult>& results = play.results;
    Attempt current;
    bool started = false;
    bool outcomeThisFrame = false;
    int recordFailures = 0;

    const auto writeRecording = [&](const Attempt& attempt) {
        if (!run.record) {
            return;
        }
        const InputRecorder& source = replay ? *replay : live;
        const int steps = replay ? player->fixedUpdateCount : source.LinesRecorded();
        InputRecorder played;
        CopyPlayedInput(source, steps, attempt.frames, played);
        const std::filesystem::path file = RecordPath(*run.record, attempt.level, attempt.number);
        if (auto problem = played.Write(file, false)) {
            err << command << ": cannot write the recording: " << problem->Message() << "\n";
            ++recordFailures;
        }
    };

    game->StateEntered.AddForever([&](GameController::GameState state) {
        using State = GameController::GameState;
        if (state == State::Init) {
            if (started) {
                writeRecording(current);
            }
            current = Attempt{};
            current.number = static_cast<int>(results.size()) + 1;
            current.startTime = engine.time;
            started = true;
        } else if (state == State::Prepare) {
            LevelController* level = game->currentLevelController.Get();
            current.level = level != nullptr ? level->GetSceneObject().Name() : std::string();
        } else if ((state == State::Win || state == State::Lose) && !current.ended) {
            CountGrains(engine, current);
            current.ended = true;
            current.result = {current.number,
                              current.level,
                              state == State::Win ? "Win" : "Lose",
                              engine.InFixedStep() ? engine.fixedTime : engine.time,
                              engine.frameCount,
                              current.laid.size(),
                              current.burned.size(),
                              0};
            outcomeThisFrame = true;
        }
    });

    bool finished = false;
    while (!finished) {
        const int attemptFrame = static_cast<int>(current.frames.size());
        const float dt = replay ? replay->FrameLength(attemptFrame) : InputRecorder::defaultFrameLength;
        const int before = current.number;
        engine.RunFrame(dt);
        if (run.onFrame) {
            run.onFrame(engine);
        }
        // The first attempt begins in its first frame's start step, so that frame is its own; a later attempt
        // begins inside a frame of the one before, and its own frames start with the next.
        if (current.number == before || current.number == 1) {
            current.frames.push_back(dt);
        }
        CountGrains(engine, current);
        if (outcomeThisFrame) {
            outcomeThisFrame = false;
            current.result.hash = StateHash(engine.GetScene(), game, engine.time);
            current.result.hashesTaken = probe->hashes.size();
            results.push_back(current.result);
            finished = static_cast<int>(results.size()) >= run.attempts;
        } else if (!started || (!current.ended && engine.time - current.startTime > run.timeLimit)) {
            // No attempt began (a scene whose game never starts), or the attempt ran out of time: unfinished.
            CountGrains(engine, current);
            current.ended = true;
            current.result = {current.number,        current.level,
                              "unfinished",          engine.time,
                              engine.frameCount,     current.laid.size(),
                              current.burned.size(), StateHash(engine.GetScene(), game, engine.time),
                              probe->hashes.size()};
            results.push_back(current.result);
            finished = true;
        } else if (current.ended && engine.time - current.startTime > run.timeLimit + 10) {
            // An ended attempt whose sequence never leads to the next one: nothing more will happen.
            finished = true;
        }
    }
    writeRecording(current);
    // The run quits here, as a player's session would: the application pauses first.
    engine.RaiseApplicationPause(true);
    play.hashes = std::move(probe->hashes);
    play.status = recordFailures > 0 ? 2 : !results.empty() && results.back().outcome == "Win" ? 0 : 1;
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
    return play.status;
}

} // namespace powder
