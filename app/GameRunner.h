#pragma once

#include "game/GameSession.h"
#include "game/StepHashProbe.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace powder {

class Engine;

/// What `powder run` plays: the game scene, on the bundled level queue or on given level files, with a
/// recording replayed as the player's input.
struct GameRun {
    /// The scene, the level files (played in this order as a cycling queue; none for the bundled queue) and the
    /// settings store (none for a throwaway one, so replays never touch saved progress).
    GameSessionDef session;
    /// A recording to replay in every attempt; none leaves the pointer idle.
    std::optional<std::filesystem::path> replay;
    /// Attempts to play; the run also ends at an attempt that reaches the time limit.
    int attempts = 1;
    /// Seconds of game time an attempt may last before it counts as unfinished.
    float timeLimit = 60;
    /// Print the state hash every this many fixed steps as well; 0 for never.
    std::uint64_t hashEvery = 0;
    bool json = false;
    /// Keep each attempt's timeline (`AttemptTimeline`) and print it after the table.
    bool explain = false;
    /// Where to write what each attempt played: `<stem>-<level>-<attempt><extension>`, never over a file.
    std::optional<std::filesystem::path> record;
    /// For whoever looks into a run (tests, profiling): called with the engine once the game scene is loaded,
    /// before the first frame, and after every frame.
    std::function<void(Engine&)> onLoaded;
    std::function<void(Engine&)> onFrame;
};

/// How one attempt ended.
struct AttemptResult {
    int attempt = 0;
    std::string level;
    /// "Win", "Lose" or "unfinished".
    std::string outcome;
    double gameTime = 0;
    std::uint64_t frame = 0;
    std::uint64_t grainsLaid = 0;
    std::uint64_t grainsBurned = 0;
    std::uint64_t hash = 0;
    /// How many of the run's step hashes had been taken when the attempt ended.
    std::size_t hashesTaken = 0;
    /// What happened in it, in order (`AttemptTimeline::Line`), when the run was asked to explain.
    std::vector<std::string> timeline;
};

/// Where the recording of attempt `attempt` (from 1) at `level` goes for `--record base`:
/// `<stem>-<level>-<attempt><extension>` beside `base` (".json" when it has none), the level's name kept to
/// letters, digits, '-' and '_'.
std::filesystem::path AttemptRecordingPath(const std::filesystem::path& base, const std::string& level, int attempt);

/// What a run played: each attempt's result and the hashes taken every `GameRun::hashEvery` fixed steps.
struct GamePlay {
    /// As `RunGame`'s exit status.
    int status = 0;
    std::vector<AttemptResult> results;
    std::vector<StepHash> hashes;
};

/// Plays the run headless and returns what it played; errors (data that does not load, a recording not
/// written) go to `err`, prefixed with `command`.
GamePlay PlayGame(const GameRun& run, std::ostream& err, const std::string& command = "powder run");

/// The line `powder run --hash-every` prints for one hash: "hash at fixed step 250: 0123456789abcdef".
std::string StepHashLine(const StepHash& hash);

/// Plays the run headless and prints one line per attempt (or JSON with `json`). Exit status: 0 when the last
/// attempt was won, 1 when it was lost or unfinished, 2 when the data could not be loaded or a recording not
/// written (the error goes to `err`).
int RunGame(const GameRun& run, std::ostream& out, std::ostream& err);

} // namespace powder
