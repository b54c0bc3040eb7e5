#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <string>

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

// SMOOTH: the brightness at four diagonal corners says which way an edge runs; two and then four
// taps along it blend across the steps, and the wider blend is kept unless it overshoots what the
// corners hold (then it crossed another edge). Every tap is filtered, so it also scales up.
const char* kFs = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
#ifdef SMOOTH
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
#endif
void main() {
#ifdef SMOOTH
    vec3 nw = texture(uScene, vUv + vec2(-0.5, -0.5) * uTexel).rgb;
    vec3 ne = texture(uScene, vUv + vec2(0.5, -0.5) * uTexel).rgb;
    vec3 sw = texture(uScene, vUv + vec2(-0.5, 0.5) * uTexel).rgb;
    vec3 se = texture(uScene, vUv + vec2(0.5, 0.5) * uTexel).rgb;
    float a = luma(nw), b = luma(ne), c = luma(sw), d = luma(se);
    float lo = min(min(a, b), min(c, d)), hi = max(max(a, b), max(c, d));
    vec2 dir = vec2(-((a + b) - (c + d)), (a + c) - (b + d));
    float reduce = max((a + b + c + d) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), -4.0, 4.0) * uTexel;
    vec3 near = 0.5 * (texture(uScene, vUv - dir / 6.0).rgb + texture(uScene, vUv + dir / 6.0).rgb);
    vec3 wide = 0.5 * near + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float w = luma(wide);
    fragColor = vec4(w < lo || w > hi ? near : wide, 1.0);
#else
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
#endif
}
)";
}  // namespace

RenderScale::RenderScale()
    : plain_("scale up", kVs, kFs),
      smooth_("scale up smoothed", kVs, (std::string("#define SMOOTH\n") + kFs).c_str()) {
    glGenVertexArrays(1, &vao_);
}

RenderScale::~RenderScale() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
}

int RenderScale::scaled(int screen, float scale) {
    return std::max(
        1, static_cast<int>(std::lround(static_cast<float>(screen) * std::clamp(scale, 0.0f, 1.0f))));
}

bool RenderScale::ready(int w, int h) {
    if (failed_) return false;
    if (!fbo_ || w != w_ || h != h_) {
        if (!fbo_) {
            glGenFramebuffers(1, &fbo_);
            glGenTextures(1, &colour_);
            glGenRenderbuffers(1, &depth_);
        }
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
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
    const GlProgram& p = smoothing ? smooth_ : plain_;
    glUseProgram(p.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glUniform1i(p.uniform("uScene"), 0);
    glUniform2f(p.uniform("uTexel"), 1.0f / static_cast<float>(w_), 1.0f / static_cast<float>(h_));
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace eng::render
