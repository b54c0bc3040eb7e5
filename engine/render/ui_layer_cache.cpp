#include "engine/render/ui_layer_cache.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstring>

namespace eng::render {

namespace {
const char* kBlitVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kBlitFs = R"(
in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texture(uLayer, vUv); }
)";

void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
}
}  // namespace

UiLayerCache::UiLayerCache() : blit_("ui layer", kBlitVs, kBlitFs) { glGenVertexArrays(1, &vao_); }

UiLayerCache::~UiLayerCache() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &tex_);
}

std::uint64_t UiLayerCache::hash(const ImDrawList& l, int w, int h) {
    std::uint64_t x = 0xcbf29ce484222325ull;
    mix(x, &w, sizeof w);
    mix(x, &h, sizeof h);
    mix(x, l.VtxBuffer.Data, static_cast<std::size_t>(l.VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(x, l.IdxBuffer.Data, static_cast<std::size_t>(l.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& c : l.CmdBuffer) {
        mix(x, &c.ClipRect, sizeof c.ClipRect);
        mix(x, &c.TextureId, sizeof c.TextureId);
        mix(x, &c.ElemCount, sizeof c.ElemCount);
        mix(x, &c.IdxOffset, sizeof c.IdxOffset);
        mix(x, &c.VtxOffset, sizeof c.VtxOffset);
    }
    return x;
}

void UiLayerCache::resize(int w, int h) {
    if (w == w_ && h == h_ && tex_) return;
    w_ = w;
    h_ = h;
    if (!tex_) glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex_, 0);
    last_ = 0;
}

void UiLayerCache::render(ImDrawData* dd, const ImDrawList* layer, int w, int h) {
    int at = -1;
    for (int i = 0; i < dd->CmdListsCount; ++i)
        if (dd->CmdLists[i] == layer) at = i;
    if (at < 0 || w <= 0 || h <= 0) {
        ImGui_ImplOpenGL3_RenderDrawData(dd);
        return;
    }
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    resize(w, h);
    std::uint64_t now = hash(*layer, w, h);
    if (now != last_) {
        // ImGui blends colour with alpha and alpha with one: the texture holds premultiplied colour.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, w, h);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ImDrawData only = *dd;
        ImDrawList* lists[] = {const_cast<ImDrawList*>(layer)};
        only.CmdLists = lists;
        only.CmdListsCount = 1;
        only.TotalVtxCount = layer->VtxBuffer.Size;
        only.TotalIdxCount = layer->IdxBuffer.Size;
        ImGui_ImplOpenGL3_RenderDrawData(&only);
        last_ = now;
        ++redraws_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(blit_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glUniform1i(blit_.uniform("uLayer"), 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);

    // Everything else (tool windows, the overlays in front) is drawn as usual.
    ImVector<ImDrawList*> rest;
    for (int i = 0; i < dd->CmdListsCount; ++i)
        if (i != at) rest.push_back(dd->CmdLists[i]);
    if (rest.empty()) return;
    ImDrawData others = *dd;
    others.CmdLists = rest.Data;
    others.CmdListsCount = rest.Size;
    others.TotalVtxCount = dd->TotalVtxCount - layer->VtxBuffer.Size;
    others.TotalIdxCount = dd->TotalIdxCount - layer->IdxBuffer.Size;
    ImGui_ImplOpenGL3_RenderDrawData(&others);
}

}  // namespace eng::render
