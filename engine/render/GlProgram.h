#pragma once

#include "engine/render/GlShaders.h"

namespace powder {

/// A linked vertex and fragment shader, compiled as GLSL 3.30 on desktop OpenGL and as GLSL ES 3.00 on OpenGL ES
/// (and so WebGL 2). Failures go to the log. Needs a current context at construction and destruction.
class GlProgram {
public:
    explicit GlProgram(const GlShaders& sources);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Makes it the program drawn with.
    void Use() const;
    /// The location of a uniform; -1 when the program has none of that name.
    int Uniform(const char* name) const;

private:
    unsigned id = 0;
};

} // namespace powder
