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
#include <atomic>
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
#include <thread>
#include <unistd.h>
#include <vector>

namespace powder {

namespace {

/// Resident memory of this process now, in bytes (Linux: /proc/self/statm); 0 when it cannot be read.
std::uint64_t ResidentBytes() {
    // The first two fields count pages, so the second is scaled by the page size: 2560 pages of
    // 4096 bytes are 10485760 bytes. The first field is read only to get past it.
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
            // Dropping the six characters of the label leaves padding, a number and its unit.
            // Extraction skips the padding and stops before the unit, which is kB and hence the
            // factor 1024.
            std::istringstream words(line.substr(6));
            std::uint64_t kilobytes = 0;
            words >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// Counts 1024 * 1024 bytes to the megabyte, so 1572864 bytes print as "1.5 MB".
std::string Megabytes(std::uint64_t bytes) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << static_cast<double>(bytes) / (1024.0 * 1024.0) << " MB";
    return text.str();
}

// Kept once for the whole soak and once for each level. Every finished attempt raises exactly one
// of the three counts in both.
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
    // With at least two windows of peaks the first and the last never share an attempt.
    if (window == 0 || peaks.size() < 2 * window) {
        return std::nullopt;
    }
    const auto size = static_cast<std::ptrdiff_t>(window);
    MemoryWindows w;
    // With a first peak of 200 bytes, 210 still counts as flat (21000 against 21000) and 211 does
    // not (21100). Integers keep the limit exact.
    w.first = *std::max_element(peaks.begin(), peaks.begin() + size);
    w.last = *std::max_element(peaks.end() - size, peaks.end());
    // Compared in whole bytes: last <= first * 1.05.
    w.flat = w.last * 100 <= w.first * 105;
    return w;
}

namespace {

/// What every game of a soak adds to, under its lock.
struct SoakTotals {
    std::mutex mutex;
    Outcomes total;
    std::map<std::string, Outcomes> perLevel;
    /// The first attempt, in the order they were dealt, that played each level: the table's order.
    std::map<std::string, std::uint64_t> firstDealt;
    /// Each attempt's memory peak, in the order the attempts ended, whichever game played them.
    std::vector<std::uint64_t> peaks;
    std::vector<std::string> logged;
    std::uint64_t loggedCount = 0;
    double gameSeconds = 0;
    std::string failure;
};

/// The seed of game `index` of a soak seeded with `seed`: games of one soak play different attempts.
std::uint64_t GameSeed(std::uint64_t seed, std::uint64_t index) {
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ull * (index + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

/// Plays `quota` attempts in one game of its own; fills `hashes` with each attempt's end state, in order.
void PlayGameOfSoak(const SoakOptions& options, std::uint64_t index, std::uint64_t quota,
                    std::chrono::steady_clock::time_point started, SoakTotals& totals,
                    std::vector<std::uint64_t>& hashes, std::ostream& out) {
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    GameSessionDef def;
    def.levels = options.levels;
    def.everyAttemptMovesOn = true;
    GameSession session(
        def, std::make_unique<RandomPlayer>(options.games == 1 ? options.seed : GameSeed(options.seed, index)));
    Engine& engine = session.GetEngine();
    const Engine::Scope use(engine);
    // The game's own log lines ("Triggered") would drown the figures; warnings and errors are counted and the
    // first of them shown. Nothing is kept per line, so the soak itself does not grow.
    Log::SetSink([&totals](const Log::Entry& entry) {
        if (entry.level == Log::Level::Info) {
            return;
        }
        const std::lock_guard lock(totals.mutex);
        if (++totals.loggedCount <= 20) {
            totals.logged.push_back(Log::FormatLine(entry));
        }
    });
    struct SinkRestore {
        ~SinkRestore() { Log::SetSink(nullptr); }
    } restore;
    const auto fail = [&totals](const std::string& why) {
        const std::lock_guard lock(totals.mutex);
        if (totals.failure.empty()) {
            totals.failure = why;
        }
    };
    if (const std::string problem = session.Load(); !problem.empty()) {
        fail(problem);
        return;
    }
    GameController* game = session.Game();
    if (game == nullptr || !game->powderController || !game->levelSettings) {
        fail("scenes/game.json: expected a GameController with its field and level queue, and a PlayerController");
        return;
    }
    // Game g begins g levels into the queue, so that the first round of attempts plays the first levels in turn.
    for (std::uint64_t i = 0; i < index; ++i) {
        game->levelSettings.Get()->LevelUp();
    }
    std::uint64_t attemptPeak = 0;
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
        hashes.push_back(report.hash);
        const std::uint64_t dealt = (hashes.size() - 1) * std::max<std::uint64_t>(options.games, 1) + index;
        const std::uint64_t peak = std::max(attemptPeak, ResidentBytes());
        attemptPeak = 0;
        const std::lock_guard lock(totals.mutex);
        const auto first = totals.firstDealt.try_emplace(report.level, dealt).first;
        first->second = std::min(first->second, dealt);
        ++(totals.perLevel[report.level].*kind);
        ++(totals.total.*kind);
        totals.peaks.push_back(peak);
        const std::uint64_t done = totals.total.Total();
        if (options.progressEvery != 0 && done % options.progressEvery == 0) {
            out << "attempt " << done << ": " << OutcomeLine(totals.total) << "; resident " << Megabytes(peak) << "; "
                << std::fixed << std::setprecision(1) << elapsed() << " s\n"
                << std::flush;
        }
    });
    while (static_cast<std::uint64_t>(session.Decided()) < quota && totals.failure.empty() &&
           (options.seconds <= 0 || elapsed() < options.seconds)) {
        session.RunFrame(dt);
        if (++frame % 30 == 0) {
            attemptPeak = std::max(attemptPeak, ResidentBytes());
        }
        if (session.AttemptDecided() && engine.time - session.DecidedAt() > 10.0) {
            fail("no attempt began within 10 s after attempt " + std::to_string(session.Decided()) + " on " +
                 session.Level());
            return;
        }
    }
    // The last attempt is reported when the session ends, as one under way (not counted) or with its outcome.
    session.End();
    const std::lock_guard lock(totals.mutex);
    totals.gameSeconds += engine.time;
}

} // namespace

int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err) {
    RegisterAllTypes();
    const auto started = std::chrono::steady_clock::now();
    const std::uint64_t startMemory = ResidentBytes();
    // The attempts are dealt in turn to the games, each a game of its own with its own seed, played whole on one
    // thread: what each plays does not depend on how many threads share them.
    const std::uint64_t games = std::max<std::uint64_t>(options.games, 1);
    SoakTotals totals;
    totals.peaks.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(options.attempts, 10'000'000)));
    std::vector<std::vector<std::uint64_t>> hashes(games);
    std::atomic<std::uint64_t> next{0};
    const auto work = [&] {
        for (std::uint64_t g = next++; g < games; g = next++) {
            const std::uint64_t quota = options.attempts / games + (g < options.attempts % games ? 1 : 0);
            if (quota > 0) {
                PlayGameOfSoak(options, g, quota, started, totals, hashes[g], out);
            }
        }
    };
    {
        // Plain threads joined here: the browser's standard library has no jthread.
        std::vector<std::thread> helpers;
        const std::uint64_t threads = std::min<std::uint64_t>(std::max(options.jobs, 1u), games);
        for (std::uint64_t t = 1; t < threads; ++t) {
            helpers.emplace_back(work);
        }
        work();
        for (std::thread& helper : helpers) {
            helper.join();
        }
    }
    if (!totals.failure.empty()) {
        err << "powder soak: " << totals.failure << "\n";
        return 2;
    }
    // Every attempt's end state, folded in the order they were dealt: two soaks played the same exactly when
    // these agree.
    std::uint64_t playHash = 0xcbf29ce484222325ull;
    for (std::size_t round = 0;; ++round) {
        bool any = false;
        for (const std::vector<std::uint64_t>& game : hashes) {
            if (round < game.size()) {
                playHash = (playHash ^ game[round]) * 0x100000001b3ull;
                any = true;
            }
        }
        if (!any) {
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::uint64_t endMemory = ResidentBytes();
    const std::uint64_t highWater = HighWaterBytes();
    const Outcomes& total = totals.total;
    out << "attempts: " << total.Total() << " (" << OutcomeLine(total) << ") with seed " << options.seed << " in "
        << games << (games == 1 ? " game" : " games") << " on " << std::min<std::uint64_t>(options.jobs, games)
        << (std::min<std::uint64_t>(options.jobs, games) == 1 ? " thread" : " threads") << ", " << std::fixed
        << std::setprecision(1) << seconds << " s, " << totals.gameSeconds << " s of game time ("
        << std::setprecision(2) << (total.Total() == 0 ? 0.0 : totals.gameSeconds / static_cast<double>(total.Total()))
        << " s an attempt)\n";
    out << "play hash: " << StateHashText(playHash) << "\n";
    // Levels in the order the attempts that first played them were dealt: the same with any number of threads.
    std::vector<std::string> levelOrder;
    for (const auto& [name, dealt] : totals.firstDealt) {
        levelOrder.push_back(name);
    }
    std::sort(levelOrder.begin(), levelOrder.end(), [&totals](const std::string& a, const std::string& b) {
        return totals.firstDealt.at(a) < totals.firstDealt.at(b);
    });
    std::size_t width = 7;
    for (const std::string& name : levelOrder) {
        width = std::max(width, name.size() + 2);
    }
    out << std::left << std::setw(static_cast<int>(width)) << "level" << std::right << std::setw(8) << "win"
        << std::setw(8) << "lose" << std::setw(9) << "timeout"
        << "\n";
    for (const std::string& name : levelOrder) {
        const Outcomes& o = totals.perLevel[name];
        out << std::left << std::setw(static_cast<int>(width)) << name << std::right << std::setw(8) << o.win
            << std::setw(8) << o.lose << std::setw(9) << o.timeout << "\n";
    }
    out << "memory: " << Megabytes(startMemory) << " resident at the start, " << Megabytes(endMemory)
        << " at the end, high-water " << Megabytes(highWater) << "\n";

    int status = 0;
    const std::uint64_t window = std::max<std::uint64_t>(options.window, 1);
    if (const std::optional<MemoryWindows> w = CompareMemoryWindows(totals.peaks, window)) {
        const double change =
            w->first == 0 ? 0 : (static_cast<double>(w->last) / static_cast<double>(w->first) - 1) * 100;
        out << "memory peak: first " << window << " attempts " << Megabytes(w->first) << ", last " << window
            << " attempts " << Megabytes(w->last) << " (" << std::showpos << std::setprecision(1) << change
            << std::noshowpos << "%): " << (w->flat ? "flat" : "grew by more than 5%") << "\n";
        status = w->flat ? 0 : 1;
    } else {
        out << "memory peak: not compared, fewer than " << 2 * window << " attempts\n";
    }
    out << "warnings and errors logged: " << totals.loggedCount << "\n";
    for (const std::string& line : totals.logged) {
        err << "powder soak: the game logged " << line << "\n";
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
        .add_option("--games", args->options.games,
                    "games the attempts are dealt to in turn, each with its own seed (1 to 64); the same seed and "
                    "number of games play the same attempts on any number of threads")
        ->check(WholeNumber(1, 64, "games"))
        ->capture_default_str();
    command.add_option("-j,--jobs", args->options.jobs, "games played at once, each on a thread of its own (1 to 64)")
        ->check(WholeNumber(1, 64, "jobs"))
        ->capture_default_str();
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
