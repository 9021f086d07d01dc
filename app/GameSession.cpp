#include "app/GameSession.h"

#include "app/AllTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"

namespace powder {

std::string LoadLevelQueue(Engine& engine, const std::vector<std::filesystem::path>& files,
                           std::unique_ptr<LevelQueueSettings>& queue) {
    // Built aside and handed over once every file has loaded, so a failure leaves the caller's
    // queue as it was.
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

GameSession::GameSession() = default;

GameSession::~GameSession() = default;

std::string GameSession::CheckLevels(const std::vector<std::filesystem::path>& files) {
    RegisterAllTypes();
    // Declared before the queue, so that the queue, which refers to levels loaded here, is
    // destroyed first.
    Engine scratch;
    std::unique_ptr<LevelQueueSettings> queue;
    return LoadLevelQueue(scratch, files, queue);
}

std::string GameSession::Load(Engine& e, const GameSessionOptions& options) {
    const Engine::Scope scope(e);
    engine = &e;
    if (options.replay) {
        auto read = InputRecorder::Read(*options.replay);
        if (!read) {
            return "cannot load the recording: " + read.Error().Message();
        }
        replay = std::move(read.Value());
    }
    if (!options.levels.empty()) {
        if (std::string problem = LoadLevelQueue(e, options.levels, queue); !problem.empty()) {
            return problem;
        }
    }
    auto scene = e.Assets().LoadScene(options.scene);
    if (!scene) {
        return "cannot load the game scene: " + scene.Error().Message();
    }
    game = e.FindObjectOfType<GameController>();
    player = e.FindObjectOfType<PlayerController>();
    if (game == nullptr || player == nullptr) {
        if (!options.levels.empty() || options.replay) {
            return options.scene + ": expected a GameController and a PlayerController to play levels or recordings";
        }
        game = nullptr;
        player = nullptr;
        return {};
    }
    if (queue) {
        game->levelSettings = queue.get();
    }
    if (options.debug) {
        game->SetDebugMode(true);
    }
    if (replay) {
        player->recorderData = replay.get();
        player->recorderMode = PlayerController::RecordMode::Read;
    } else {
        player->recorderData = &live;
        player->recorderMode = PlayerController::RecordMode::Write;
    }
    game->StateEntered.AddForever([this](GameController::GameState state) {
        if (state == GameController::GameState::Init) {
            Report();
            ++attempt;
            level.clear();
            frames.clear();
        } else if (state == GameController::GameState::Prepare) {
            LevelController* current = game->currentLevelController.Get();
            level = current != nullptr ? current->GetSceneObject().Name() : std::string();
        }
    });
    return {};
}

float GameSession::NextFrameLength(float liveLength) const {
    // The count of frames kept so far is the index of the next one, so a replay starts again at
    // index 0 once a new attempt has cleared the list.
    return replay ? replay->FrameLength(static_cast<int>(frames.size())) : liveLength;
}

void CopyPlayedInput(const InputRecorder& source, int steps, const std::vector<float>& frameLengths,
                     InputRecorder& played) {
    for (int i = 0; i < steps; ++i) {
        played.AddLine({source.Position(i), source.Action(i)});
    }
    played.frameLengths = frameLengths;
}

void GameSession::RunFrame(float length) {
    const int before = attempt;
    engine->RunFrame(length);
    // In the first frame attempt goes from 0 to 1 and the length is kept. When it goes from 1 to 2
    // the length is not, so attempt 2 starts with an empty list.
    if (attempt == before || attempt == 1) {
        frames.push_back(length);
    }
}

void GameSession::Report() {
    if (attempt == 0 || !attemptEnded) {
        return;
    }
    const InputRecorder& source = replay ? *replay : live;
    // A recording may hold more lines than the attempt lasted, so a replay's copy stops at the
    // steps the player ran.
    const int steps = replay ? player->fixedUpdateCount : source.LinesRecorded();
    InputRecorder played;
    CopyPlayedInput(source, steps, frames, played);
    attemptEnded(played, level, attempt);
}

void GameSession::End() {
    if (ended) {
        return;
    }
    // Set before reporting, so a callback that calls End again does nothing.
    ended = true;
    Report();
}

} // namespace powder
