#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace powder {

/// Coverage of a line of text: one byte per pixel (0 empty, 255 covered), rows from the top.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

/// Turns text into pixels for the renderer. The application provides one (from its font library), so the engine
/// stays free of it; without one, labels are not drawn.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    /// `utf8` set at a font size of `pixelSize` pixels; an empty bitmap when there is nothing to show.
    virtual TextBitmap Rasterize(std::string_view utf8, int pixelSize) = 0;
};

} // namespace powder
