#pragma once
// The widget layer (ImGui's background draw list) kept as a picture: drawn into a texture only
// when its contents change, and laid over the scene otherwise, only over the cells of the screen
// that hold widgets. Menus stand still most of the time, software GL pays for every UI vertex
// every frame, and for every pixel of a screenful blit.
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/gl_program.h"

namespace eng::render {

class UiLayerCache {
public:
    UiLayerCache();
    ~UiLayerCache();
    UiLayerCache(const UiLayerCache&) = delete;
    UiLayerCache& operator=(const UiLayerCache&) = delete;

    /// Draws `dd` into the bound framebuffer of w x h px, taking `layer` (when it is among its
    /// lists) from the cached picture.
    void render(ImDrawData* dd, const ImDrawList* layer, int w, int h);
    /// How often the layer was drawn again (tests, benchmarks).
    long redraws() const { return redraws_; }

private:
    static std::uint64_t hash(const ImDrawList& l, int w, int h);
    void resize(int w, int h);
    void findCovered(const ImDrawData& dd, const ImDrawList& l, int w, int h);

    static constexpr int kCell = 32;  ///< px per side of the cells the blit covers or leaves
    GlProgram blit_;
    GLuint vao_ = 0, vbo_ = 0, fbo_ = 0, tex_ = 0;
    std::vector<float> covered_;  ///< triangles over the cells that hold widgets, 0..1 of the screen
    int w_ = 0, h_ = 0;
    std::uint64_t last_ = 0;
    long redraws_ = 0;
};

}  // namespace eng::render
