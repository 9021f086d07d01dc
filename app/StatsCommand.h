#pragma once

#include <filesystem>
#include <ostream>

namespace powder {

struct StatsOptions {
    /// The same figures as one JSON object instead of a table.
    bool json = false;
};

/// `powder stats`: reads the analytics log and prints, per level, its attempts, wins, losses, restarts, abandoned
/// attempts, win rate (wins over attempts) and the median time of an attempt that ended. An attempt is the timed
/// event "Level Ended": an end pairs with the latest begin in the same session, and a begin that no end closes is
/// abandoned; its level is the one named by the progression start sent with it. Skipped lines are warned about
/// on `err`. Returns 0, or 1 when the log cannot be read.
int RunStats(const std::filesystem::path& log, const StatsOptions& options, std::ostream& out, std::ostream& err);

} // namespace powder
