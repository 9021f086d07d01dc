#pragma once

#include <cstdint>
#include <sys/resource.h>

namespace powder::testing {

/// Limits the size of every file this process writes to `bytes` while alive, as `ulimit -f` does, with SIGXFSZ
/// ignored so that a write past it fails with EFBIG ("File too large") instead of killing the test: the way to
/// make writes fail without a full disk. Both are restored after.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

} // namespace powder::testing
