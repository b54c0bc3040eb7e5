/*
 * Builds shader programs from source text and sets up 2D vertex data. GlProgram compiles both
 * stages behind a common header, links them and owns the resulting id, throwing with the driver's
 * log on failure. A GL context must be current for all of this, destruction included.
 */
#include "engine/render/gl_program.h"

#include <stdexcept>
#include <vector>

namespace eng::render {

namespace {
GLuint compile(const char* name, GLenum kind, const char* body) {
    GLuint s = glCreateShader(kind);
    // The version line must come first in a shader, so body must not bring its own.
    const char* parts[] = {glslHeader(), body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // At least one zeroed char, so an empty log still reads as a string.
        std::vector<char> msg(static_cast<std::size_t>(std::max(n, 1)));
        glGetShaderInfoLog(s, n, nullptr, msg.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader ") + name + ": " + msg.data());
    }
    return s;
}
}  // namespace

const char* glslHeader() {
    return desktopGl() ? "#version 330 core\n"
                       : "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

GlProgram::GlProgram(const char* name, const char* vertex, const char* fragment) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char msg[1024] = {};
        glGetProgramInfoLog(id_, sizeof msg, nullptr, msg);
        // The destructor does not run when a constructor throws, so the program is deleted here.
        glDeleteProgram(id_);
        id_ = 0;
        throw std::runtime_error(std::string("program ") + name + ": " + msg);
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}

// The caller owns both the array and vbo. floats counts numbers, not vertices: four corners are 8
// floats, 32 bytes.
GLuint vertexArrayOf2d(const float* data, std::size_t floats, GLuint& vbo) {
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Records the buffer bound at this moment, so vbo must be bound before it.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    return vao;
}

}  // namespace eng::render
