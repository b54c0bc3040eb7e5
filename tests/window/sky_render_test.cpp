// The sky: the sun's disc where the light comes from, clouds as many as the sun's cover says.
#include <gtest/gtest.h>

#include "picture.h"
#include "scene_fixture.h"

namespace {

// How much the top half of the picture changes from pixel to pixel along its rows: a gradient sky
// hardly at all, one with patches of cloud at every cloud's edge.
double rowChange(const skytest::Picture& p) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < p.h / 2; y += 4)
        for (int x = 0; x + 8 < p.w; x += 8, ++n)
            sum += glm::length(p.at((x + 8.0f) / p.w, static_cast<float>(y) / p.h) -
                               p.at(static_cast<float>(x) / p.w, static_cast<float>(y) / p.h));
    return sum / n;
}

struct SkyWorld : ::testing::Test {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    std::unique_ptr<eng::platform::FrontEnd> front;
    eng::Light* sun = nullptr;

    void SetUp() override {
        e.setSettings(settings.get());
        std::string error;
        front = eng::platform::FrontEnd::open(e, skytest::windowConfig(0), &error);
        if (!front) GTEST_SKIP() << "no window: " << error;
        // Looking up and ahead, into a sun that stands ahead of the camera 30 degrees high.
        e.registerScene("T", [this](eng::Engine& en) {
            auto& cam = en.create("Camera");
            cam.setTag("MainCamera");
            cam.transform().setEulerAngles({-30, 0, 0});
            cam.addComponent<eng::Camera>();
            auto& s = en.create("Sun");
            s.transform().setEulerAngles({30, 180, 0});
            sun = &s.addComponent<eng::Light>();
            sun->sunDiscColor = {1, 0, 1, 1};  // a colour no sky has
            sun->sunDiscSize = 6;
        });
        e.loadSceneNow("T");
    }
    skytest::Picture draw() {
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(front->frame(1.0 / 60, false));
        return skytest::snapshot(*front);
    }
};

TEST_F(SkyWorld, TheSunsDiscShowsWhereTheLightComesFrom) {
    sun->cloudCover = 0;
    auto p = draw();
    eng::Vec3 mid = p.at(0.5f, 0.5f), aside = p.at(0.5f, 0.9f);
    EXPECT_GT(mid.x, 0.9f);
    EXPECT_LT(mid.y, 0.3f);
    EXPECT_GT(mid.z, 0.9f);
    EXPECT_GT(aside.y, 0.4f) << "the disc is small";
    sun->sunDiscSize = 0;
    EXPECT_GT(draw().at(0.5f, 0.5f).y, 0.4f) << "no disc at size 0";
}

TEST_F(SkyWorld, CloudsComeWithTheirCover) {
    sun->sunDiscSize = 0;
    sun->cloudColor = {1, 1, 1, 1};
    std::vector<double> change;
    for (float cover : {0.0f, 0.5f, 1.0f}) {
        sun->cloudCover = cover;
        change.push_back(rowChange(draw()));
    }
    EXPECT_GT(change[1], change[0] * 4) << "half cover: patches of cloud and sky";
    auto overcast = draw().at(0.5f, 0.2f);
    EXPECT_GT(overcast.x + overcast.y + overcast.z, 2.2f) << "full cover: the sky is white cloud";
}

}  // namespace
