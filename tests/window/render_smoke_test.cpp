// Opens a real window (Xvfb under tools/test.sh), draws a small lit scene with widgets and checks
// the saved picture. Skips when no display can be opened.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/front_end.h"
#include "scene_fixture.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    eng::Vec3 at(float fx, float fy) const {
        int x = std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1);
        int y = std::clamp(static_cast<int>(fy * static_cast<float>(h)), 0, h - 1);
        const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    double lumaVariance() const {
        double sum = 0, sq = 0;
        std::size_t n = px.size() / 3;
        for (std::size_t i = 0; i < n; ++i) {
            double l = (px[i * 3] * 0.3 + px[i * 3 + 1] * 0.59 + px[i * 3 + 2] * 0.11) / 255.0;
            sum += l;
            sq += l * l;
        }
        return sq / n - (sum / n) * (sum / n);
    }
};

TEST(RenderSmoke, DrawsALitSceneWithWidgetsAndSavesIt) {
    eng::Engine e;
    auto settings = eng::Settings::open(":memory:", e.log());
    e.setSettings(settings.get());
    eng::platform::FrontEnd::Config cfg;
    cfg.window.vsync = false;
    cfg.audio = false;
    std::string error;
    auto front = eng::platform::FrontEnd::open(e, cfg, &error);
    if (!front) GTEST_SKIP() << "no window: " << error;

    e.registerScene("T", skytest::buildTestScene);
    e.loadSceneNow("T");
    // Switched off, this red wall right in front of the camera must not show.
    auto& glassWall =
        skytest::mesh(e, "Hidden", eng::MeshKind::Box, {0, 3.3f, -9}, {3, 3, 0.2f}, {1, 0, 0, 1});
    glassWall.setEnabled(false);

    for (int i = 0; i < 60; ++i) ASSERT_TRUE(front->frame(1.0 / 60, i < 59));
    auto path = std::filesystem::temp_directory_path() / ("sky_smoke_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(front->window().savePng(path.string(), &error)) << error;
    EXPECT_GE(front->renderer().lastFrame().meshCount(), 9u);

    Picture pic;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &pic.w, &pic.h, &n, 3);
    ASSERT_NE(data, nullptr);
    pic.px.assign(data, data + static_cast<std::size_t>(pic.w) * pic.h * 3);
    stbi_image_free(data);
    // SKY_SMOKE_PNG=file keeps the picture for a look.
    if (const char* keep = std::getenv("SKY_SMOKE_PNG"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);

    EXPECT_EQ(pic.w, front->window().drawableWidth());
    EXPECT_GT(pic.lumaVariance(), 0.004) << "the picture is (nearly) one colour";
    eng::Vec3 sky = pic.at(0.5f, 0.03f), button = pic.at(0.5f, 0.9f), centre = pic.at(0.5f, 0.4f);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    EXPECT_GT(button.r, 0.8f) << "the orange PLAY button";
    EXPECT_LT(button.b, 0.4f);
    EXPECT_FALSE(centre.r > 0.8f && centre.g < 0.2f && centre.b < 0.2f) << "a switched-off mesh was drawn";
}

}  // namespace
