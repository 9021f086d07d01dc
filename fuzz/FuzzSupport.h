#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace powder::fuzz {

/// A folder of this process's own (in /dev/shm or the system's temporary folder), made empty on the first call.
const std::filesystem::path& ScratchFolder();

/// Replaces the file at path with exactly these bytes.
void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

/// Drops every log line: a fuzzer that prints each rejected input spends its time writing.
void SilenceLog();

} // namespace powder::fuzz
