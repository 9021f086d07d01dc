#pragma once

// The OpenGL entry points of the GL layer, from this one header: libepoxy resolves them for desktop OpenGL and
// OpenGL ES contexts alike, and a platform whose GL comes from elsewhere changes this file alone.
#include <epoxy/gl.h>

namespace powder {

/// Whether the current context is desktop OpenGL rather than OpenGL ES.
inline bool IsDesktopGl() {
    return epoxy_is_desktop_gl();
}

} // namespace powder
