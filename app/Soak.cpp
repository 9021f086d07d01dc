#include "app/Soak.h"

#include "app/AllTypes.h"
#include "app/GameSession.h"
#include "app/ThrowawayFile.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SettingsStore.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/GameController.h"
#include "game/InputRecorder.h"
#include "game/LevelController.h"
#include "game/LevelQueueSettings.h"
#include "game/PlayerController.h"
#include "game/StateHash.h"
#include "mechanisms/Detonator.h"
#include "mechanisms/PressurePlate.h"
#include "mechanisms/Rocket.h"
#include "mechanisms/Trigger.h"
#include "powder/PowderController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iomanip>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {

using Action = InputRecorder::ActionType;

/// Resident memory of this process now, in bytes (Linux: /proc/self/statm); 0 when it cannot be read.
std::uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0;
    std::uint64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

/// The process's resident high-water mark in bytes (VmHWM of /proc/self/status); 0 when it cannot be read.
std::uint64_t HighWaterBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::uint64_t kilobytes = 0;
            words >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

std::string Megabytes(std::uint64_t bytes) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MB";
    return text.str();
}

/// Writes pointer steps into a recording, one entry per fixed step, as a finger would give them.
class Script {
public:
    Script(std::vector<InputRecorder::Line>& lines, float stepLength) : lines(lines), stepLength(stepLength) {}

    void Wait(float seconds) {
        const int steps = static_cast<int>(std::lround(seconds / stepLength));
        for (int i = 0; i < steps; ++i) {
            lines.push_back({last, Action::Nothing});
        }
    }
    /// Down at the first point, along every segment at `speed` units per second, up at the last.
    void Draw(const std::vector<Vector3>& points, float speed) {
        lines.push_back({points.front(), Action::MouseDown});
        for (std::size_t i = 1; i < points.size(); ++i) {
            const Vector3 from = points[i - 1];
            const Vector3 to = points[i];
            const float length = (to - from).magnitude();
            const int moves = std::max(1, static_cast<int>(std::lround(length / (speed * stepLength))));
            for (int m = 1; m <= moves; ++m) {
                lines.push_back(
                    {Vector3::Lerp(from, to, static_cast<float>(m) / static_cast<float>(moves)), Action::MouseHold});
            }
        }
        lines.push_back({points.back(), Action::MouseUp});
        last = points.back();
    }
    void Hold(const Vector3& at, float seconds) {
        lines.push_back({at, Action::MouseDown});
        const int steps = static_cast<int>(std::lround(seconds / stepLength));
        for (int i = 0; i < steps; ++i) {
            lines.push_back({at, Action::MouseHold});
        }
        lines.push_back({at, Action::MouseUp});
        last = at;
    }
    void Tap(const Vector3& at) {
        lines.push_back({at, Action::MouseDown});
        lines.push_back({at, Action::MouseUp});
        last = at;
    }
    float Seconds() const { return static_cast<float>(lines.size()) * stepLength; }

private:
    std::vector<InputRecorder::Line>& lines;
    float stepLength;
    Vector3 last;
};

