// The quality ladder in a real window: the best step is the picture as a renderer without the
// ladder draws it, pixel for pixel, also after a trip down the ladder; the lower steps draw the
// scene smaller and scale it up in place, with the widgets left sharp; the automatic choice steps
// down on slow frames.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/window/picture.h"
#include "tests/window/scene_fixture.h"

namespace {

constexpr const char* kKey = "quality";

struct Window {
    eng::Engine e;
    std::unique_ptr<eng::Settings> settings = eng::Settings::open(":memory:", e.log());
    std::unique_ptr<eng::platform::FrontEnd> front;
    std::string error;
    bool open(bool withKey) {
        e.setSettings(settings.get());
        auto cfg = skytest::windowConfig(0);
        if (withKey) cfg.qualityKey = kKey;
        front = eng::platform::FrontEnd::open(e, cfg, &error);
        if (!front) return false;
        e.registerScene("T", skytest::buildTestScene);
        e.loadSceneNow("T");
        return true;
    }
    skytest::Picture at(int stored, int frames = 3) {
        settings->setInt(kKey, stored);
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(front->frame(1.0 / 60, i + 1 < frames));
        }
        return skytest::snapshot(*front);
    }
};

// Mean difference per channel (0..255) inside a part of the picture: fx0..fx1, fy0..fy1.
double difference(const skytest::Picture& a, const skytest::Picture& b, float fx0, float fy0, float fx1,
                  float fy1) {
    double sum = 0;
    long n = 0;
    for (int y = static_cast<int>(fy0 * a.h); y < static_cast<int>(fy1 * a.h); ++y)
        for (int x = static_cast<int>(fx0 * a.w); x < static_cast<int>(fx1 * a.w); ++x)
            for (int c = 0; c < 3; ++c, ++n) {
                std::size_t i = (static_cast<std::size_t>(y) * a.w + x) * 3 + c;
                sum += std::abs(static_cast<int>(a.px[i]) - static_cast<int>(b.px[i]));
            }
    return n ? sum / static_cast<double>(n) : 0;
}

TEST(RenderQuality, BestStepIsThePictureAsItWasAndLowerOnesScaleTheSceneOnly) {
    skytest::Picture fresh;
    {
        Window plain;
        if (!plain.open(false)) GTEST_SKIP() << "no window: " << plain.error;
        fresh = plain.at(0);
    }
    Window w;
    ASSERT_TRUE(w.open(true)) << w.error;
    skytest::Picture steps[eng::kQualityStepCount];
    for (int s = eng::kQualityStepCount; s >= 1; --s) steps[s - 1] = w.at(s);
    skytest::Picture back = w.at(1);
    ASSERT_EQ(back.px.size(), fresh.px.size());
    EXPECT_TRUE(back.px == fresh.px) << "the best step, after the others, is not the picture as it was";
    EXPECT_TRUE(steps[0].px == fresh.px);

    // The button panel at the foot (its middle) is the widgets' own: the same at every step. The
    // scene above it is the same picture, only softer: not moved, flipped or darkened.
    for (int s = 1; s < eng::kQualityStepCount; ++s) {
        SCOPED_TRACE(eng::kQualitySteps[static_cast<std::size_t>(s)].name);
        EXPECT_EQ(difference(steps[s], fresh, 0.42f, 0.86f, 0.58f, 0.94f), 0.0);
        double scene = difference(steps[s], fresh, 0, 0, 1, 0.75f);
        EXPECT_GT(scene, 0.0);
        EXPECT_LT(scene, 12.0);
    }
}

TEST(RenderQuality, AutomaticStepsDownOnSlowFramesAndAFixedChoiceHolds) {
    Window w;
    if (!w.open(true)) GTEST_SKIP() << "no window: " << w.error;
    // 30 frames a second for three seconds, as the wall clock would report them.
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(w.front->frame(1.0 / 30));
    EXPECT_GT(w.front->autoQuality().step(), 0);
    EXPECT_LT(w.front->renderer().quality().renderScale, 1.0f);
    // Chosen by the player: that step, whatever the frames say.
    w.settings->setInt(kKey, 1);
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(w.front->frame(1.0 / 30));
    EXPECT_EQ(w.front->renderer().quality().renderScale, 1.0f);
    EXPECT_TRUE(w.front->renderer().quality().shadows);
}

}  // namespace
