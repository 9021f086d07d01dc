#include "app/GlWindow.h"

#include "engine/render/GlApi.h"
#include "engine/render/LoadedLibraries.h"

#include <SDL.h>

#include <algorithm>

namespace powder {

std::string OpenGlWindow(const char* title, int width, int height, void*& window, void*& context) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return std::string("cannot start SDL: ") + SDL_GetError();
    }
    // Touches are the pointer through their own events; mouse events made up from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
    // The browser's WebGL 2 is OpenGL ES 3.0, the subset the renderer keeps to.
    const char* contextName = "a WebGL 2 context";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    const char* contextName = "an OpenGL 3.3 context";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        // Without multisampling, for displays that have none.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    }
    if (window == nullptr) {
        return std::string("cannot open a window: ") + SDL_GetError();
    }
    context = SDL_GL_CreateContext(static_cast<SDL_Window*>(window));
    if (context == nullptr) {
        return std::string("cannot make ") + contextName + ": " + SDL_GetError();
    }
    KeepLoadedLibraries();
    // Frames are paced by the program, not by the display.
    SDL_GL_SetSwapInterval(0);
    return {};
}

std::vector<std::uint8_t> ReadBackBuffer(void* window, int& width, int& height) {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &width, &height);
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> rgba(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return rgba;
}

} // namespace powder
