/*
 * Checks a frame-time readout at two levels: the fixed-decimal formatter on a table of values, and
 * the running display through the label that a recording GUI keeps. The fixture builds a scene
 * with one display; the tests tick the engine, then read the label or the smoothed frame time.
 * That time starts at zero and moves a tenth of the way towards each frame's length, so a steady
 * reading needs many frames first.
 */
#include "game/camera/fps_display.h"
#include "tests/engine/fixture.h"

using namespace enginetest;

namespace {

// Digits past the seventh are dropped by rounding before the decimals are cut, so 59.99999 gives
// 60. A negative value that rounds to zero loses its sign: -0.01 gives 0.0, while -0.05 gives
// -0.1.
TEST(FpsFormat, SevenDigitsThenHalvesAwayFromZero) {
    struct Row {
        float v;
        int decimals;
        const char* text;
    };
    const Row rows[] = {
        {16.65f, 1, "16.7"},  // the float sits just below .65; its seven digits read .6500000
        {16.666668f, 1, "16.7"},
        {16.64f, 1, "16.6"},
        {59.99999f, 0, "60"},
        {60.00002f, 0, "60"},
        {2.5f, 0, "3"},
        {0.5f, 0, "1"},
        {0.49f, 0, "0"},
        {99.96f, 1, "100.0"},
        {0.05f, 1, "0.1"},
        {0.04f, 1, "0.0"},
        {0.0f, 1, "0.0"},
        {1e-20f, 1, "0.0"},
        {-0.05f, 1, "-0.1"},
        {-0.01f, 1, "0.0"},
        {1234567.0f, 0, "1234567"},
        {1e12f, 0, "1000000000000"},
        {INFINITY, 0, "Infinity"},
    };
    for (const Row& r : rows) EXPECT_EQ(formatFloatFixed(r.v, r.decimals), r.text) << r.v;
}

struct Fps : EngineFixture {
    fpsDisplay* fps = nullptr;
    Fps() {
        scene("S", [&](eng::Engine& en) { fps = &en.create("FPS").addComponent<fpsDisplay>(); });
    }
    // Reads with at(), which throws when no label was drawn, because an EXPECT alone does not stop
    // the test.
    const eng::GuiLabel& label() {
        EXPECT_EQ(e.recordingGui().labels().size(), 1u);
        return e.recordingGui().labels().at(0);
    }
};

TEST_F(Fps, SteadySixtyFramesPerSecondReads16Point7) {
    // The gap to the true frame time shrinks by 0.9 a frame, so after 300 frames nothing of it
    // shows in the text.
    frames(300);
    EXPECT_EQ(label().text, "16.7 ms (60 fps)");
    EXPECT_EQ(label().style.align, eng::GuiStyle::Align::UpperLeft);
    EXPECT_EQ(label().style.color, (eng::Color{1, 1, 1, 1}));
}

TEST_F(Fps, FontAndRectangleFollowTheScreenHeightInWholeNumbers) {
    struct Row {
        int w, h, font, rectH;
    };
    // The font is a tenth of the height and the rectangle a fiftieth, both cut to whole numbers:
    // 1079 gives 107 and 21, and 49 gives 4 and 0.
    const Row rows[] = {{1920, 1080, 108, 21}, {1920, 1079, 107, 21}, {1280, 720, 72, 14}, {640, 49, 4, 0}};
    for (const Row& r : rows) {
        e.recordingGui().setSize(r.w, r.h);
        frames(1);
        EXPECT_EQ(label().style.fontSize, r.font) << r.h;
        EXPECT_EQ(label().x, 0.0f);
        EXPECT_EQ(label().y, 0.0f);
        EXPECT_EQ(label().w, static_cast<float>(r.w));
        EXPECT_EQ(label().h, static_cast<float>(r.rectH)) << r.h;
    }
}

TEST_F(Fps, SmoothingStartsAtZeroAndDecaysWhilePaused) {
    EXPECT_EQ(fpsDisplay::format(0.0f), "0.0 ms (Infinity fps)");
    e.tick(1.0 / 60);
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.1f * (1.0f / 60));  // the first frames read too short
    frames(300);
    e.setTimeScale(0);
    float before = fps->deltaTime;
    e.tick(1.0 / 60);
    EXPECT_FLOAT_EQ(fps->deltaTime, before * 0.9f);
    // With the tick above, 31 paused frames leave 0.9^31, about 0.038, of the value. That is under
    // the 0.05 limit, and the rate is then near 1570.
    frames(30);
    EXPECT_LT(fps->deltaTime, before * 0.05f);
    EXPECT_GT(1.0f / fps->deltaTime, 1200.0f);  // the shown rate climbs
}

}  // namespace
