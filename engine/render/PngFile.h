#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace powder {

/// Writes RGBA pixels (rows from the top) as a PNG file, durably (`WriteFileDurably`): a failed write (a full
/// disk, a file-size limit) leaves no half picture under any name. Returns an empty string, or what went wrong
/// with the system's reason ("cannot write out/frame_000001.png: No space left on device").
std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace powder
