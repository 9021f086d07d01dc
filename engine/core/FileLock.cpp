#include "engine/core/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace powder {

FileLock::FileLock(const std::filesystem::path& path) {
    const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        error = errno;
        return;
    }
    int locked = 0;
    do {
        locked = ::flock(opened, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        error = errno;
        ::close(opened);
        return;
    }
    descriptor = opened;
}

FileLock::~FileLock() {
    if (descriptor >= 0) {
        // Closing gives the lock up.
        ::close(descriptor);
    }
}

} // namespace powder
