#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace powder::fuzz {

namespace {

constexpr std::string_view prefix = "powder-fuzz-";

/// Takes away the scratch folders of processes that are no longer running.
void RemoveLeftOvers(const std::filesystem::path& base) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) {
            continue;
        }
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const long pid = std::strtol(digits.c_str(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

} // namespace

const std::filesystem::path& ScratchFolder() {
    // Never destroyed: the clean-up at exit reads it after every static object is gone.
    static const std::filesystem::path* folder = [] {
        // In memory where there is such a folder: every run writes and syncs files, which a disk makes slow.
        std::error_code error;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
        RemoveLeftOvers(base);
        auto* path = new std::filesystem::path(base / (std::string(prefix) + std::to_string(::getpid())));
        std::filesystem::remove_all(*path, error);
        std::filesystem::create_directories(*path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return path;
    }();
    return *folder;
}

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void SilenceLog() {
    Log::SetSink([](const Log::Entry&) {});
}

} // namespace powder::fuzz
