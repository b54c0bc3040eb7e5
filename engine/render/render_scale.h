#pragma once
// The 3D scene drawn into a picture smaller than the screen and scaled up over it by one short
// shader: filtered (smoothed: the coarser stair steps blend) or each pixel a block (the cheapest).
// Software rasterisers pay per pixel shaded: at 0.7 of the width and height the scene shades half
// // the pixels. An edge-smoothing pass of its own (eight filtered taps a pixel, in the manner of FXAA)
// cost more than the pixels it saved, on SwiftShader and on llvmpipe alike, and glBlitFramebuffer
// scaled up more slowly than this pass on SwiftShader.
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"

namespace eng::render {

class RenderScale {
public:
    RenderScale();
    ~RenderScale();
    RenderScale(const RenderScale&) = delete;
    RenderScale& operator=(const RenderScale&) = delete;

    /// Pixels of a side of `screen` pixels at `scale`, at least 1.
    static int scaled(int screen, float scale);

    /// A framebuffer of `w` x `h` pixels with colour and depth (made again when the size changes);
    /// false when the driver refuses it.
    bool ready(int w, int h);
    GLuint framebuffer() const { return fbo_; }
    /// Draws the picture of the last ready() over the whole of `target` (`w` x `h` pixels), filtered
    /// when `smoothing`, else nearest pixel; leaves `target` bound.
    void present(GLuint target, int w, int h, bool smoothing);

private:
    GlProgram pass_;
    GLuint vao_ = 0, fbo_ = 0, colour_ = 0, depth_ = 0;
    int w_ = 0, h_ = 0;
    bool failed_ = false;
};

}  // namespace eng::render
