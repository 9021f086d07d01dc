// A frame of a real level while the player draws and the trail burns: the game scene with its ground and field made
// 30 x 30 units, on a benchmark level made from the bundled trail level (its detonator at the corner where the
// trail begins). A generated recording draws a serpentine over the field, one recorded pointer step per fixed
// step at 5 units per second as a finger would, until the trail holds 1,000 to 50,000 grains; the recording then
// lifts the pointer, waits, and taps the detonator, which lights the trail. Per frame: physics, the burn and game
// logic, routines and the rest, in milliseconds and as a share of a 16.7 ms frame.
//
// The burn runs inside routines (each grain's burn is a value tween stepping with physics), so the routine phases'
// time holds both: what the routines themselves cost is their resumes times a bare resume measured in the same
// run, and the rest of those phases is the burn's.
#include "bench/BareRoutineResume.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/InputRecorder.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "powder/PowderController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace powder {
namespace {

constexpr float frame = InputRecorder::defaultFrameLength;
constexpr double budgetMs = 1000.0 / 60.0;
/// Where the trail begins and the detonator that lights it stands.
const Vector3 trailStart(-14, 0, -14);
const Vector3 detonatorAt(-14.8f, 0, -14);

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Replaces `from` in `text`; stops the benchmark when a bundled file no longer holds it.
void Swap(std::string& text, const std::string& from, const std::string& to, const char* file) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        std::fprintf(stderr, "game_bench: %s no longer holds %s\n", file, from.c_str());
        std::exit(1);
    }
    text.replace(at, from.size(), to);
}

/// The bundled assets with the game scene's ground and field grown to 32 x 32 and 30 x 30, and the benchmark
/// level: the trail level with its detonator moved to where the trail begins and its rocket to the far corner.
std::filesystem::path BenchAssets() {
    // A folder of this process's own: runs at the same time must not share one.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("powder-game-bench-assets-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::copy(POWDER_ASSETS_DIR, root, std::filesystem::copy_options::recursive);
    std::string scene = ReadText(root / "scenes/game.json");
    Swap(scene, "\"scale\": [12, 1, 12]", "\"scale\": [32, 1, 32]", "scenes/game.json");
    Swap(scene, "\"powderChunksCount\": [10, 10]", "\"powderChunksCount\": [30, 30]", "scenes/game.json");
    std::ofstream(root / "scenes/game.json") << scene;
    std::string level = ReadText(root / "levels/trail.json");
    Swap(level, "\"name\": \"Detonator\", \"position\": [-3, 0, 0]",
         "\"name\": \"Detonator\", \"position\": [-14.8, 0, -14]", "levels/trail.json");
    Swap(level, "\"name\": \"Rocket\", \"position\": [3, 0, 0]", "\"name\": \"Rocket\", \"position\": [14.5, 0, 14.5]",
         "levels/trail.json");
    std::ofstream(root / "levels/bench_trail.json") << level;
    return root;
}

/// A serpentine over the field from `trailStart`, rows 0.6 apart, 0.1 further each fixed step (5 units per
/// second), pointer down at its first point and held along it. The rows lie close enough to cover the field (50,000
/// grains need most of it), so fire crosses from row to row: past the first row the burn is a band sweeping the
/// drawing, not a single fuse.
std::unique_ptr<InputRecorder> DrawingRecording() {
    auto recording = std::make_unique<InputRecorder>();
    using Action = InputRecorder::ActionType;
    // A moment for the level to begin before the finger comes down.
    for (int i = 0; i < 30; ++i) {
        recording->AddLine({Vector3::zero(), Action::Nothing});
    }
    constexpr float span = 28;
    constexpr float rowGap = 0.6f;
    constexpr float step = 0.1f;
    for (int i = 0; i * step < span * 47; ++i) {
        const float along = static_cast<float>(i) * step;
        const int row = static_cast<int>(along / span);
        const float x = std::fmod(along, span);
        const Vector3 at(row % 2 == 0 ? trailStart.x + x : trailStart.x + span - x, 0,
                         trailStart.z + rowGap * static_cast<float>(row));
        recording->AddLine({at, i == 0 ? Action::MouseDown : Action::MouseHold});
    }
    return recording;
}

/// Ends the recording's drawing at `step` (the pointer lifts there), waits a second, then taps the detonator.
void LiftAndLight(InputRecorder& recording, int step) {
    using Action = InputRecorder::ActionType;
    const Vector3 last = recording.Position(step);
    recording.recordedQueue.resize(static_cast<std::size_t>(step));
    recording.AddLine({last, Action::MouseUp});
    for (int i = 0; i < 50; ++i) {
        recording.AddLine({last, Action::Nothing});
    }
    recording.AddLine({detonatorAt, Action::MouseDown});
    recording.AddLine({detonatorAt, Action::MouseUp});
}

