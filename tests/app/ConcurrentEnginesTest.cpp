// Engines that play at once, frame by frame in turn on one thread or side by side on two, each play a bundled level
// from its winning recording exactly as `powder check` plays it alone: the committed state hashes, step for step.
#include "app/GameRunner.h"
#include "app/LevelCheck.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/core/LogCapture.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/InputRecorder.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "game/ReplayInput.h"
#include "game/StateHash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

fs::path Asset(const std::string& path) {
    return fs::path(POWDER_ASSETS_DIR) / path;
}

/// The committed hashes of a level's winning recording: the lines of its hash file but comments.
std::vector<std::string> Golden(const std::string& level) {
    std::ifstream in(Asset("recordings/" + level + "_win.hashes"));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.front() != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

constexpr std::uint64_t hashEvery = 10;

/// Takes the state hash every `hashEvery` fixed steps, after the game's own fixed-step work, as the check does.
class StepHashes final : public Behaviour {
public:
    const GameController* game = nullptr;
    std::uint64_t steps = 0;
    std::vector<std::string>* lines = nullptr;

    void FixedUpdate() override {
        if (++steps % hashEvery == 0) {
            Engine& engine = Engine::Of(*this);
            lines->push_back(StepHashLine({steps, StateHash(engine.GetScene(), game, engine.fixedTime)}));
        }
    }
};

/// One level played from its winning recording in a game session of its own, one frame at a time, with the
/// hash file's lines gathered as the attempt goes.
class LevelPlay {
public:
    explicit LevelPlay(const std::string& level)
        : name(level), session(Def(level), std::make_unique<ReplayInput>(Asset("recordings/" + level + "_win.json"))) {
        RegisterAllTypes();
        EXPECT_EQ(session.Load(), "") << level;
        Engine& engine = session.GetEngine();
        const Engine::Scope use(engine);
        if (session.Game() == nullptr) {
            ADD_FAILURE() << level << ": the game did not load";
            return;
        }
        // Named as the run command names its probe: the state hash reads every object's name.
        StepHashes* probe = engine.GetScene().CreateObject("StepHashProbe").AddComponent<StepHashes>();
        probe->game = session.Game();
        probe->lines = &lines;
        lines.push_back("every " + std::to_string(hashEvery));
        session.Game()->StateEntered.AddForever([this](GameController::GameState state) {
            if (state == GameController::GameState::Win || state == GameController::GameState::Lose) {
                decided = true;
            }
        });
    }

    /// Runs the attempt's next frame; false once it has reached its outcome (or never could).
    bool Frame() {
        Engine& engine = session.GetEngine();
        if (session.Game() == nullptr || decided || engine.time > 60) {
            return false;
        }
        session.RunFrame(session.NextFrameLength(1.0f / 60.0f));
        if (decided) {
            const Engine::Scope use(engine);
            const bool won = session.Game()->State() == GameController::GameState::Win;
            lines.push_back(std::string("outcome ") + (won ? "Win" : "Lose") + ": " +
                            StateHashText(StateHash(engine.GetScene(), session.Game(), engine.time)));
        }
        return !decided;
    }

    const std::string name;
    std::vector<std::string> lines;

private:
    static GameSessionDef Def(const std::string& level) {
        GameSessionDef def;
        def.levels = {Asset("levels/" + level + ".json")};
        return def;
    }

    GameSession session;
    bool decided = false;
};

TEST(ConcurrentEngines, TwoEnginesPlayingTwoLevelsInTurnFrameByFrameGiveTheHashesEachGivesAlone) {
    const std::pair<std::string, std::string> pairs[] = {{"ferry", "conveyor"}, {"door_plate", "rope_river"}};
    for (const auto& [first, second] : pairs) {
        // The game's own lines ("Triggered") are not the test's.
        const LogCapture quiet;
        LevelPlay a(first);
        LevelPlay b(second);
        bool playingA = true;
        bool playingB = true;
        // Two frames of one for each of the other, so that the engines also take turns unevenly.
        for (int turn = 0; playingA || playingB; ++turn) {
            playingA = playingA && a.Frame();
            playingA = playingA && a.Frame();
            playingB = playingB && b.Frame();
        }
        EXPECT_EQ(a.lines, Golden(first)) << first << " beside " << second;
        EXPECT_EQ(b.lines, Golden(second)) << second << " beside " << first;
    }
}

TEST(ConcurrentEngines, EnginesOnTwoThreadsAtOnceGiveTheHashesEachGivesAlone) {
    // Each thread plays its levels through the run command's player, one engine after another, while the other
    // thread plays its own.
    const std::vector<std::vector<std::string>> perThread = {{"ferry", "fireworks"}, {"conveyor", "powder_stores"}};
    std::vector<std::vector<std::vector<std::string>>> played(perThread.size());
    std::vector<std::string> errors(perThread.size());
    std::atomic<int> ready{0};
    const auto play = [&](std::size_t t) {
        const LogCapture quiet;
        ++ready;
        while (ready.load() < static_cast<int>(perThread.size())) {
            std::this_thread::yield();
        }
        for (const std::string& level : perThread[t]) {
            GameRun run;
            run.session.levels = {Asset("levels/" + level + ".json")};
            run.replay = Asset("recordings/" + level + "_win.json");
            run.hashEvery = hashEvery;
            std::ostringstream err;
            played[t].push_back(HashFileLines(PlayGame(run, err), hashEvery));
            errors[t] += err.str();
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < perThread.size(); ++t) {
        threads.emplace_back(play, t);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t t = 0; t < perThread.size(); ++t) {
        EXPECT_EQ(errors[t], "");
        ASSERT_EQ(played[t].size(), perThread[t].size());
        for (std::size_t i = 0; i < perThread[t].size(); ++i) {
            EXPECT_EQ(played[t][i], Golden(perThread[t][i])) << perThread[t][i] << " on thread " << t;
        }
    }
}

} // namespace
} // namespace powder
