#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

namespace powder {

/// What `powder soak` plays.
struct SoakOptions {
    /// Attempts to play, one level after another round the bundled queue.
    std::uint64_t attempts = 1000;
    /// Level files played instead, in this order, cycling; empty for the bundled queue.
    std::vector<std::filesystem::path> levels;
    /// Seeds the random drags and taps: the same seed plays the same attempts.
    std::uint64_t seed = 1;
    /// Stop once this many seconds of real time have passed (the attempt under way is not counted); 0 for no
    /// bound.
    double seconds = 0;
    /// Attempts in each of the windows whose memory peaks are compared.
    std::uint64_t window = 1000;
    /// Print a line of figures after every this many attempts; 0 for none.
    std::uint64_t progressEvery = 1000;
    /// Games the attempts are dealt to in turn (attempt i to game i mod `games`), each with a seed of its own
    /// made from `seed`; a single game takes `seed` itself.
    unsigned games = 8;
    /// Games played at once, each whole on one thread: the attempts, the table and the play hash do not depend on
    /// it.
    unsigned jobs = 1;
};

/// The memory peaks of the first and the last `window` attempts, and whether the last stayed within 5% of the
/// first; none with fewer than two windows of attempts.
struct MemoryWindows {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    bool flat = false;
};
std::optional<MemoryWindows> CompareMemoryWindows(const std::vector<std::uint64_t>& peaks, std::uint64_t window);

/// `powder soak`: plays random drags and taps over every bundled level in `games` games, attempt after attempt
/// (each ends in a win, a loss or, when it runs too long, a timeout, and the next attempt of that game plays the
/// next level), on `jobs` threads, then
/// prints the attempts, their outcomes (also per level), a hash of every attempt's end state (equal for two soaks
/// exactly when they played the same), the resident memory at the start and the end, its
/// high-water mark, and the peak of the first and the last `window` attempts. With at least two windows played,
/// memory counts as flat when the last window's peak is within 5% of the first's. Returns 0 when it is flat or
/// fewer than two windows were played, 1 when memory grew, 2 when the game could not be loaded.
int RunSoak(const SoakOptions& options, std::ostream& out, std::ostream& err);

} // namespace powder