/// Random drags and taps for one attempt, aimed now and then at what the level holds: from the detonator, towards
/// rockets, triggers and plates, and usually ending with a tap near the detonator.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint64_t seed) : random(seed) {}

    void Plan(InputRecorder& recorder, LevelController& level, const PowderController& field, float stepLength) {
        recorder.recordedQueue.clear();
        recorder.frameLengths.clear();
        const Vector2 low = field.FieldMin();
        const Vector2 size = field.PowderChunksSize();
        xMin = low.x;
        zMin = low.y;
        xMax = xMin + size.x;
        zMax = zMin + size.y;
        targets.clear();
        Vector3 detonator((xMin + xMax) / 2, 0, (zMin + zMax) / 2);
        if (const Detonator* d = level.GetDetonator()) {
            detonator = Flat(d->GetTransform().Position());
        }
        const SceneObject& root = level.GetSceneObject();
        for (const Rocket* rocket : root.GetComponentsInChildren<Rocket>()) {
            targets.push_back(Flat(rocket->GetTransform().Position()));
        }
        for (const Trigger* trigger : root.GetComponentsInChildren<Trigger>()) {
            targets.push_back(Flat(trigger->GetTransform().Position()));
        }
        targets.push_back(detonator);

        Script script(recorder.recordedQueue, stepLength);
        script.Wait(Uniform(0, 0.3f));
        const int strokes = 1 + Below(3);
        for (int s = 0; s < strokes; ++s) {
            std::vector<Vector3> points;
            points.push_back(Chance(0.5f) ? Near(detonator, 0.3f) : Somewhere());
            const int more = 1 + Below(3);
            for (int p = 0; p < more; ++p) {
                points.push_back(Somewhere());
            }
            script.Draw(points, Uniform(3, 10));
            script.Wait(Chance(0.5f) ? 0 : Uniform(0, 0.3f));
        }
        if (Chance(0.3f)) {
            script.Tap(Somewhere());
        }
        if (Chance(0.2f)) {
            script.Hold(Near(targets[static_cast<std::size_t>(Below(static_cast<int>(targets.size())))], 0.4f),
                        Uniform(0.1f, 0.6f));
        }
        script.Tap(Chance(0.85f) ? Near(detonator, 0.3f) : Somewhere());
        planSeconds = script.Seconds();
    }

    /// How long the latest plan's input lasts, in seconds of game time.
    float planSeconds = 0;

private:
    static Vector3 Flat(const Vector3& p) { return Vector3(p.x, 0, p.z); }
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    int Below(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool Chance(float p) { return Uniform(0, 1) < p; }
    Vector3 Near(const Vector3& p, float reach) {
        return Vector3(p.x + Uniform(-reach, reach), 0, p.z + Uniform(-reach, reach));
    }
    /// A point of the field, or of its surroundings now and then; else near something of the level.
    Vector3 Somewhere() {
        if (Chance(0.4f)) {
            return Near(targets[static_cast<std::size_t>(Below(static_cast<int>(targets.size())))], 0.5f);
        }
        const float margin = Chance(0.05f) ? 1.0f : -0.1f;
        return Vector3(Uniform(xMin - margin, xMax + margin), 0, Uniform(zMin - margin, zMax + margin));
    }

    std::mt19937_64 random;
    std::vector<Vector3> targets;
    float xMin = 0;
    float zMin = 0;
    float xMax = 0;
    float zMax = 0;
};

struct Outcomes {
    std::uint64_t win = 0;
    std::uint64_t lose = 0;
    std::uint64_t timeout = 0;
    std::uint64_t Total() const { return win + lose + timeout; }
};

std::string OutcomeLine(const Outcomes& o) {
    return "win " + std::to_string(o.win) + ", lose " + std::to_string(o.lose) + ", timeout " +
           std::to_string(o.timeout);
}

} // namespace

std::optional<MemoryWindows> CompareMemoryWindows(const std::vector<std::uint64_t>& peaks, std::uint64_t window) {
    if (window == 0 || peaks.size() < 2 * window) {
        return std::nullopt;
    }
    const auto size = static_cast<std::ptrdiff_t>(window);
    MemoryWindows w;
    w.first = *std::max_element(peaks.begin(), peaks.begin() + size);
    w.last = *std::max_element(peaks.end() - size, peaks.end());
    // Compared in whole bytes: last <= first * 1.05.
    w.flat = w.last * 100 <= w.first * 105;
    return w;
}

