// See-through shapes (the ghost car): a closed one is one layer of glass over what is behind it,
// its far side's faces are not blended in again through its near side.
#include <gtest/gtest.h>

#include "picture.h"
#include "scene_fixture.h"

namespace {

TEST(Glass, AClosedShapeIsOneLayerOverWhatIsBehindIt) {
    skytest::Windowed w;
    if (!w.front) GTEST_SKIP() << "no window: " << w.error;
    // Glowing, so the sun's angle does not change the colours: a wall behind, a solid block of the
    // glass's colour beside the glass block, both in front of the wall.
    const eng::Color red{0.9f, 0.1f, 0.1f, 1}, blue{0.1f, 0.2f, 0.9f, 1};
    w.e.registerScene("T", [&](eng::Engine& en) {
        auto& cam = en.create("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<eng::Camera>();
        en.create("Sun").addComponent<eng::Light>().cloudCover = 0;
        skytest::mesh(en, "Wall", eng::MeshKind::Box, {0, 0, 20}, {30, 20, 1}, blue).emissive = 1;
        skytest::mesh(en, "Solid", eng::MeshKind::Box, {-1.5f, 0, 10}, {2, 2, 2}, red).emissive = 1;
        eng::Color glass = red;
        glass.a = 0.5f;
        skytest::mesh(en, "Glass", eng::MeshKind::Box, {1.5f, 0, 10}, {2, 2, 2}, glass).emissive = 1;
    });
    w.e.loadSceneNow("T");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.front->frame(1.0 / 60, false));
    const skytest::Picture p = skytest::snapshot(*w.front);
    const float aspect = static_cast<float>(p.w) / static_cast<float>(p.h);
    const float f = 1 / std::tan(glm::radians(30.0f));  // the camera's 60 degrees
    const float across = 0.5f * f * 1.5f / 9 / aspect;  // the blocks' near faces' middles
    const eng::Vec3 wall = p.at(0.5f, 0.15f), solid = p.at(0.5f - across, 0.5f),
                    seen = p.at(0.5f + across, 0.5f);
    const eng::Vec3 once = 0.5f * (solid + wall);
    EXPECT_NEAR(seen.x, once.x, 0.05f);
    EXPECT_NEAR(seen.y, once.y, 0.05f);
    EXPECT_NEAR(seen.z, once.z, 0.05f);
}

}  // namespace
