/*
 * Keeps an offscreen colour texture with a depth buffer, and stretches the colour over a target.
 * The caller gets a size from scaled(), has ready() make the buffers, draws into framebuffer() and
 * ends with present(). ready() binds the framebuffer only when it rebuilds, so the caller must
 * bind it for itself. One refusal sets failed_, and ready() then returns false for good.
 */
#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace eng::render {

namespace {
// One triangle over the whole screen, from the vertex number alone.
const char* kVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Alpha is written as 1, whatever blending left in the scene's own alpha.
const char* kFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";
}  // namespace

// The vertex array stays empty, as corners come from gl_VertexID, but a core profile draws nothing
// without one bound.
RenderScale::RenderScale() : pass_("scale up", kVs, kFs) { glGenVertexArrays(1, &vao_); }

// GL ignores the name 0, so this also holds when ready() never made the buffers.
RenderScale::~RenderScale() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

int RenderScale::scaled(int screen, float scale) {
    // 720 at 0.7 gives 504; a scale above 1 counts as 1, and 0 still gives one pixel.
    return std::max(
        1, static_cast<int>(std::lround(static_cast<float>(screen) * std::clamp(scale, 0.0f, 1.0f))));
}

bool RenderScale::ready(int w, int h) {
    if (failed_) return false;
    // A new size gives the same GL names new storage, so the old picture is lost.
    if (!fbo_ || w != w_ || h != h_) {
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &colour_);
            glGenRenderbuffers(1, &depth_);
        }
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        w_ = w;
        h_ = h;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            failed_ = true;  // once is enough: the scene is drawn at the screen's size from now on
            return false;
        }
    }
    return true;
}

void RenderScale::present(GLuint target, int w, int h, bool smoothing) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(pass_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    const GLint filter = smoothing ? GL_LINEAR : GL_NEAREST;
    // The texture has one level, and GL's default shrinking filter expects mipmaps, so a filter
    // must be set before sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUniform1i(pass_.uniform("uScene"), 0);
    glBindVertexArray(vao_);
    // The corners (-1,-1), (3,-1) and (-1,3) reach past the screen, which leaves vUv running 0 to
    // 1 across it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace eng::render
