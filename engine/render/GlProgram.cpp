#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

#include <string>

namespace powder {

namespace {

GLuint CompileShader(GLenum kind, const char* body) {
    const std::string header = IsDesktopGl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
    const std::string source = header + body;
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[2048] = {};
        glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
        Log::Error(std::string("[SceneRenderer] shader does not compile: ") + message);
    }
    return shader;
}

} // namespace

GlProgram::GlProgram(const GlShaders& sources) {
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, sources.vertex);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, sources.fragment);
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[2048] = {};
        glGetProgramInfoLog(id, sizeof(message), nullptr, message);
        Log::Error(std::string("[SceneRenderer] shaders do not link: ") + message);
    }
    glDeleteShader(vs);
    glDeleteShader(fs);
    glUseProgram(id);
    if (const GLint sampler = glGetUniformLocation(id, "uTexture"); sampler >= 0) {
        glUniform1i(sampler, 0);
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(id);
}

void GlProgram::Use() const {
    glUseProgram(id);
}

int GlProgram::Uniform(const char* name) const {
    return glGetUniformLocation(id, name);
}

} // namespace powder
