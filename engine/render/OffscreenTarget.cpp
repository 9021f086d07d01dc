#include "engine/render/OffscreenTarget.h"

#include "engine/render/GlApi.h"

#include <algorithm>
#include <cstring>

namespace powder {

OffscreenTarget::OffscreenTarget(int width, int height, int samples)
    : width(std::max(width, 1)), height(std::max(height, 1)) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The driver's limit caps the request, as asking for more is an OpenGL error. One sample is
    // treated as none, which spares the resolve step.
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    if (samples == 1) {
        samples = 0;
    }
    glGenFramebuffers(1, &drawFramebuffer);
    glGenRenderbuffers(1, &colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    // With 0 samples this allocates ordinary storage. Colour and depth must use the same sample
    // count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, this->width, this->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, this->width, this->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (samples > 0) {
        // Multisampled pixels cannot be read directly: they are resolved into a plain buffer first.
        glGenFramebuffers(1, &resolveFramebuffer);
        glGenRenderbuffers(1, &resolveColor);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, this->width, this->height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

OffscreenTarget::~OffscreenTarget() {
    const GLuint framebuffers[] = {drawFramebuffer, resolveFramebuffer};
    // OpenGL ignores the name 0, so resolve objects that were never created need no test.
    glDeleteFramebuffers(2, framebuffers);
    const GLuint renderbuffers[] = {colorBuffer, depthBuffer, resolveColor};
    glDeleteRenderbuffers(3, renderbuffers);
}

std::vector<std::uint8_t> OffscreenTarget::ReadPixels() const {
    GLuint source = drawFramebuffer;
    if (resolveFramebuffer != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
        // Source and target rectangles match because a multisample resolve cannot scale.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFramebuffer;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Rows are packed without padding, as the buffer size assumes. An alignment of 8 would stretch
    // a 3 pixel row from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<std::uint8_t> pixels(bottomUp.size());
    // OpenGL returns the bottom row first, so the rows are reversed: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
    // Alpha is every fourth byte, from index 3. Whatever drawing left there is overwritten so that
    // the picture is opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = 255;
    }
    return pixels;
}

} // namespace powder
