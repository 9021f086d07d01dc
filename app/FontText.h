#pragma once

#include "engine/render/TextRasterizer.h"

#include <map>
#include <string>

namespace powder {

/// Labels set in DejaVu Sans through SDL2_ttf.
class FontText final : public TextRasterizer {
public:
    /// The font file; Debian's DejaVu Sans by default.
    explicit FontText(std::string fontFile = DefaultFont());
    ~FontText() override;
    FontText(const FontText&) = delete;
    FontText& operator=(const FontText&) = delete;

    /// False when the font library or the font file cannot be opened; `Error` says why.
    bool Ok() const { return ok; }
    const std::string& Error() const { return error; }

    TextBitmap Rasterize(std::string_view utf8, int pixelSize) override;

    static std::string DefaultFont();

private:
    std::string file;
    std::map<int, void*> fonts;
    bool ok = false;
    std::string error;
};

} // namespace powder
