#include "game/ThrowawayFile.h"

#include <atomic>
#include <unistd.h>

namespace powder {

ThrowawayFile::ThrowawayFile(bool unused) {
    if (!unused) {
        static std::atomic<int> count = 0;
        path = std::filesystem::temp_directory_path() /
               ("powder-run-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".json");
    }
}

ThrowawayFile::~ThrowawayFile() {
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

} // namespace powder
