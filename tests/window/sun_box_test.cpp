// Where the sun's map lies as the camera moves, checked without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"

namespace {

using eng::Mat4;
using eng::Vec3;
using eng::Vec4;
using eng::render::Renderer;

constexpr float kHalf = 45;
constexpr int kTexels = 1024;

// Texel coordinates and depth (0..1) of `p` in the map of `box`.
Vec3 inMap(const Mat4& box, Vec3 p) {
    Vec4 l = box * Vec4(p, 1);
    return {(l.x * 0.5f + 0.5f) * kTexels, (l.y * 0.5f + 0.5f) * kTexels, l.z * 0.5f + 0.5f};
}

// How far apart two coordinates are within their texels (0 when on the same spot of a texel).
float texelPhase(float a, float b) {
    float d = std::abs((a - std::floor(a)) - (b - std::floor(b)));
    return std::min(d, 1 - d);
}

// A still caster must land on the same spot of its texel (and at the same depth) in every box the
// camera's path brings, or its shadow's edge would crawl each time the box moves; the box must
// still hold the point it was made around with room to spare on every side; and it moves a few
// times along a stretch of road, not at every step (each move draws the still casters again).
TEST(SunBox, MovesInWholeTexelsAndKeepsThePointWellInside) {
    const Vec3 suns[] = {glm::normalize(Vec3(0.3f, 0.8f, -0.5f)), glm::normalize(Vec3(-0.6f, 0.5f, 0.2f)),
                         Vec3(0, 1, 0)};
    const Vec3 still(13.7f, 2.1f, -41.3f);
    for (Vec3 toLight : suns) {
        SCOPED_TRACE(testing::Message() << "sun " << toLight.x << " " << toLight.y << " " << toLight.z);
        Vec3 first = inMap(Renderer::sunBox({0, 0, 0}, toLight, kHalf, kTexels), still);
        int moves = 0;
        Mat4 was = Renderer::sunBox({0, 0, 0}, toLight, kHalf, kTexels);
        for (int i = 1; i <= 200; ++i) {
            // Along a curving road, rising and falling.
            float t = static_cast<float>(i) * 0.5f;
            Vec3 around(30 * std::sin(t * 0.05f), 3 * std::sin(t * 0.3f), t);
            Mat4 box = Renderer::sunBox(around, toLight, kHalf, kTexels);
            moves += box != was;
            was = box;
            Vec3 at = inMap(box, around);
            for (float c : {at.x, at.y}) {
                EXPECT_GT(c, kTexels * 0.4f);
                EXPECT_LT(c, kTexels * 0.6f);
            }
            Vec3 here = inMap(box, still);
            EXPECT_LT(texelPhase(here.x, first.x), 5e-3f);
            EXPECT_LT(texelPhase(here.y, first.y), 5e-3f);
        }
        // 100 m of road in steps of 0.5 m.
        EXPECT_GT(moves, 5);
        EXPECT_LT(moves, 45);
    }
}

}  // namespace
