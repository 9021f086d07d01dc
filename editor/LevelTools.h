#pragma once

#include <filesystem>
#include <string>

namespace powder {

/// What the editor asks of the program's level tools (`powder record-path`, `powder check`), which live with the
/// commands: the editor hands them a level and its recordings folder and shows what they say.
class LevelTools {
public:
    struct Checked {
        bool passed = false;
        /// What `powder check` prints for the level: its row and its failures.
        std::string report;
    };

    virtual ~LevelTools() = default;
    /// Turns a path file (`<name>.path.json`) into the recording beside it; empty, or why not.
    virtual std::string RecordPath(const std::filesystem::path& pathFile) = 0;
    /// Rewrites the level's hash file from its winning recording, as `check --update-hashes`; empty, or why not.
    virtual std::string WriteHashes(const std::filesystem::path& level, const std::filesystem::path& recordings) = 0;
    /// Checks the level as `powder check LEVEL --recordings FOLDER` does.
    virtual Checked Check(const std::filesystem::path& level, const std::filesystem::path& recordings) = 0;
};

} // namespace powder
