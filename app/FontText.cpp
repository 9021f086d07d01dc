/*
 * Turns a line of text into a bitmap of coverage values through SDL_ttf. The constructor starts
 * the library and checks that the font file exists; fonts are opened on first use, one per pixel
 * size, and kept until destruction. Failures in Rasterize yield an empty bitmap.
 */
#include "app/FontText.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace powder {

std::string FontText::DefaultFont() {
    if (const char* own = std::getenv("POWDER_FONT"); own != nullptr && *own != '\0') {
        return own;
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

FontText::FontText(std::string fontFile) : file(std::move(fontFile)) {
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
        return;
    }
    if (!std::filesystem::exists(file)) {
        error = "font file " + file + " not found (Debian package fonts-dejavu-core)";
        // Balances TTF_Init here, because ok stays false and the destructor will then skip it.
        TTF_Quit();
        return;
    }
    ok = true;
}

FontText::~FontText() {
    // Fonts have to be closed before the library shuts down.
    for (auto& [size, font] : fonts) {
        TTF_CloseFont(static_cast<TTF_Font*>(font));
    }
    if (ok) {
        TTF_Quit();
    }
}

TextBitmap FontText::Rasterize(std::string_view utf8, int pixelSize) {
    TextBitmap bitmap;
    if (!ok || utf8.empty()) {
        return bitmap;
    }
    // Clamped before the lookup, so 900 shares the entry for 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    void*& slot = fonts[pixelSize];
    if (slot == nullptr) {
        slot = TTF_OpenFont(file.c_str(), pixelSize);
        if (slot == nullptr) {
            return bitmap;
        }
    }
    // A string_view need not end in a null, which SDL_ttf requires.
    const std::string text(utf8);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(slot), text.c_str(), white);
    if (rendered == nullptr) {
        return bitmap;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
        return bitmap;
    }
    SDL_LockSurface(surface);
    bitmap.width = surface->w;
    bitmap.height = surface->h;
    bitmap.coverage.resize(static_cast<std::size_t>(surface->w) * surface->h);
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            // Rows are pitch bytes apart, possibly more than width times 4; byte 3 of an RGBA32
            // pixel is alpha.
            bitmap.coverage[static_cast<std::size_t>(y) * surface->w + x] = pixels[y * surface->pitch + x * 4 + 3];
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return bitmap;
}

} // namespace powder
