#pragma once

#include <filesystem>

namespace powder {

/// An advisory lock (flock) on an existing file or folder, held from its making to its end, so that of several
/// processes or threads that read, change and write what lies there, one at a time does. Every lock taken
/// through its own `FileLock` excludes the others, in this process too.
class FileLock {
public:
    /// Waits until the lock on `path` is free and takes it; `Held` says whether it was taken (not when `path`
    /// cannot be opened for reading).
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return descriptor >= 0; }
    /// The errno value when the lock could not be taken.
    int Error() const { return error; }

private:
    int descriptor = -1;
    int error = 0;
};

} // namespace powder
