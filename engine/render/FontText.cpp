#include "engine/render/FontText.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace powder {

struct FontText::Font {
    stbtt_fontinfo info;
};

namespace {

/// The code points of `utf8`; a malformed sequence reads as U+FFFD, so a bad byte shows rather than hiding text.
std::vector<int> CodePoints(std::string_view utf8) {
    std::vector<int> points;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        int point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool good = length != 0 && i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!good) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

} // namespace

std::string FontText::DefaultFont() {
    if (const char* own = std::getenv("POWDER_FONT"); own != nullptr && *own != '\0') {
        return own;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontText::FontText(std::string fontFile) : file(std::move(fontFile)) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "font file " + file + " not found (Debian package fonts-dejavu-core)";
        return;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto made = std::make_unique<Font>();
    const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&made->info, data.data(), offset) == 0) {
        error = "font file " + file + " is not a TrueType font";
        return;
    }
    font = std::move(made);
}

FontText::~FontText() = default;

TextBitmap FontText::Rasterize(std::string_view utf8, int pixelSize) {
    TextBitmap bitmap;
    if (!font || utf8.empty()) {
        return bitmap;
    }
    const stbtt_fontinfo& info = font->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(std::clamp(pixelSize, 1, 512)));
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    const int baseline = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    const int height = baseline + static_cast<int>(std::ceil(static_cast<float>(-descent) * scale));

    // Pen positions first, so that the bitmap is as wide as the line's advances and any overhang of its ends.
    const std::vector<int> points = CodePoints(utf8);
    std::vector<int> glyphs(points.size());
    std::vector<float> pens(points.size());
    float pen = 0;
    float right = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        glyphs[i] = stbtt_FindGlyphIndex(&info, points[i]);
        if (i > 0) {
            pen += static_cast<float>(stbtt_GetGlyphKernAdvance(&info, glyphs[i - 1], glyphs[i])) * scale;
        }
        pens[i] = pen;
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyphs[i], &advance, &bearing);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyphs[i], scale, scale, pen - std::floor(pen), 0, &x0, &y0, &x1, &y1);
        right = std::max(right, std::floor(pen) + static_cast<float>(x1));
        pen += static_cast<float>(advance) * scale;
    }
    bitmap.width = static_cast<int>(std::ceil(std::max(pen, right)));
    bitmap.height = height;
    if (bitmap.width <= 0 || bitmap.height <= 0) {
        return TextBitmap{};
    }
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height), 0);

    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float shift = pens[i] - std::floor(pens[i]);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyphs[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        const int w = x1 - x0;
        const int h = y1 - y0;
        if (w <= 0 || h <= 0) {
            continue;
        }
        glyph.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, glyph.data(), w, h, w, scale, scale, shift, 0, glyphs[i]);
        const int left = static_cast<int>(std::floor(pens[i])) + x0;
        const int top = baseline + y0;
        // Glyphs that touch (an italic overhang, a tight pair) keep the stronger coverage of the two.
        for (int y = 0; y < h; ++y) {
            const int row = top + y;
            if (row < 0 || row >= bitmap.height) {
                continue;
            }
            for (int x = 0; x < w; ++x) {
                const int column = left + x;
                if (column < 0 || column >= bitmap.width) {
                    continue;
                }
                std::uint8_t& out = bitmap.coverage[static_cast<std::size_t>(row) * bitmap.width + column];
                out = std::max(out, glyph[static_cast<std::size_t>(y) * w + x]);
            }
        }
    }
    return bitmap;
}

} // namespace powder
