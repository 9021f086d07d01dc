#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder::fuzz {

const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        // In memory where there is such a folder: every run writes and syncs files, which a disk makes slow.
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path path = base / ("powder-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        // Taken away at exit so that long runs do not leave one folder per process behind.
        std::atexit([] { std::filesystem::remove_all(ScratchFolder()); });
        return path;
    }();
    return folder;
}

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void SilenceLog() {
    Log::SetSink([](const Log::Entry&) {});
}

} // namespace powder::fuzz
