#include "game/GameSession.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/runtime/Engine.h"
#include "game/AnalyticsLog.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "game/StateHash.h"
#include "powder/Powder.h"

#include <algorithm>
#include <cassert>

namespace powder {

namespace {

/// Counts the engine's fixed steps, so that an outcome's hash can be placed among a run's step hashes.
class StepCounter final : public EngineSystem {
public:
    explicit StepCounter(std::uint64_t& steps) : steps(steps) {}
    void FixedStep(float) override { ++steps; }

private:
    std::uint64_t& steps;
};

/// Loads each level file into `engine`'s templates and makes `queue` one that cycles through them in order;
/// empty, or what failed ("cannot load the level: ...").
std::string LoadLevelQueue(Engine& engine, const std::vector<std::filesystem::path>& files,
                           std::unique_ptr<LevelQueueSettings>& queue) {
    auto made = std::make_unique<LevelQueueSettings>();
    made->getNextType = LevelQueueSettings::QueueGetNextType::Cycle;
    for (const std::filesystem::path& file : files) {
        auto loaded = engine.Assets().LoadTemplateFile(file);
        if (!loaded) {
            return "cannot load the level: " + loaded.Error().Message();
        }
        LevelController* level = loaded.Value()->GetComponent<LevelController>();
        if (level == nullptr) {
            return "cannot load the level: " + file.string() +
                   ": /root/components: expected a LevelController on the level's root";
        }
        made->levels.emplace_back(level);
    }
    queue = std::move(made);
    return {};
}

} // namespace

const char* AttemptOutcomeName(AttemptOutcome outcome) {
    switch (outcome) {
    case AttemptOutcome::Win:
        return "Win";
    case AttemptOutcome::Lose:
        return "Lose";
    case AttemptOutcome::Restart:
        return "Restart";
    case AttemptOutcome::GivenUp:
        return "GivenUp";
    case AttemptOutcome::Unfinished:
        break;
    }
    return "Unfinished";
}

std::optional<DataError> AttemptReport::WriteRecording(const std::filesystem::path& file) const {
    InputRecorder played;
    played.recordedQueue = steps;
    played.frameLengths = frameLengths;
    played.edges = edges;
    played.level = levelFile;
    return played.Write(file, false);
}

GameSession::GameSession(GameSessionDef sessionDef, std::unique_ptr<PlayerInput> playerInput)
    : def(std::move(sessionDef)), engine(std::make_unique<Engine>()), input(std::move(playerInput)) {
    assert(input && "a session needs an input");
    if (def.store) {
        engine->SetSettings(def.store);
    } else if (!def.playersStore) {
        // No path: the throwaway store lives in memory, so a killed run leaves nothing behind.
        engine->SetSettings(std::make_unique<SettingsStore>(def.settings ? *def.settings : std::filesystem::path()));
    }
    const Engine::Scope use(*engine);
    AnalyticsLog::SetDestination(def.analyticsLog);
}

GameSession::~GameSession() {
    if (stepCounter) {
        engine->RemoveSystem(*stepCounter);
    }
}

std::string GameSession::CheckLevels(const std::vector<std::filesystem::path>& files) {
    Engine scratch;
    const Engine::Scope use(scratch);
    std::unique_ptr<LevelQueueSettings> checked;
    return LoadLevelQueue(scratch, files, checked);
}

std::string GameSession::Load() {
    const Engine::Scope use(*engine);
    if (def.settings) {
        engine->Settings().Load();
    }
    if (std::string problem = input->Load(); !problem.empty()) {
        return problem;
    }
    if (!def.levels.empty()) {
        if (std::string problem = LoadLevelQueue(*engine, def.levels, queue); !problem.empty()) {
            return problem;
        }
    }
    auto scene = engine->Assets().LoadScene(def.scene);
    if (!scene) {
        return "cannot load the game scene: " + scene.Error().Message();
    }
    GameController* foundGame = engine->FindObjectOfType<GameController>();
    PlayerController* foundPlayer = engine->FindObjectOfType<PlayerController>();
    if (foundGame == nullptr || foundPlayer == nullptr) {
        return {};
    }
    game = foundGame;
    player = foundPlayer;
    if (queue) {
        foundGame->levelSettings = queue.get();
    }
    if (def.debug) {
        foundGame->SetDebugMode(true);
    }
    input->Attach(*foundPlayer);
    stepCounter = std::make_unique<StepCounter>(fixedSteps);
    engine->AddSystem(*stepCounter);
    foundGame->StateEntered.AddForever([this](GameController::GameState state) { OnStateEntered(state); });
    return {};
}

void GameSession::OnStateEntered(GameController::GameState state) {
    using State = GameController::GameState;
    if (ended) {
        return;
    }
    if (state == State::Init) {
        if (current.report.attempt > 0) {
            Close(AttemptOutcome::Restart);
        }
        const int number = current.report.attempt + 1;
        current = Running{};
        current.report.attempt = number;
        current.startTime = engine->time;
    } else if (state == State::Prepare) {
        GameController& running = *game.Get();
        LevelController* level = running.currentLevelController.Get();
        current.report.level = level != nullptr ? level->GetSceneObject().Name() : std::string();
        // The template the attempt's level was copied from: the queue's current one until the attempt ends.
        if (const LevelQueueSettings* queueNow = running.levelSettings.Get()) {
            if (const LevelController* played = queueNow->CurrentLevelPrefab()) {
                current.report.levelFile = engine->Assets().FileOf(played->GetSceneObject());
            }
        }
        input->AttemptBegun(running, engine->FixedDeltaTime());
    } else if ((state == State::Win || state == State::Lose) && current.report.attempt > 0 && !current.decided) {
        Decide(state == State::Win ? AttemptOutcome::Win : AttemptOutcome::Lose);
        ++decided;
        current.hashPending = true;
    }
}

void GameSession::CountGrains() {
    if (!def.countGrains) {
        return;
    }
    // In no particular order: the scene's list of grains, not a walk of the scene.
    std::uint64_t largest = current.largestLaid;
    for (const std::vector<Component*>* list : engine->GetScene().Index().ListsOf<Powder>()) {
        for (const Component* c : *list) {
            const auto* grain = static_cast<const Powder*>(c);
            const std::uint64_t id = grain->GetInstanceID();
            if (id > current.largestLaid) {
                ++current.laid;
                largest = std::max(largest, id);
            }
            if (grain->isBurned) {
                current.burned.insert(id);
            }
        }
    }
    current.largestLaid = largest;
}

void GameSession::Decide(AttemptOutcome outcome) {
    CountGrains();
    current.decided = true;
    AttemptReport& report = current.report;
    report.outcome = outcome;
    report.gameTime = engine->InFixedStep() ? engine->fixedTime : engine->time;
    report.frame = engine->frameCount;
    report.grainsLaid = current.laid;
    report.grainsBurned = current.burned.size();
}

void GameSession::TakeHash() {
    current.report.hash = StateHash(engine->GetScene(), game.Get(), engine->time);
    current.report.fixedSteps = fixedSteps;
    current.hashPending = false;
}

void GameSession::Close(AttemptOutcome undecided) {
    if (!current.decided) {
        Decide(undecided);
        TakeHash();
    } else if (current.hashPending) {
        // Over in the frame of its outcome (a tap skipped the sequence at once): the state as it ends.
        TakeHash();
    }
    AttemptReport& report = current.report;
    // What the player read or wrote: a replay's steps up to where it got, or the live pointer's recording.
    if (const PlayerController* p = player.Get()) {
        if (const InputRecorder* recording = p->recorderData.Get()) {
            const bool read = p->recorderMode == PlayerController::RecordMode::Read;
            const int steps = read ? p->fixedUpdateCount : recording->LinesRecorded();
            report.steps.reserve(static_cast<std::size_t>(std::max(steps, 0)));
            for (int i = 0; i < steps; ++i) {
                report.steps.push_back({recording->Position(i), recording->Action(i)});
            }
            for (const InputRecorder::Edge& edge : recording->edges) {
                if (edge.step < steps) {
                    report.edges.push_back(edge);
                }
            }
        }
    }
    endedReports.push_back(report);
    if (!inFrame) {
        RaiseEnded();
    }
}

void GameSession::RaiseEnded() {
    std::vector<AttemptReport> reports;
    reports.swap(endedReports);
    for (const AttemptReport& report : reports) {
        AttemptEnded.Raise(report);
    }
}

float GameSession::NextFrameLength(float live) const {
    return input->FrameLength(static_cast<int>(current.report.frameLengths.size()), live);
}

void GameSession::RunFrame(float length) {
    // What the session does around the frame (the hash, the input's plan, a restart) is this engine's work too.
    const Engine::Scope use(*engine);
    const int before = current.report.attempt;
    inFrame = true;
    engine->RunFrame(length);
    inFrame = false;
    if (current.report.attempt == before || current.report.attempt == 1) {
        current.report.frameLengths.push_back(length);
    }
    if (!ended && game) {
        CountGrains();
        if (current.hashPending) {
            TakeHash();
            current.decidedAt = engine->time;
            if (PlayerController* p = player.Get()) {
                input->OutcomeReached(*p);
            }
            if (def.everyAttemptMovesOn && current.report.outcome == AttemptOutcome::Lose) {
                // A loss replays the same level; this session goes on round the queue.
                if (LevelQueueSettings* levels = game->levelSettings.Get()) {
                    levels->LevelUp();
                }
            }
        } else if (current.report.attempt > 0 && !current.decided &&
                   input->GivesUp(engine->time - current.startTime, game->State())) {
            GiveUp();
        }
    }
    RaiseEnded();
}

void GameSession::GiveUp() {
    const Engine::Scope use(*engine);
    GameController* running = game.Get();
    if (ended || running == nullptr || current.report.attempt == 0 || current.decided) {
        return;
    }
    Decide(AttemptOutcome::GivenUp);
    ++decided;
    TakeHash();
    current.decidedAt = engine->time;
    if (def.everyAttemptMovesOn) {
        if (LevelQueueSettings* levels = running->levelSettings.Get()) {
            levels->LevelUp();
        }
    }
    // With the restart button's action; it begins the next attempt, which closes this one.
    running->Restart();
}

void GameSession::End() {
    if (ended) {
        return;
    }
    ended = true;
    const Engine::Scope use(*engine);
    if (game) {
        Close(AttemptOutcome::Unfinished);
        RaiseEnded();
    }
}

} // namespace powder
