#pragma once

#include <cstdint>
#include <string>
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

    /// The lines of a label's text, split at line breaks.
    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = text.find('\n', start);
            lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) {
                return lines;
            }
            start = end + 1;
        }
    }
    /// How far left of a label's position a line of `width` starts, for an alignment of Left, Center or Right.
    template <class Alignment>
    static float AlignmentShift(Alignment alignment, float width) {
        switch (alignment) {
        case Alignment::Left:
            return 0.0f;
        case Alignment::Right:
            return width;
        default:
            return width * 0.5f;
        }
    }
};

} // namespace powder
