#pragma once

#include "app/GameRunner.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace powder {

class LevelController;

/// What `powder check` checks.
struct CheckOptions {
    /// Level files; empty for every level of the bundled queue (`settings/level_queue.json`).
    std::vector<std::filesystem::path> levels;
    /// The folder of the recordings and hash files; none for the assets folder's `recordings/`.
    std::optional<std::filesystem::path> recordings;
    /// Check the data alone: no replays (for a level whose recordings are still to be made).
    bool dataOnly = false;
    /// Rewrite each level's hash file from its winning recording (only when it still wins).
    bool updateHashes = false;
    /// The hash interval of files written by `updateHashes`; a file being compared keeps its own.
    std::uint64_t hashEvery = 10;
    /// Levels checked at once, each on a thread of its own with its own engines; the table is the same.
    unsigned jobs = 1;
};

/// The rules of level data that the live level `level` breaks, one sentence each, naming the object (by its path
/// below the level's root) and what was expected; empty when it keeps them all. Every component of the level
/// checks its own fields and references (`Component::CheckData`), against the ground of the field the level was
/// wired to; the level's controller checks the whole (exactly one `Detonator`, at least one `Rocket`, everything
/// on the field).
std::vector<std::string> LevelDataProblems(LevelController& level);

/// The golden hash file of a replay: comment lines starting with '#', then "every N", then the lines
/// `powder run --hash-every N` prints for the replay, then "outcome Win: <hash>" (the state at its end).
std::vector<std::string> HashFileLines(const GamePlay& play, std::uint64_t every);

/// `powder check`: checks each level and prints one table row per level (data, winning recording, losing
/// recording, hashes, seconds taken), then one line per failure ("<level>: <what>: <why>"). Returns 0 when every
/// level passed, 1 otherwise.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

} // namespace powder
