#pragma once

#include <filesystem>
#include <string>

namespace powder {

/// A file name of its own in the temporary folder, removed with this; none when `unused`. The headless commands
/// play on such a settings store, so that no replay touches the player's saved progress.
struct ThrowawayFile {
    explicit ThrowawayFile(bool unused = false);
    ~ThrowawayFile();
    ThrowawayFile(const ThrowawayFile&) = delete;
    ThrowawayFile& operator=(const ThrowawayFile&) = delete;

    std::filesystem::path path;
};

} // namespace powder
