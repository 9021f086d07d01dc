/*
 * Gives a file new contents by writing a temporary beside it, syncing that, and only then giving
 * it the final name. The order matters: a name given before the sync could point at text that a
 * power loss kept from the disk. The temporary sits in the same folder because rename and link do
 * not work across file systems.
 */
#include "engine/assets/DurableFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace powder {
namespace {

// One write may take only part of the text or be interrupted by a signal, so the loop goes on with
// what is left.
bool WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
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

void Remove(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

std::string DurableWriteError::Reason() const {
    return std::error_code(error, std::generic_category()).message();
}

std::optional<DurableWriteError> WriteFileDurably(const std::filesystem::path& file, std::string_view text,
                                                  const DurableWriteOptions& options) {
    using Step = DurableWriteError::Step;
    std::error_code error;
    // symlink_status does not follow links, so a link that points nowhere counts as an existing
    // file too.
    if (!options.replace && std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        return DurableWriteError{Step::Exists, file, 0};
    }
    // mkstemp fills in the X's in place, so temporary then holds the real name for the later
    // steps.
    std::string temporary = file.string() + (options.uniqueTemporary ? ".tmp-XXXXXX" : ".tmp");
    const int descriptor = options.uniqueTemporary
                               ? ::mkstemp(temporary.data())
                               : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return DurableWriteError{Step::Create, temporary, errno};
    }
    // mkstemp makes the file for its owner alone; the file is as readable as one written plainly.
    bool written = WriteAll(descriptor, text) && ::fsync(descriptor) == 0 &&
                   (!options.uniqueTemporary || ::fchmod(descriptor, 0644) == 0);
    // Kept before close, which may set errno itself; the value means something only when written
    // is false.
    int code = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        code = errno;
    }
    if (!written) {
        Remove(temporary);
        return DurableWriteError{Step::Write, temporary, code};
    }
    if (options.replace) {
        if (::rename(temporary.c_str(), file.c_str()) != 0) {
            code = errno;
            Remove(temporary);
            return DurableWriteError{Step::Replace, temporary, code};
        }
    } else {
        // link refuses a name in use, where rename would replace it. The temporary name goes
        // either way, since on success the text lives on under the final name.
        const int linked = ::link(temporary.c_str(), file.c_str());
        code = errno;
        Remove(temporary);
        if (linked != 0) {
            return DurableWriteError{code == EEXIST ? Step::Exists : Step::Replace, file, code == EEXIST ? 0 : code};
        }
    }
    SyncFolder(file.parent_path());
    return std::nullopt;
}

} // namespace powder
