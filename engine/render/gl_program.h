#pragma once
// Compiling and linking shader programs. Sources are written once in the subset GLSL 3.30 core and
// GLSL ES 3.00 share; the version line is chosen for the context at hand.
#include <cstddef>
#include <string>

#include "engine/render/gl.h"

namespace eng::render {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* name, const char* vertex, const char* fragment);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
    GlProgram& operator=(GlProgram&& o) noexcept;

    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

/// A new vertex array, left bound, over a new static buffer (`vbo`) of `floats` numbers: two a
/// vertex, at attribute 0 (screen corners, quad corners).
GLuint vertexArrayOf2d(const float* data, std::size_t floats, GLuint& vbo);

/// "#version 330 core" on desktop GL, "#version 300 es" with default precisions on GLES.
const char* glslHeader();

}  // namespace eng::render
