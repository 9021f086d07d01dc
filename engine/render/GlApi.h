#pragma once

// The OpenGL entry points of the GL layer, from this one header: natively libepoxy resolves them for desktop
// OpenGL and OpenGL ES contexts alike; in the browser they are WebGL 2's, through Emscripten's OpenGL ES 3.0.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace powder {

/// Whether the current context is desktop OpenGL rather than OpenGL ES.
inline bool IsDesktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

} // namespace powder
