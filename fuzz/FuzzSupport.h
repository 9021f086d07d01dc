#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace powder::fuzz {

/// A folder of this process's own (in /dev/shm or the system's temporary folder), made empty on the first call and
/// taken away at exit; the folders that processes which are gone left behind (a fuzzer killed, or one of a fork
/// run's children ended by a finding) are taken away then too.
const std::filesystem::path& ScratchFolder();

/// Replaces the file at path with exactly these bytes.
void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

/// Drops every log line: a fuzzer that prints each rejected input spends its time writing.
void SilenceLog();

/// Frames of the cost budget: what loads is played for this long, so that data whose play costs without bound
/// (a frame that never ends, memory that grows) is a finding under libFuzzer's -timeout and -rss_limit_mb.
constexpr int budgetFrames = 30;
/// Then a few long frames, so that the fixed steps and timed behaviour move on by whole seconds.
constexpr int budgetLongFrames = 3;

} // namespace powder::fuzz
