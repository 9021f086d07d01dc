#include "engine/render/HeadlessGl.h"

#include "engine/render/LoadedLibraries.h"

#include <cstdlib>
#include <epoxy/egl.h>
#include <sstream>

namespace powder {

namespace {

std::string EglError(const char* what) {
    std::ostringstream s;
    s << what << " failed (EGL error 0x" << std::hex << eglGetError() << ")";
    return s.str();
}

} // namespace

HeadlessGl::HeadlessGl() {
    // Pixels come from the software rasteriser whatever GPU the machine has, so every run draws the same.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr || std::string(extensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        error = "EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)";
        return;
    }
    EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d == EGL_NO_DISPLAY) {
        error = EglError("eglGetPlatformDisplayEXT");
        return;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(d, &major, &minor) != EGL_TRUE) {
        error = EglError("eglInitialize");
        return;
    }
    display = d;
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        error = EglError("eglBindAPI");
        return;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No surface to match: the context draws only into framebuffers of its own.
    EGLContext c = eglCreateContext(d, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (c == EGL_NO_CONTEXT) {
        error = EglError("eglCreateContext");
        return;
    }
    if (eglMakeCurrent(d, EGL_NO_SURFACE, EGL_NO_SURFACE, c) != EGL_TRUE) {
        error = EglError("eglMakeCurrent");
        eglDestroyContext(d, c);
        return;
    }
    context = c;
    KeepLoadedLibraries();
}

HeadlessGl::~HeadlessGl() {
    if (display == nullptr) {
        return;
    }
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != nullptr) {
        eglDestroyContext(display, context);
    }
    eglTerminate(display);
}

} // namespace powder