/// The cost of one bare routine resume from a fixed-step wait, in seconds: the median of passes over 100,000.
double BareResumeSeconds() {
    constexpr int count = 100000;
    Engine engine;
    auto* host = engine.GetScene().CreateObject("host").AddComponent<bench::Host>();
    long long counter = 0;
    const auto ticker = [](long long* c) -> RoutineBody {
        for (;;) {
            ++*c;
            co_yield WaitForFixedUpdate();
        }
    };
    for (int i = 0; i < count; ++i) {
        host->StartCoroutine(ticker(&counter));
    }
    std::vector<double> passes;
    for (int i = 0; i < 41; ++i) {
        const auto start = std::chrono::steady_clock::now();
        engine.Scheduler().ResumeFixedStep();
        passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / count);
    }
    benchmark::DoNotOptimize(counter);
    std::nth_element(passes.begin(), passes.begin() + 20, passes.end());
    return passes[20];
}

struct Phase {
    double physicsMs = 0;
    double routinePhasesMs = 0;
    double logicMs = 0;
    double totalMs = 0;
    double resumes = 0;
    double worstMs = 0;
    int frames = 0;
    /// Every frame's wall time, for the histogram.
    std::vector<double> frameMs;
    /// Where the worst frame's time went.
    Engine::FrameProfile worst;
};
struct Figures {
    Phase drawing;
    Phase burning;
    std::size_t grains = 0;
    std::size_t burned = 0;
    /// The level's first frame: it is made, wired and its starter powder laid.
    double firstFrameMs = 0;
    /// The worst frame from the tap until the blow-up 0.3 s later: the tap starts the first routine.
    double tapFrameMs = 0;
    /// The frame of the blow-up, which lights the starter powder and the trail's first grains.
    double blowUpFrameMs = 0;
};
std::map<int, Figures> figures;
double bareResume = 0;

const std::filesystem::path& AssetsFolder() {
    static const std::filesystem::path assets = BenchAssets();
    return assets;
}

void BM_GameFrames(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    const std::filesystem::path& assets = AssetsFolder();
    if (bareResume == 0) {
        bareResume = BareResumeSeconds();
    }
    for (auto _ : state) {
        RegisterAllTypes();
        Engine engine;
        engine.SetAssetsRoot(assets);
        engine.SetSettings(std::make_unique<SettingsStore>(assets / "bench_settings.json"));
        auto loadedLevel = engine.Assets().LoadTemplateFile(assets / "levels/bench_trail.json");
        if (!loadedLevel) {
            state.SkipWithError(loadedLevel.Error().Message().c_str());
            return;
        }
        LevelQueueSettings queue;
        queue.getNextType = LevelQueueSettings::QueueGetNextType::Cycle;
        queue.levels.emplace_back(loadedLevel.Value()->GetComponent<LevelController>());
        auto loaded = engine.Assets().LoadScene("scenes/game.json");
        if (!loaded) {
            state.SkipWithError(loaded.Error().Message().c_str());
            return;
        }
        auto* game = engine.FindObjectOfType<GameController>();
        auto* player = engine.FindObjectOfType<PlayerController>();
        auto* field = engine.FindObjectOfType<PowderController>();
        game->levelSettings = &queue;
        std::unique_ptr<InputRecorder> recording = DrawingRecording();
        player->recorderData = recording.get();
        player->recorderMode = PlayerController::RecordMode::Read;

        const auto grains = [field] { return static_cast<std::size_t>(field->GetTransform().ChildCount()); };
        const auto run = [&](Phase& phase) {
            const auto start = std::chrono::steady_clock::now();
            engine.RunFrame(frame);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const Engine::FrameProfile& p = engine.LastFrame();
            phase.physicsMs += p.fixedSystemSeconds * 1e3;
            phase.routinePhasesMs += p.routineSeconds * 1e3;
            phase.logicMs += (p.startSeconds + p.hookSeconds + p.destroySeconds) * 1e3;
            phase.resumes += static_cast<double>(p.routineResumes);
            phase.totalMs += wall * 1e3;
            if (wall * 1e3 > phase.worstMs) {
                phase.worstMs = wall * 1e3;
                phase.worst = p;
            }
            phase.frameMs.push_back(wall * 1e3);
            ++phase.frames;
            return wall * 1e3;
        };
        Figures result;
        // Drawing: until the trail holds the grains asked for (or the serpentine ends).
        result.firstFrameMs = run(result.drawing);
        while (grains() < static_cast<std::size_t>(target) && player->fixedUpdateCount < recording->LinesRecorded()) {
            run(result.drawing);
        }
        LiftAndLight(*recording, player->fixedUpdateCount);
        const int tap = recording->LinesRecorded() - 2;
        // The wait before the tap, the last grains landing, is neither phase.
        while (player->fixedUpdateCount < tap) {
            engine.RunFrame(frame);
        }
        result.grains = grains();
        // Burning: from the tap until the trail is gone or the attempt ends.
        using State = GameController::GameState;
        for (int i = 0; i < 100000 && grains() > 0; ++i) {
            const bool beforeBlowUp = game->State() != State::Blow;
            const double ms = run(result.burning);
            if (beforeBlowUp && game->State() == State::Blow) {
                result.blowUpFrameMs = ms;
            } else if (beforeBlowUp) {
                result.tapFrameMs = std::max(result.tapFrameMs, ms);
            }
            if (game->State() == State::Win || game->State() == State::Lose) {
                break;
            }
        }
        result.burned = result.grains - std::min(result.grains, grains());
        figures[target] = result;
        const auto perFrame = [](const Phase& p) { return p.totalMs / std::max(p.frames, 1); };
        state.counters["drawing_ms_per_frame"] = perFrame(result.drawing);
        state.counters["burning_ms_per_frame"] = perFrame(result.burning);
        state.counters["grains"] = static_cast<double>(result.grains);
        state.counters["burned"] = static_cast<double>(result.burned);
    }
}
BENCHMARK(BM_GameFrames)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Iterations(1)->Unit(benchmark::kSecond);

