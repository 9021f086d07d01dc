#pragma once

#include "engine/core/DataError.h"
#include "game/InputRecorder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace powder {

/// A level's solution as a readable path: the level it is for and the recording the steps make, one entry per
/// fixed step.
struct RecordingPath {
    /// The level's file as the path file names it: an absolute path, or one relative to the path file's folder or,
    /// failing that, to the assets folder.
    std::string level;
    std::unique_ptr<InputRecorder> recording;
};

/// Reads a path file (docs/levels.md): `level` and a list of `steps`, each a `wait` (seconds, pointer up), a
/// `draw` (a polyline of world X, Z points drawn at `speed` units per second, default 5: down at the first point,
/// moved along every segment with each corner kept, up at the last), a `hold` (down at a point for `time`
/// seconds) or a `tap` (down, and up on the next step). An error names the file, the place and what was expected.
Result<RecordingPath> ReadRecordingPath(const std::filesystem::path& file);

/// The level file a path file names (`RecordingPath::level`): absolute as it is; relative, beside the path file
/// when there is such a file, else inside the assets folder. None when neither is there, with the places
/// looked at in `lookedFor`.
std::optional<std::filesystem::path> ResolveLevel(const std::string& level, const std::filesystem::path& pathFile,
                                                  const std::filesystem::path& assets, std::string& lookedFor);

/// Where the recording of a path file goes: the same name without ".path" ("a_win.path.json" gives "a_win.json");
/// none for a name that does not end in ".path.json".
std::optional<std::filesystem::path> RecordingFileFor(const std::filesystem::path& pathFile);

/// `powder record-path FILE...`: turns each path file into its recording beside it, replacing an older one, after
/// checking that the level it names loads; the recording names the level it was made for. Prints one line per recording
/// written; errors go to `err`. Returns 0 when every file was turned, 2 when any was refused (the others are still
/// written).
int RunRecordPath(const std::vector<std::filesystem::path>& files, std::ostream& out, std::ostream& err);

} // namespace powder
