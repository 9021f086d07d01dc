#pragma once

#include <filesystem>
#include <optional>

namespace powder {

/// Where the program's data lives: `POWDER_ASSETS` when set and not empty; otherwise the data folder next to
/// the running program's own install (`<prefix>/bin/powder` reads `<prefix>/share/powder`). The build tree
/// holds the same layout, with its data folder a link to the source tree's assets, so built programs and
/// tests find them the same way. Empty when neither exists.
std::optional<std::filesystem::path> FindAssetsRoot();

/// The data folder that belongs to a program at `program`, when it exists.
std::optional<std::filesystem::path> AssetsNextToProgram(const std::filesystem::path& program);

} // namespace powder
