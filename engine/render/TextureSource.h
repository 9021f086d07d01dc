#pragma once

#include <optional>
#include <string>

namespace powder {

/// A texture the renderer holds, with its size in pixels.
struct TextureView {
    unsigned id = 0;
    int width = 1;
    int height = 1;
};

/// Where gathering a draw list finds its textures: a handle and a size for each. The GL layer makes them on first
/// use; a test can hand out handles of its own, so what is drawn is known without a GL context.
class TextureSource {
public:
    virtual ~TextureSource() = default;
    /// An image file under the assets folder (a plain white stand-in when it cannot be read).
    virtual TextureView File(const std::string& path) = 0;
    /// One line of text at a pixel size, white with its coverage as alpha; none without a rasteriser or for an
    /// empty line.
    virtual std::optional<TextureView> Label(const std::string& line, int pixelSize) = 0;
    /// Plain white: what a material without a texture is drawn with.
    virtual TextureView White() const = 0;
    /// A soft round dot: what particles without a texture are drawn with.
    virtual TextureView SoftDisc() const = 0;
};

} // namespace powder
