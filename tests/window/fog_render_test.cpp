// The fog: small shapes (round unit meshes, models' parts) have it worked out per vertex, big ones
// per pixel; the same colour at the same distance must come out the same either way.
#include <gtest/gtest.h>

#include "picture.h"
#include "scene_fixture.h"

namespace {

TEST(Fog, PerVertexOnSmallShapesMatchesPerPixelOnBoxes) {
    skytest::Windowed w;
    if (!w.front) GTEST_SKIP() << "no window: " << w.error;
    // Glowing copies take no light from the sun, so a box's face and a cylinder's side give the
    // same colour wherever they face: what is left is the fog.
    const std::vector<float> distances = {15, 120, 450};
    w.e.registerScene("T", [&](eng::Engine& en) {
        auto& cam = en.create("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<eng::Camera>();
        en.create("Sun").addComponent<eng::Light>().cloudCover = 0;
        for (std::size_t i = 0; i < distances.size(); ++i) {
            const float d = distances[i], y = (static_cast<float>(i) - 1) * 0.12f * d, size = 0.05f * d;
            for (auto [kind, x] :
                 {std::pair{eng::MeshKind::Box, -0.1f}, std::pair{eng::MeshKind::Cylinder, 0.1f}})
                skytest::mesh(en, "Piece", kind, {x * d, y, d}, {size, size, size}, {0.9f, 0.3f, 0.1f, 1})
                    .emissive = 1;
        }
    });
    w.e.loadSceneNow("T");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.front->frame(1.0 / 60, false));
    const skytest::Picture p = skytest::snapshot(*w.front);
    const float aspect = static_cast<float>(p.w) / static_cast<float>(p.h);
    const float f = 1 / std::tan(glm::radians(30.0f));  // the camera's 60 degrees
    eng::Vec3 nearest{0};
    for (std::size_t i = 0; i < distances.size(); ++i) {
        const float row = 0.5f - 0.5f * f * (static_cast<float>(i) - 1) * 0.12f;
        const eng::Vec3 box = p.at(0.5f - 0.05f * f / aspect, row),
                        round = p.at(0.5f + 0.05f * f / aspect, row);
        EXPECT_NEAR(box.x, round.x, 0.03f) << distances[i] << " m";
        EXPECT_NEAR(box.y, round.y, 0.03f) << distances[i] << " m";
        EXPECT_NEAR(box.z, round.z, 0.03f) << distances[i] << " m";
        if (i == 0) nearest = round;
        if (i + 1 == distances.size()) {
            EXPECT_GT(glm::length(round - nearest), 0.25f) << "far away the fog has changed the colour";
        }
    }
}

}  // namespace
