#pragma once

#include "editor/LevelTools.h"

namespace powder {

/// The editor's level tools as the program's commands are: `record-path` for a path file, `check
/// --update-hashes` for the hash file, `check` for the verdict.
class EditorTools final : public LevelTools {
public:
    std::string RecordPath(const std::filesystem::path& pathFile) override;
    std::string WriteHashes(const std::filesystem::path& level, const std::filesystem::path& recordings) override;
    Checked Check(const std::filesystem::path& level, const std::filesystem::path& recordings) override;
};

} // namespace powder
