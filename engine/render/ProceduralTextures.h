#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace powder {

/// Pictures made by the program rather than read from files: a material or icon names one as "@name" where it
/// would name an image file. Generators are registered once per process by whoever owns the look (they must be
/// pure: the same picture every time), and the renderer asks for a picture the first time it is drawn.
class ProceduralTextures {
public:
    /// Rows from the bottom, four bytes a pixel (red, green, blue, alpha).
    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        /// Whether it tiles (repeats beyond its edges) or stops at them.
        bool repeat = true;
    };
    using Generator = std::function<Picture()>;

    /// Whether a texture path names a picture made by the program.
    static bool Names(const std::string& path) { return !path.empty() && path[0] == '@'; }
    /// Registers (or replaces) the generator of "@name".
    static void Register(const std::string& name, Generator generator);
    /// The picture of "@name"; none when no generator is registered under that name.
    static std::optional<Picture> Make(const std::string& path);
};

} // namespace powder
