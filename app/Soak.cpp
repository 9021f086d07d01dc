#include "app/Soak.h"

#include "app/Command.h"
#include "app/CommandOptions.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "game/AllTypes.h"
#include "game/GameController.h"
#include "game/GameSession.h"
#include "game/RandomPlayer.h"
#include "game/StateHash.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {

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

    GameSessionDef def;
    def.levels = options.levels;
    def.everyAttemptMovesOn = true;
    GameSession session(def, std::make_unique<RandomPlayer>(options.seed));
    Engine& engine = session.GetEngine();
    const Engine::Scope use(engine);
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
    if (const std::string problem = session.Load(); !problem.empty()) {
        err << "powder soak: " << problem << "\n";
        return 2;
    }
    GameController* game = session.Game();
    if (game == nullptr || !game->powderController || !game->levelSettings) {
        err << "powder soak: scenes/game.json: expected a GameController with its field and level queue, and a "
               "PlayerController\n";
        return 2;
    }

    const std::uint64_t startMemory = ResidentBytes();
    std::vector<std::uint64_t> peaks;
    peaks.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(options.attempts, 10'000'000)));
    Outcomes total;
    std::map<std::string, Outcomes> perLevel;
    std::vector<std::string> levelOrder;
    std::uint64_t attemptPeak = 0;
    std::uint64_t playHash = 0xcbf29ce484222325ull;
    std::uint64_t frame = 0;
    // One fixed step per frame: the game plays the same, with fewer frames to run.
    const float dt = engine.FixedDeltaTime();

    session.AttemptEnded.AddForever([&](const AttemptReport& report) {
        std::uint64_t Outcomes::*kind = nullptr;
        switch (report.outcome) {
        case AttemptOutcome::Win:
            kind = &Outcomes::win;
            break;
        case AttemptOutcome::Lose:
            kind = &Outcomes::lose;
            break;
        case AttemptOutcome::GivenUp:
            kind = &Outcomes::timeout;
            break;
        case AttemptOutcome::Restart:
        case AttemptOutcome::Unfinished:
            // Under way when the soak stopped: not counted.
            return;
        }
        Outcomes& mine = perLevel[report.level];
        if (mine.Total() == 0) {
            levelOrder.push_back(report.level);
        }
        ++(mine.*kind);
        ++(total.*kind);
        // Every attempt's end state, folded in order: two soaks played the same exactly when these agree.
        playHash = (playHash ^ report.hash) * 0x100000001b3ull;
        peaks.push_back(std::max(attemptPeak, ResidentBytes()));
        attemptPeak = 0;
        const std::uint64_t done = total.Total();
        if (options.progressEvery != 0 && done % options.progressEvery == 0) {
            out << "attempt " << done << ": " << OutcomeLine(total) << "; resident " << Megabytes(peaks.back()) << "; "
                << std::fixed << std::setprecision(1) << elapsed() << " s\n"
                << std::flush;
        }
    });

    while (static_cast<std::uint64_t>(session.Decided()) < options.attempts &&
           (options.seconds <= 0 || elapsed() < options.seconds)) {
        session.RunFrame(dt);
        if (++frame % 30 == 0) {
            attemptPeak = std::max(attemptPeak, ResidentBytes());
        }
        if (session.AttemptDecided() && engine.time - session.DecidedAt() > 10.0) {
            err << "powder soak: no attempt began within 10 s after attempt " << session.Decided() << " on "
                << session.Level() << "\n";
            return 2;
        }
    }
    // The last attempt is reported when the session ends, as one under way (not counted) or with its outcome.
    session.End();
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

namespace {

/// What `powder soak` reads from its command line.
struct SoakArguments {
    SoakOptions options;
    std::vector<std::string> levels;
};

CommandRun DefineSoak(CLI::App& command) {
    auto args = std::make_shared<SoakArguments>();
    command.add_option("levels", args->levels,
                       "level files to play in this order, cycling (default: the bundled queue)");
    command.add_option("--attempts", args->options.attempts, "attempts to play (1 to 100000000)")
        ->check(WholeNumber(1, 100'000'000, "attempts"))
        ->capture_default_str();
    command.add_option("--seed", args->options.seed, "seed of the random input; the same seed plays the same attempts")
        ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max(), ""))
        ->capture_default_str();
    command
        .add_option("--seconds", args->options.seconds,
                    "stop once this many seconds of real time have passed, the attempt under way uncounted (over 0, "
                    "at most " +
                        std::string(maxTimeLimitText) + "; default: no bound)")
        ->check(PositiveSeconds(maxTimeLimit, maxTimeLimitText));
    command
        .add_option("--progress-every", args->options.progressEvery,
                    "print the figures so far after every N attempts (0 for never)")
        ->check(WholeNumber(0, 100'000'000, "attempts"))
        ->capture_default_str();
    return [args](std::ostream& out, std::ostream& err) {
        SoakOptions options = args->options;
        options.levels.assign(args->levels.begin(), args->levels.end());
        return RunSoak(options, out, err);
    };
}

} // namespace

Command SoakCommand() {
    return {"soak",
            "Plays random drags and taps over every bundled level (or the level files given), attempt after attempt "
            "in one game, and prints the attempts, their outcomes (win, lose, timeout), the resident memory at the "
            "start and the end, its high-water mark and the peaks of the first and the last thousand attempts. Exit "
            "status 0 when memory stayed flat (or too few attempts to tell), 1 when it grew by more than 5%.",
            DefineSoak};
}

} // namespace powder
