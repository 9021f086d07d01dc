#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace powder {

/// Starts SDL's video and events (touches not doubled as mouse events) and opens an SDL window of `width` by
/// `height` screen units, resizable and HiDPI-aware, with an OpenGL 3.3 core context current on it (WebGL 2 in
/// the browser; 4x multisampled where the display allows). Empty, or why not; what was made is in `window` and
/// `context` either way, for the caller to close.
std::string OpenGlWindow(const char* title, int width, int height, void*& window, void*& context);

/// The back buffer's drawn pixels: RGBA, rows from the top, alpha opaque; its size in `width` and `height`.
std::vector<std::uint8_t> ReadBackBuffer(void* window, int& width, int& height);

} // namespace powder