int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err) {
    RegisterAllTypes();
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };

    Engine engine;
    const Engine::Scope scope(engine);
    const ThrowawayFile store;
    engine.SetSettings(std::make_unique<SettingsStore>(store.path));
    // The game's own log lines ("Triggered") would drown the figures; warnings and errors are counted and the
    // first of them shown. Nothing is kept per line, so the soak itself does not grow.
    std::mutex logMutex;
    std::vector<std::string> logged;
    std::uint64_t loggedCount = 0;
    Log::SetSink([&](const Log::Entry& entry) {
        if (entry.level == Log::Level::Info) {
            return;
        }
        const std::lock_guard lock(logMutex);
        if (++loggedCount <= 20) {
            logged.push_back(Log::FormatLine(entry));
        }
    });
    struct SinkRestore {
        ~SinkRestore() { Log::SetSink(nullptr); }
    } restore;
    std::unique_ptr<LevelQueueSettings> ownQueue;
    if (!options.levels.empty()) {
        if (const std::string problem = LoadLevelQueue(engine, options.levels, ownQueue); !problem.empty()) {
            err << "powder soak: " << problem << "\n";
            return 2;
        }
    }
    auto scene = engine.Assets().LoadScene("scenes/game.json");
    if (!scene) {
        err << "powder soak: cannot load the game scene: " << scene.Error().Message() << "\n";
        return 2;
    }
    GameController* game = engine.FindObjectOfType<GameController>();
    if (game != nullptr && ownQueue) {
        game->levelSettings = ownQueue.get();
    }
    PlayerController* player = engine.FindObjectOfType<PlayerController>();
    if (game == nullptr || player == nullptr || !game->powderController || !game->levelSettings) {
        err << "powder soak: scenes/game.json: expected a GameController with its field and level queue, and a "
               "PlayerController\n";
        return 2;
    }
    LevelQueueSettings& queue = *game->levelSettings;
    InputRecorder input;
    player->recorderData = &input;
    player->recorderMode = PlayerController::RecordMode::Read;
    RandomPlayer randomPlayer(options.seed);

    using State = GameController::GameState;
    bool inAttempt = false;
    std::optional<State> ended;
    double attemptStart = 0;
    std::string level;
    game->StateEntered.AddForever([&](State state) {
        if (state == State::Prepare) {
            LevelController* live = game->currentLevelController.Get();
            if (live != nullptr) {
                randomPlayer.Plan(input, *live, *game->powderController, engine.FixedDeltaTime());
                level = live->GetSceneObject().Name();
            }
            inAttempt = true;
            attemptStart = engine.time;
        } else if ((state == State::Win || state == State::Lose) && inAttempt) {
            ended = state;
            inAttempt = false;
        }
    });

    const std::uint64_t startMemory = ResidentBytes();
    std::vector<std::uint64_t> peaks;
    peaks.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(options.attempts, 10'000'000)));
    Outcomes total;
    std::map<std::string, Outcomes> perLevel;
    std::vector<std::string> levelOrder;
    std::uint64_t attemptPeak = 0;
    std::uint64_t playHash = 0xcbf29ce484222325ull;
    std::uint64_t frame = 0;
    double idleSince = -1;
    // One fixed step per frame: the game plays the same, with fewer frames to run.
    const float dt = engine.FixedDeltaTime();

    const auto finish = [&](std::uint64_t Outcomes::*kind) {
        Outcomes& mine = perLevel[level];
        if (mine.Total() == 0) {
            levelOrder.push_back(level);
        }
        ++(mine.*kind);
        ++(total.*kind);
        // Every attempt's end state, folded in order: two soaks played the same exactly when these agree.
        playHash = (playHash ^ StateHash(engine.GetScene(), game, engine.time)) * 0x100000001b3ull;
        peaks.push_back(std::max(attemptPeak, ResidentBytes()));
        attemptPeak = 0;
        idleSince = engine.time;
        const std::uint64_t done = total.Total();
        if (options.progressEvery != 0 && done % options.progressEvery == 0) {
            out << "attempt " << done << ": " << OutcomeLine(total) << "; resident " << Megabytes(peaks.back()) << "; "
                << std::fixed << std::setprecision(1) << elapsed() << " s\n"
                << std::flush;
        }
    };

    while (total.Total() < options.attempts && (options.seconds <= 0 || elapsed() < options.seconds)) {
        engine.RunFrame(dt);
        if (++frame % 30 == 0) {
            attemptPeak = std::max(attemptPeak, ResidentBytes());
        }
        if (ended) {
            const State state = *ended;
            ended.reset();
            if (state == State::Lose) {
                // A loss replays the same level; the soak goes on round the queue.
                queue.LevelUp();
            }
            finish(state == State::Win ? &Outcomes::win : &Outcomes::lose);
            // A tap skips the end-of-level sequence, as a player's does. The step under way is already read, so
            // the tap goes on the two after it.
            const std::size_t next = static_cast<std::size_t>(std::max(player->fixedUpdateCount, 0)) + 1;
            if (input.recordedQueue.size() < next + 2) {
                input.recordedQueue.resize(next + 2, {Vector3(), Action::Nothing});
            }
            input.recordedQueue[next - 1].action = Action::Nothing;
            input.recordedQueue[next] = {Vector3(), Action::MouseDown};
            input.recordedQueue[next + 1] = {Vector3(), Action::MouseUp};
        } else if (inAttempt && engine.time - attemptStart >
                                    randomPlayer.planSeconds + (game->State() == State::Prepare ? 1.0 : 20.0)) {
            // Never lit once the input is over, or burning on and on: the attempt is given up with the restart
            // button's action.
            inAttempt = false;
            queue.LevelUp();
            finish(&Outcomes::timeout);
            game->Restart();
        } else if (!inAttempt && idleSince >= 0 && engine.time - idleSince > 10.0) {
            err << "powder soak: no attempt began within 10 s after attempt " << total.Total() << " on " << level
                << "\n";
            return 2;
        }
    }
    const double seconds = elapsed();
    const std::uint64_t endMemory = ResidentBytes();
    const std::uint64_t highWater = HighWaterBytes();

    out << "attempts: " << total.Total() << " (" << OutcomeLine(total) << ") with seed " << options.seed << " in "
        << std::fixed << std::setprecision(1) << seconds << " s, " << engine.time << " s of game time ("
        << std::setprecision(2) << (total.Total() == 0 ? 0.0 : engine.time / static_cast<double>(total.Total()))
        << " s an attempt)\n";
    out << "play hash: " << StateHashText(playHash) << "\n";
    std::size_t width = 7;
    for (const std::string& name : levelOrder) {
        width = std::max(width, name.size() + 2);
    }
    out << std::left << std::setw(static_cast<int>(width)) << "level" << std::right << std::setw(8) << "win"
        << std::setw(8) << "lose" << std::setw(9) << "timeout"
        << "\n";
    for (const std::string& name : levelOrder) {
        const Outcomes& o = perLevel[name];
        out << std::left << std::setw(static_cast<int>(width)) << name << std::right << std::setw(8) << o.win
            << std::setw(8) << o.lose << std::setw(9) << o.timeout << "\n";
    }
    out << "memory: " << Megabytes(startMemory) << " resident at the start, " << Megabytes(endMemory)
        << " at the end, high-water " << Megabytes(highWater) << "\n";

    int status = 0;
    const std::uint64_t window = std::max<std::uint64_t>(options.window, 1);
    if (const std::optional<MemoryWindows> w = CompareMemoryWindows(peaks, window)) {
        const double change =
            w->first == 0 ? 0 : (static_cast<double>(w->last) / static_cast<double>(w->first) - 1) * 100;
        out << "memory peak: first " << window << " attempts " << Megabytes(w->first) << ", last " << window
            << " attempts " << Megabytes(w->last) << " (" << std::showpos << std::setprecision(1) << change
            << std::noshowpos << "%): " << (w->flat ? "flat" : "grew by more than 5%") << "\n";
        status = w->flat ? 0 : 1;
    } else {
        out << "memory peak: not compared, fewer than " << 2 * window << " attempts\n";
    }
    {
        const std::lock_guard lock(logMutex);
        out << "warnings and errors logged: " << loggedCount << "\n";
        for (const std::string& line : logged) {
            err << "powder soak: the game logged " << line << "\n";
        }
    }
    return status;
}

} // namespace powder
