#include "engine/render/GlTextures.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/GlApi.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/TextRasterizer.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace powder {

namespace {

GLuint MakeTexture(int w, int h, const unsigned char* rgba, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return id;
}

GLuint MakeWhite() {
    const unsigned char whitePixel[4] = {255, 255, 255, 255};
    return MakeTexture(1, 1, whitePixel, true);
}

} // namespace

GlTextures::GlTextures() {
    white = MakeWhite();
    // Particles without a texture of their own show as soft round dots.
    constexpr int disc = softDiscSize;
    std::vector<unsigned char> pixels(disc * disc * 4);
    for (int y = 0; y < disc; ++y) {
        for (int x = 0; x < disc; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / disc * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / disc * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = Mathf::Clamp01((1.0f - r) * 2.0f);
            unsigned char* p = &pixels[(y * disc + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(a * 255.0f));
        }
    }
    softDisc = MakeTexture(disc, disc, pixels.data(), false);
}

GlTextures::~GlTextures() {
    for (auto& [key, texture] : files) {
        glDeleteTextures(1, &texture.id);
    }
    for (auto& [key, texture] : labels) {
        glDeleteTextures(1, &texture.id);
    }
    const GLuint own[] = {white, softDisc};
    glDeleteTextures(2, own);
}

TextureView GlTextures::File(const std::string& path) {
    auto it = files.find(path);
    if (it == files.end()) {
        Texture texture;
        if (ProceduralTextures::Names(path)) {
            if (const std::optional<ProceduralTextures::Picture> picture = ProceduralTextures::Make(path)) {
                texture.id = MakeTexture(picture->width, picture->height, picture->rgba.data(), picture->repeat);
                texture.width = picture->width;
                texture.height = picture->height;
            } else {
                Log::Warning("[SceneRenderer] no picture is made under the name " + path);
                texture.id = MakeWhite();
            }
            it = files.emplace(path, texture).first;
            it->second.lastUsed = frame;
            return {it->second.id, it->second.width, it->second.height};
        }
        const std::filesystem::path file = assetsRoot / path;
        int w = 0;
        int h = 0;
        int channels = 0;
        unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
        if (pixels == nullptr) {
            Log::Warning("[SceneRenderer] cannot read texture " + file.string() + ": " + stbi_failure_reason());
            texture.id = MakeWhite();
        } else {
            // Image rows run from the top; texture rows from the bottom.
            std::vector<unsigned char> flipped(static_cast<std::size_t>(w) * h * 4);
            for (int row = 0; row < h; ++row) {
                std::memcpy(&flipped[static_cast<std::size_t>(row) * w * 4],
                            pixels + static_cast<std::size_t>(h - 1 - row) * w * 4, static_cast<std::size_t>(w) * 4);
            }
            stbi_image_free(pixels);
            texture.id = MakeTexture(w, h, flipped.data(), true);
            texture.width = w;
            texture.height = h;
        }
        it = files.emplace(path, texture).first;
    }
    it->second.lastUsed = frame;
    return {it->second.id, it->second.width, it->second.height};
}

void GlTextures::Put(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return;
    }
    std::vector<unsigned char> flipped(rgba.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<std::size_t>(y) * row], &rgba[static_cast<std::size_t>(height - 1 - y) * row],
                    row);
    }
    Texture texture;
    texture.id = MakeTexture(width, height, flipped.data(), false);
    texture.width = width;
    texture.height = height;
    texture.lastUsed = frame;
    if (auto it = files.find(name); it != files.end()) {
        glDeleteTextures(1, &it->second.id);
        it->second = texture;
    } else {
        files.emplace(name, texture);
    }
}

std::optional<TextureView> GlTextures::Label(const std::string& line, int pixelSize) {
    if (text == nullptr || line.empty()) {
        return std::nullopt;
    }
    auto it = labels.find(TextKey{line, pixelSize});
    if (it == labels.end()) {
        const TextBitmap bitmap = text->Rasterize(line, pixelSize);
        Texture texture;
        if (bitmap.width > 0 && bitmap.height > 0 &&
            bitmap.coverage.size() == static_cast<std::size_t>(bitmap.width) * bitmap.height) {
            std::vector<unsigned char> rgba(bitmap.coverage.size() * 4, 255);
            // Bitmap rows run from the top, texture rows from the bottom.
            for (int y = 0; y < bitmap.height; ++y) {
                for (int x = 0; x < bitmap.width; ++x) {
                    rgba[(static_cast<std::size_t>(bitmap.height - 1 - y) * bitmap.width + x) * 4 + 3] =
                        bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x];
                }
            }
            texture.id = MakeTexture(bitmap.width, bitmap.height, rgba.data(), false);
            texture.width = bitmap.width;
            texture.height = bitmap.height;
        }
        it = labels.emplace(TextKey{line, pixelSize}, texture).first;
    }
    it->second.lastUsed = frame;
    if (it->second.id == 0) {
        return std::nullopt;
    }
    return TextureView{it->second.id, it->second.width, it->second.height};
}

void GlTextures::Evict(std::uint64_t keep) {
    for (auto it = labels.begin(); it != labels.end();) {
        if (frame - it->second.lastUsed > keep) {
            glDeleteTextures(1, &it->second.id);
            it = labels.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace powder
