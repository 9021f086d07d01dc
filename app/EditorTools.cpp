#include "app/EditorTools.h"

#include "app/LevelCheck.h"
#include "app/RecordPath.h"

#include <sstream>

namespace powder {

std::string EditorTools::RecordPath(const std::filesystem::path& pathFile) {
    const std::optional<std::filesystem::path> target = RecordingFileFor(pathFile);
    if (!target) {
        return pathFile.string() + ": expected a path file whose name ends in \".path.json\"";
    }
    Result<RecordingPath> path = ReadRecordingPath(pathFile);
    if (!path) {
        return path.Error().Message();
    }
    if (const std::optional<DataError> problem = path.Value().recording->Write(*target, true)) {
        return "cannot write the recording: " + problem->Message();
    }
    return {};
}

std::string EditorTools::WriteHashes(const std::filesystem::path& level, const std::filesystem::path& recordings) {
    CheckOptions options;
    options.levels = {level};
    options.recordings = recordings;
    options.updateHashes = true;
    std::ostringstream out;
    std::ostringstream err;
    RunCheck(options, out, err);
    // The check's own lines for the hash file: "<level>: hashes: <why>".
    std::istringstream lines(out.str());
    std::string line;
    std::string problems;
    while (std::getline(lines, line)) {
        if (const std::size_t at = line.find(": hashes: "); at != std::string::npos) {
            problems += (problems.empty() ? "" : "; ") + line.substr(at + 2);
        }
    }
    return problems;
}

LevelTools::Checked EditorTools::Check(const std::filesystem::path& level, const std::filesystem::path& recordings) {
    CheckOptions options;
    options.levels = {level};
    options.recordings = recordings;
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCheck(options, out, err);
    return {status == 0, out.str() + err.str()};
}

} // namespace powder
