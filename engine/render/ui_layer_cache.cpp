/*
 * Paints ImGui draw data with one chosen list served from a texture. render() looks the list up,
 * fits the texture to the screen and compares hash() of the list with the last one; on a change
 * the ImGui backend paints that list alone into the texture and findCovered() rebuilds the
 * rectangles that hold something. A small shader then blends those rectangles over the caller's
 * framebuffer, and the other lists go on top. The texture, the vertex buffer and last_ describe
 * the same picture, so they have to change together. Construction, drawing and destruction need
 * the GL context current.
 */
#include "engine/render/ui_layer_cache.h"

#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace eng::render {

namespace {
// Corners of the covered cells in 0..1 of the screen, GL's way up (y from the bottom).
const char* kBlitVs = R"(
layout(location = 0) in vec2 aAt;
out vec2 vUv;
void main() {
    vUv = aAt;
    gl_Position = vec4(aAt * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kBlitFs = R"(
in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texture(uLayer, vUv); }
)";

// FNV-1a: each byte is xored in before the multiply, so the order of the bytes counts. With n at 0
// nothing is read, which lets an empty ImGui buffer pass a null pointer.
void mix(std::uint64_t& h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
}
}  // namespace

// The vertex array remembers vbo_ from glVertexAttribPointer, so findCovered() can refill the
// buffer without touching the array again. The texture and framebuffer wait for resize(), which
// knows the size.
UiLayerCache::UiLayerCache() : blit_("ui layer", kBlitVs, kBlitFs) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

UiLayerCache::~UiLayerCache() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &tex_);
}

std::uint64_t UiLayerCache::hash(const ImDrawList& l, int w, int h) {
    std::uint64_t x = 0xcbf29ce484222325ull;
    mix(x, &w, sizeof w);
    mix(x, &h, sizeof h);
    mix(x, l.VtxBuffer.Data, static_cast<std::size_t>(l.VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(x, l.IdxBuffer.Data, static_cast<std::size_t>(l.IdxBuffer.Size) * sizeof(ImDrawIdx));
    // Field by field, because padding bytes in a whole ImDrawCmd could differ between equal
    // commands and cause needless redraws.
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
    // The new storage has undefined contents, so the remembered hash is dropped to make render()
    // paint the layer again.
    last_ = 0;
}

// Marks the cells any triangle of the layer touches (its bounds within its clip rectangle, a pixel
// wider for ImGui's soft edges) and turns each row's runs of marked cells into one rectangle.
void UiLayerCache::findCovered(const ImDrawData& dd, const ImDrawList& l, int w, int h) {
    // Rounded up so a partial cell at the edge counts: 100 px give (100 + 31) / 32 = 4 columns,
    // the last 4 px wide.
    const int cols = (w + kCell - 1) / kCell, rows = (h + kCell - 1) / kCell;
    std::vector<unsigned char> marked(static_cast<std::size_t>(cols * rows), 0);
    const ImVec2 off = dd.DisplayPos, scale = dd.FramebufferScale;
    for (const ImDrawCmd& c : l.CmdBuffer) {
        if (c.UserCallback) {  // drawn by someone else: no bounds to go by
            std::fill(marked.begin(), marked.end(), 1);
            break;
        }
        float cx0 = (c.ClipRect.x - off.x) * scale.x, cy0 = (c.ClipRect.y - off.y) * scale.y;
        float cx1 = (c.ClipRect.z - off.x) * scale.x, cy1 = (c.ClipRect.w - off.y) * scale.y;
        for (unsigned i = 0; i + 2 < c.ElemCount; i += 3) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (unsigned k = 0; k < 3; ++k) {
                const ImDrawVert& v = l.VtxBuffer[static_cast<int>(
                    c.VtxOffset + l.IdxBuffer[static_cast<int>(c.IdxOffset + i + k)])];
                float x = (v.pos.x - off.x) * scale.x, y = (v.pos.y - off.y) * scale.y;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
            x0 = std::max(x0 - 1, std::max(cx0, 0.0f)), y0 = std::max(y0 - 1, std::max(cy0, 0.0f));
            x1 = std::min(x1 + 1, std::min(cx1, static_cast<float>(w))),
            y1 = std::min(y1 + 1, std::min(cy1, static_cast<float>(h)));
            if (x1 <= x0 || y1 <= y0) continue;
            // x1 may equal the screen width: at 64 px there are 2 columns, 64 / 32 gives 2 and the
            // clamp brings it back to column 1.
            int c0 = static_cast<int>(x0) / kCell, c1 = std::min(cols - 1, static_cast<int>(x1) / kCell);
            int r0 = static_cast<int>(y0) / kCell, r1 = std::min(rows - 1, static_cast<int>(y1) / kCell);
            for (int r = r0; r <= r1; ++r) std::fill_n(marked.begin() + r * cols + c0, c1 - c0 + 1, 1);
        }
    }
    covered_.clear();
    auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols;) {
            if (!marked[static_cast<std::size_t>(r * cols + c)]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < cols && marked[static_cast<std::size_t>(r * cols + end)]) ++end;
            // Screen rows run downwards, GL's upwards.
            float x0 = static_cast<float>(c * kCell) / fw,
                  x1 = std::min(1.0f, static_cast<float>(end * kCell) / fw);
            // At h = 100, row 0 spans 0.68 to 1, and row 3 spans 0 to 0.04, its lower edge clamped
            // from -0.28.
            float y1 = 1 - static_cast<float>(r * kCell) / fh,
                  y0 = std::max(0.0f, 1 - static_cast<float>((r + 1) * kCell) / fh);
            covered_.insert(covered_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
            c = end;
        }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(covered_.size() * sizeof(float)), covered_.data(),
                 GL_STATIC_DRAW);
}

void UiLayerCache::render(ImDrawData* dd, const ImDrawList* layer, int w, int h) {
    int at = -1;
    for (int i = 0; i < dd->CmdListsCount; ++i)
        if (dd->CmdLists[i] == layer) at = i;
    // Without the layer or a usable size all lists take the plain path and the cache stays as it
    // was.
    if (at < 0 || w <= 0 || h <= 0) {
        ImGui_ImplOpenGL3_RenderDrawData(dd);
        return;
    }
    // Asked before resize(), which may bind fbo_; later the answer could be the layer's own
    // framebuffer.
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
        findCovered(*dd, *layer, w, h);
        last_ = now;
        ++redraws_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, w, h);
    // Set by hand, as the ImGui backend restores the state it found, whatever that was. Nothing
    // here is put back for the caller.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The texture is already multiplied by alpha: half-transparent white is stored as 0.5 with
    // alpha 0.5, and a factor of GL_SRC_ALPHA would darken it to 0.25.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(blit_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glUniform1i(blit_.uniform("uLayer"), 0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(covered_.size() / 2));
    glBindVertexArray(0);

    // Everything else (tool windows, the overlays in front) is drawn as usual.
    ImVector<ImDrawList*> rest;
    // The original order is kept, but the layer is already down, so every other list covers it,
    // even one that came before it in dd.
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