void Print(const char* what, int target, const Figures& f, const Phase& p) {
    const double n = std::max(p.frames, 1);
    const double physics = p.physicsMs / n;
    const double routines = std::min(p.resumes / n * bareResume * 1e3, p.routinePhasesMs / n);
    const double burn = p.routinePhasesMs / n - routines + p.logicMs / n;
    const double frameMs = p.totalMs / n;
    const double rest = std::max(0.0, frameMs - physics - burn - routines);
    const auto share = [](double ms) { return ms / budgetMs * 100; };
    std::printf(
        "%-8s %6d (%6zu laid) %5d frames | physics %7.3f ms %5.1f%% | burn and logic %7.3f ms %5.1f%% | "
        "routines %6.3f ms %5.1f%% (%7.0f resumes) | rest %6.3f ms %5.1f%% | frame %7.3f ms %5.1f%%, worst %.2f ms\n",
        what, target, f.grains, p.frames, physics, share(physics), burn, share(burn), routines, share(routines),
        p.resumes / n, rest, share(rest), frameMs, share(frameMs), p.worstMs);
}

/// How many of the phase's frames took how long, in bands up to and past a 60 Hz frame.
void PrintHistogram(const Phase& p) {
    const double bounds[] = {1, 2, 4, 8, budgetMs, 2 * budgetMs};
    const char* names[] = {"<1", "1-2", "2-4", "4-8", "8-16.7", "16.7-33", ">33"};
    int counts[std::size(names)] = {};
    for (const double ms : p.frameMs) {
        std::size_t band = 0;
        while (band < std::size(bounds) && ms >= bounds[band]) {
            ++band;
        }
        ++counts[band];
    }
    const Engine::FrameProfile& w = p.worst;
    std::printf("         worst frame %.2f ms: physics %.2f, behaviours %.2f, routines %.2f (%llu resumes), "
                "destroys %.2f, starts %.2f\n",
                p.worstMs, w.fixedSystemSeconds * 1e3, w.hookSeconds * 1e3, w.routineSeconds * 1e3,
                static_cast<unsigned long long>(w.routineResumes), w.destroySeconds * 1e3, w.startSeconds * 1e3);
    std::printf("         frames by ms:");
    for (std::size_t i = 0; i < std::size(names); ++i) {
        std::printf(" %s %d%s", names[i], counts[i], i + 1 < std::size(names) ? "," : "\n");
    }
}

} // namespace
} // namespace powder

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(powder::AssetsFolder(), ignored);
    std::printf("\nThe game scene on a 30 x 30 field, frames of 1/60 s, averages per frame (shares of 16.7 ms); "
                "a bare resume costs %.2f ns in this run:\n",
                powder::bareResume * 1e9);
    for (const auto& [target, f] : powder::figures) {
        powder::Print("drawing", target, f, f.drawing);
        powder::PrintHistogram(f.drawing);
        powder::Print("burning", target, f, f.burning);
        powder::PrintHistogram(f.burning);
        std::printf("         the level's first frame %.2f ms, the tap's worst frame %.2f ms, the blow-up's %.2f ms\n",
                    f.firstFrameMs, f.tapFrameMs, f.blowUpFrameMs);
        std::printf("         %zu of the %zu grains burned and went in the %d burning frames\n", f.burned, f.grains,
                    f.burning.frames);
    }
    return 0;
}
