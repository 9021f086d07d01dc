#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace powder {

/// Writes RGBA pixels (rows from the top) as a PNG file, through a temporary file renamed into place so that a
/// failed write leaves no half picture. Returns an empty string, or what went wrong.
std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

} // namespace powder
