// Every bundled level replayed headless with its winning recording, as `powder run` and `powder check` play it:
// the game seconds played per second of wall time, per level and over all of them, with each replay's worst
// frame. A replay ends at its outcome.
#include "app/GameRunner.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace powder {
namespace {

namespace fs = std::filesystem;

struct Replayed {
    double wallSeconds = 0;
    double gameSeconds = 0;
    double worstFrameMs = 0;
    std::string outcome;
};
/// The fastest of the runs of each level.
std::map<std::string, Replayed> best;

std::vector<std::string> Levels() {
    std::vector<std::string> levels;
    for (const auto& entry : fs::directory_iterator(fs::path(POWDER_ASSETS_DIR) / "levels")) {
        if (entry.path().extension() == ".json") {
            levels.push_back(entry.path().stem().string());
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

void BM_Replay(benchmark::State& state, const std::string& level) {
    RegisterAllTypes();
    for (auto _ : state) {
        GameRun run;
        run.session.levels = {fs::path(POWDER_ASSETS_DIR) / "levels" / (level + ".json")};
        run.replay = fs::path(POWDER_ASSETS_DIR) / "recordings" / (level + "_win.json");
        Replayed replayed;
        auto frameStart = std::chrono::steady_clock::now();
        run.onLoaded = [&](Engine&) { frameStart = std::chrono::steady_clock::now(); };
        run.onFrame = [&](Engine&) {
            const auto now = std::chrono::steady_clock::now();
            replayed.worstFrameMs =
                std::max(replayed.worstFrameMs, std::chrono::duration<double>(now - frameStart).count() * 1e3);
            frameStart = now;
        };
        std::ostringstream err;
        const auto start = std::chrono::steady_clock::now();
        const GamePlay play = PlayGame(run, err);
        replayed.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (play.results.empty()) {
            state.SkipWithError(err.str().c_str());
            return;
        }
        replayed.gameSeconds = play.results.back().gameTime;
        replayed.outcome = play.results.back().outcome;
        state.counters["game_s_per_wall_s"] = replayed.gameSeconds / replayed.wallSeconds;
        state.counters["worst_frame_ms"] = replayed.worstFrameMs;
        auto [it, fresh] = best.try_emplace(level, replayed);
        if (!fresh && replayed.wallSeconds < it->second.wallSeconds) {
            it->second = replayed;
        }
    }
}

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    using namespace powder;
    for (const std::string& level : Levels()) {
        benchmark::RegisterBenchmark(("replay/" + level).c_str(), BM_Replay, level)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nEach bundled level's winning recording replayed headless to its outcome, the fastest of the runs:\n");
    std::printf("%-16s %8s %10s %10s %12s %10s\n", "level", "outcome", "game s", "wall ms", "game s/wall s",
                "worst ms");
    double game = 0;
    double wall = 0;
    for (const auto& [level, r] : best) {
        std::printf("%-16s %8s %10.2f %10.1f %12.1f %10.2f\n", level.c_str(), r.outcome.c_str(), r.gameSeconds,
                    r.wallSeconds * 1e3, r.gameSeconds / r.wallSeconds, r.worstFrameMs);
        game += r.gameSeconds;
        wall += r.wallSeconds;
    }
    std::printf("all %zu levels: %.1f s of game time in %.1f ms, %.1f times real time\n", best.size(), game, wall * 1e3,
                wall > 0 ? game / wall : 0.0);
    return 0;
}
