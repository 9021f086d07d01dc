/*
 * Looks for the data folder, taking the environment's word first and the running program's own
 * location otherwise.
 */
#include "engine/assets/AssetsLocation.h"

#include <cstdlib>
#include <system_error>

#ifndef POWDER_DATA_FROM_BIN
#define POWDER_DATA_FROM_BIN "../share/powder"
#endif

namespace powder {

std::optional<std::filesystem::path> AssetsNextToProgram(const std::filesystem::path& program) {
    std::error_code error;
    const std::filesystem::path candidate = program.parent_path() / POWDER_DATA_FROM_BIN;
    // The error_code form keeps a missing or unreadable folder from throwing; it ends as an empty
    // result.
    if (!std::filesystem::is_directory(candidate, error)) {
        return std::nullopt;
    }
    // Resolves the ".." and any links: /opt/bin/powder gives the candidate
    // /opt/bin/../share/powder and, with no links on the way, the result /opt/share/powder.
    const std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
    if (error) {
        return std::nullopt;
    }
    return resolved;
}

std::optional<std::filesystem::path> FindAssetsRoot() {
    const char* fromEnvironment = std::getenv("POWDER_ASSETS");
    if (fromEnvironment != nullptr && *fromEnvironment != 0) {
        return std::filesystem::path(fromEnvironment);
    }
    // The link the kernel keeps to the running program: the install's own place, whatever the working folder.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return std::nullopt;
    }
    return AssetsNextToProgram(program);
}

} // namespace powder
