#include "engine/render/PngFile.h"

#include "engine/core/DurableFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string_view>

namespace powder {

std::string WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return "no picture to write to " + file.string();
    }
    // Encoded in memory first, so that the file is written by the one writer whose every write, sync and close is
    // checked: stb's own file writer reports only that the file opened.
    std::string encoded;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &encoded, width, height, 4, rgba.data(), width * 4) == 0) {
        return "cannot encode the picture for " + file.string();
    }
    if (const auto failure = WriteFileDurably(file, encoded)) {
        return "cannot write " + file.string() + ": " + failure->Reason();
    }
    return {};
}

} // namespace powder
