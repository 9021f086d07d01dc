# The browser's build (Emscripten): what the native build finds on the system, here found in the folder that
# scripts/install-web-deps.sh fills with Bullet and SDL2 built from Debian's sources (POWDER_WEB_DEPS), and the
# header-only libraries taken from Debian's packages as they are.
if(NOT POWDER_WEB_DEPS OR NOT EXISTS ${POWDER_WEB_DEPS}/bullet/include/bullet/btBulletDynamicsCommon.h)
    message(FATAL_ERROR "POWDER_WEB_DEPS must name the folder scripts/install-web-deps.sh prints")
endif()

set(BULLET_INCLUDE_DIR ${POWDER_WEB_DEPS}/bullet/include/bullet)
set(BULLET_LIBS "")
foreach(lib BulletDynamics BulletCollision LinearMath)
    list(APPEND BULLET_LIBS ${POWDER_WEB_DEPS}/bullet/lib/lib${lib}.a)
endforeach()

# Only these folders of /usr/include, so that no header of the system's C library reaches the browser's build.
set(debian_headers ${CMAKE_BINARY_DIR}/debian-headers)
file(MAKE_DIRECTORY ${debian_headers})
foreach(folder nlohmann CLI stb)
    if(NOT EXISTS /usr/include/${folder})
        message(FATAL_ERROR "/usr/include/${folder} is missing: run scripts/install-deps.sh")
    endif()
    file(CREATE_LINK /usr/include/${folder} ${debian_headers}/${folder} SYMBOLIC)
endforeach()
add_library(powder_debian_headers INTERFACE)
target_include_directories(powder_debian_headers SYSTEM INTERFACE ${debian_headers})
add_library(nlohmann_json::nlohmann_json ALIAS powder_debian_headers)
add_library(CLI11::CLI11 ALIAS powder_debian_headers)

add_library(powder_sdl2 INTERFACE)
target_include_directories(powder_sdl2 SYSTEM INTERFACE ${POWDER_WEB_DEPS}/sdl2/include/SDL2)
target_link_libraries(powder_sdl2 INTERFACE ${POWDER_WEB_DEPS}/sdl2/lib/libSDL2.a)

# WebGL 2 through Emscripten's GL library, linked by the page's program.
set(POWDER_GL_LIBS powder_debian_headers)
set(POWDER_WINDOW_LIBS powder_sdl2)
set(POWDER_SDL_LIBS powder_sdl2)
# A context without a display and the shared libraries of the process are the desktop's; so is rendering
# frames to PNG files from the command line.
set(POWDER_NATIVE_ONLY_RENDER HeadlessGl.cpp)
set(POWDER_NATIVE_ONLY_APP RenderCommand.cpp)

# The libc++ of Debian's Emscripten has the coroutine library only as the Coroutines TS (engine/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Data files report their errors by exceptions: WebAssembly's own, which cost nothing until one is thrown.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
