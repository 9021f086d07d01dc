#pragma once

#include "engine/render/TextRasterizer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace powder {

/// Labels set in a TrueType font (DejaVu Sans by default) through stb_truetype: the same glyphs in every build,
/// the window's, the headless renderer's and the browser's, with no font library of the platform.
class FontText final : public TextRasterizer {
public:
    /// The font file; `DefaultFont()` unless given.
    explicit FontText(std::string fontFile = DefaultFont());
    ~FontText() override;
    FontText(const FontText&) = delete;
    FontText& operator=(const FontText&) = delete;

    /// False when the font file cannot be read or is no font; `Error` says why.
    bool Ok() const { return font != nullptr; }
    const std::string& Error() const { return error; }

    /// One line of `utf8` at an em size of `pixelSize` pixels (clamped to 1-512), as tall as the font's ascent
    /// and descent; code points the font lacks show as its missing glyph.
    TextBitmap Rasterize(std::string_view utf8, int pixelSize) override;

    /// `POWDER_FONT` when set, else Debian's DejaVu Sans (package fonts-dejavu-core).
    static std::string DefaultFont();

private:
    struct Font;
    std::string file;
    std::vector<unsigned char> data;
    std::unique_ptr<Font> font;
    std::string error;
};

} // namespace powder
