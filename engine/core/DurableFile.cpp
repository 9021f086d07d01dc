#include "engine/core/DurableFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace powder {
namespace {

constexpr std::string_view temporaryMark = ".tmp-";
/// mkstemp's six characters.
constexpr std::size_t uniquePart = 6;

bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            // No progress and no reason: report it as the disk being full rather than spin.
            errno = ENOSPC;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

/// Best effort: makes a rename or link inside folder survive a power loss.
void SyncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

void Remove(const std::string& path) {
    ::unlink(path.c_str());
}

/// Whether `name` is one of `base`'s temporaries: `<base>.tmp-` and six more characters.
bool IsTemporaryOf(std::string_view name, std::string_view base) {
    return name.size() == base.size() + temporaryMark.size() + uniquePart && name.starts_with(base) &&
           name.substr(base.size(), temporaryMark.size()) == temporaryMark;
}

/// A temporary being written: one descriptor to write through, and one that holds the lock telling cleaners it is
/// in use until the temporary has its final name (so the writer's own close is checked before that).
struct Temporary {
    int writer = -1;
    int holder = -1;
    std::string name;
};

/// Makes a fresh temporary beside `file` and takes its lock; false with errno set when none can be made.
bool CreateTemporary(const std::filesystem::path& file, Temporary& made) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        made.name = file.string() + std::string(temporaryMark) + std::string(uniquePart, 'X');
        made.writer = ::mkostemp(made.name.data(), O_CLOEXEC);
        if (made.writer < 0) {
            return false;
        }
        made.holder = ::open(made.name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // A cleaner could take the file between its making and the lock: then it is gone, and another is made.
        if (made.holder >= 0 && ::flock(made.holder, LOCK_EX | LOCK_NB) == 0 && ::fstat(made.holder, &info) == 0 &&
            info.st_nlink > 0) {
            return true;
        }
        const int code = errno;
        ::close(made.writer);
        if (made.holder >= 0) {
            ::close(made.holder);
        }
        if (code == EMFILE || code == ENFILE) {
            errno = code;
            return false;
        }
    }
    errno = EBUSY;
    return false;
}

} // namespace

std::string DurableWriteError::Reason() const {
    return std::error_code(error, std::generic_category()).message();
}

void RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    const std::string base = file.filename().string();
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!IsTemporaryOf(entry->d_name, base)) {
            continue;
        }
        const std::string path = (folder / entry->d_name).string();
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat info {};
        // Only a regular file nobody holds: a writer at work keeps its lock until it is done.
        if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            Remove(path);
        }
        ::close(descriptor);
    }
    ::closedir(listing);
}

std::optional<DurableWriteError> WriteFileDurably(const std::filesystem::path& file, std::string_view text,
                                                  const DurableWriteOptions& options) {
    using Step = DurableWriteError::Step;
    std::error_code error;
    if (!options.replace && std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return DurableWriteError{Step::Exists, file, 0};
    }
    RemoveStaleTemporaries(file);
    Temporary temporary;
    if (!CreateTemporary(file, temporary)) {
        const int code = errno;
        return DurableWriteError{Step::Create, file.string() + std::string(temporaryMark) + "XXXXXX", code};
    }
    // Given up with its lock, so no cleaner mistakes it for another writer's.
    const auto fail = [&](Step step, const std::filesystem::path& named, int code) {
        Remove(temporary.name);
        ::close(temporary.holder);
        return DurableWriteError{step, named, code};
    };
    // mkstemp makes the file for its owner alone; the file is as readable as one written plainly.
    const bool written =
        WriteAll(temporary.writer, text) && ::fsync(temporary.writer) == 0 && ::fchmod(temporary.writer, 0644) == 0;
    int code = errno;
    if (::close(temporary.writer) != 0 && written) {
        return fail(Step::Write, temporary.name, errno);
    }
    if (!written) {
        return fail(Step::Write, temporary.name, code);
    }
    if (options.replace) {
        if (::rename(temporary.name.c_str(), file.c_str()) != 0) {
            return fail(Step::Replace, temporary.name, errno);
        }
    } else {
        const int linked = ::link(temporary.name.c_str(), file.c_str());
        code = errno;
        if (linked != 0) {
            return code == EEXIST ? fail(Step::Exists, file, 0) : fail(Step::Replace, file, code);
        }
        Remove(temporary.name);
    }
    ::close(temporary.holder);
    SyncFolder(file.parent_path());
    return std::nullopt;
}

} // namespace powder
