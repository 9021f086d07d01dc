#pragma once

#include <string>

namespace powder {

/// An OpenGL 3.3 core context without any display: EGL on Mesa's surfaceless platform, drawn by its software
/// rasteriser. Current on the calling thread from construction to destruction.
class HeadlessGl {
public:
    HeadlessGl();
    ~HeadlessGl();
    HeadlessGl(const HeadlessGl&) = delete;
    HeadlessGl& operator=(const HeadlessGl&) = delete;

    /// Whether the context exists and is current; otherwise `Error` says why.
    bool Ok() const { return context != nullptr; }
    const std::string& Error() const { return error; }

private:
    void* display = nullptr;
    void* context = nullptr;
    std::string error;
};

} // namespace powder
