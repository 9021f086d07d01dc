#include "engine/render/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <system_error>

namespace powder {

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return "no picture to write to " + file.string();
    }
    std::filesystem::path temporary = file;
    temporary += ".partial";
    if (stbi_write_png(temporary.string().c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return "cannot write " + file.string();
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return {};
}

} // namespace powder
