#pragma once

#include "engine/render/TextureSource.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace powder {

class TextRasterizer;

/// Textures on the GPU: image files under the assets folder and pictures the program makes ("@name",
/// `ProceduralTextures`), both kept for the renderer's life, lines of text set by
/// the text rasteriser (freed when no frame has drawn them for a while), plain white and a soft round dot. Needs
/// a current context from construction to destruction.
class GlTextures final : public TextureSource {
public:
    GlTextures();
    ~GlTextures() override;
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    void SetAssetsRoot(const std::filesystem::path& root) { assetsRoot = root; }
    /// Null leaves labels out. Not owned.
    void SetTextRasterizer(TextRasterizer* rasterizer) { text = rasterizer; }
    bool HasTextRasterizer() const { return text != nullptr; }

    /// A file that cannot be read is drawn plain white from then on, and said once in the log.
    TextureView File(const std::string& path) override;
    std::optional<TextureView> Label(const std::string& line, int pixelSize) override;
    /// Makes `name` stand for a picture drawn by the program (RGBA, rows from the top), as though it were an
    /// image file of that name; a second call replaces the first.
    void Put(const std::string& name, int width, int height, const std::vector<std::uint8_t>& rgba);
    bool Has(const std::string& name) const { return files.contains(name); }
    TextureView White() const override { return {white, 1, 1}; }
    TextureView SoftDisc() const override { return {softDisc, softDiscSize, softDiscSize}; }

    /// Starts a frame: what `Evict` keeps is counted in frames.
    void NextFrame() { ++frame; }
    /// Frees the labels no frame has drawn in the last `keep` frames.
    void Evict(std::uint64_t keep);

private:
    struct Texture {
        unsigned id = 0;
        int width = 1;
        int height = 1;
        std::uint64_t lastUsed = 0;
    };
    struct TextKey {
        std::string text;
        int size;
        bool operator<(const TextKey& o) const { return std::tie(size, text) < std::tie(o.size, o.text); }
    };
    static constexpr int softDiscSize = 32;

    std::filesystem::path assetsRoot;
    TextRasterizer* text = nullptr;
    unsigned white = 0;
    unsigned softDisc = 0;
    std::unordered_map<std::string, Texture> files;
    std::map<TextKey, Texture> labels;
    std::uint64_t frame = 0;
};

} // namespace powder
