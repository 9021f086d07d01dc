#pragma once

#include <cstdint>
#include <vector>

namespace powder {

/// A framebuffer of its own to draw into without a window, multisampled for smooth edges, read back as pixels.
/// Needs a current OpenGL context that outlives it.
class OffscreenTarget {
public:
    /// `samples` of 0 or 1 draws without multisampling.
    OffscreenTarget(int width, int height, int samples = 4);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    /// The framebuffer to draw into.
    unsigned Framebuffer() const { return drawFramebuffer; }

    /// The picture drawn so far: RGBA, 8 bits a component, rows from the top, alpha opaque.
    std::vector<std::uint8_t> ReadPixels() const;

private:
    int width;
    int height;
    unsigned drawFramebuffer = 0;
    unsigned resolveFramebuffer = 0;
    unsigned colorBuffer = 0;
    unsigned depthBuffer = 0;
    unsigned resolveColor = 0;
};

} // namespace powder
