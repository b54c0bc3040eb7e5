#pragma once
// The sky behind everything: a gradient from the horizon up, clouds drifting on a dome above, and
// the sun's disc with its glow. Software GL pays for every sky pixel, so the clouds are worked out
// per vertex of a fine grid over the screen, and the disc is a small quad of its own.
#include <cstdint>
#include <vector>

#include "engine/render/frame_data.h"
#include "engine/render/gl_program.h"

namespace eng::render {

/// `size` x `size` bytes (a power of two), 0..255, tiling on both axes: a few octaves of smoothed
/// lattice noise, so a threshold on it gives cloud shapes with soft edges.
std::vector<std::uint8_t> cloudNoise(int size);

class SkyPass {
public:
    static constexpr int kRows = 45;  ///< grid rows from the bottom of the screen to the top

    SkyPass();
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    /// Draws the sky where no mesh was drawn, leaving out the `hiddenRows` lowest rows (a plane under
    /// the eye covers them). Depth writes off, the depth test passing at the far plane.
    void draw(const FrameData& f, const Mat4& viewProj, int hiddenRows);

private:
    void drawDisc(const FrameData& f, const Mat4& viewProj, const Mat4& inv);
    GlProgram plain_, clouds_, disc_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint discVao_ = 0, discVbo_ = 0;
    GLuint cloudTex_ = 0;
};

}  // namespace eng::render
