#pragma once
// The widget layer (ImGui's background draw list) kept as a picture: drawn into a texture only
// when its contents change, and laid over the scene with one quad otherwise. Menus stand still
// most of the time, and software GL pays for every UI vertex every frame.
#include <imgui.h>

#include <cstdint>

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

    GlProgram blit_;
    GLuint vao_ = 0, fbo_ = 0, tex_ = 0;
    int w_ = 0, h_ = 0;
    std::uint64_t last_ = 0;
    long redraws_ = 0;
};

}  // namespace eng::render
