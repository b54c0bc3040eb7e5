// Fingers as the system reports them (SDL finger events pushed into a real window's queue): each
// finger holds its own on-screen control, any number at once, through the real play scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include "game_window.h"

namespace {

struct Touch : ::testing::Test {
    skytest::GameWindow game{"sky_touch"};

    void SetUp() override {
        std::string error;
        if (!game.open({}, &error)) GTEST_SKIP() << "no window: " << error;
        e().loadSceneNow("PlayMenu");
        frame();
    }
    eng::Engine& e() { return game.ctx->engine; }
    eng::platform::FrontEnd& window() { return *game.front; }
    void frame() { game.front->frame(1.0 / 60); }

    // The centre of a widget, in 0..1 of the window.
    eng::Vec2 centre(const char* path) {
        eng::GameObject* g = e().find(path);
        EXPECT_TRUE(g) << path;
        if (!g) return {0, 0};
        auto w = static_cast<float>(window().window().width()),
             h = static_cast<float>(window().window().height());
        eng::ScreenRect r = g->getComponent<eng::UiRect>()->screenRect(w, h);
        return {(r.x + r.w / 2) / w, (r.y + r.h / 2) / h};
    }
    static void finger(Uint32 type, SDL_FingerID id, eng::Vec2 at) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = at.x;
        ev.tfinger.y = at.y;
        ev.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
};

TEST_F(Touch, TwoFingersHoldGasAndRightTogetherAndLetGoOneByOne) {
    // A tap selects the car; the driving controls come up.
    eng::Vec2 select = centre("PlayCanvas/CarSelectionPanel/Select");
    finger(SDL_FINGERDOWN, 7, select);
    frame();
    finger(SDL_FINGERUP, 7, select);
    frame();
    // The first level of a mode opens with the helicopter drop-off; the controls come back after it.
    eng::GameObject* heli = e().find("Helicopter/Flyer/Body");
    for (int i = 0; i < 600 && heli && heli->activeSelf(); ++i) frame();
    ASSERT_TRUE(e().find("PlayCanvas/CarCanvas/CarControlsPanel")->activeInHierarchy());

    eng::Vec2 gas = centre("PlayCanvas/CarCanvas/CarControlsPanel/Gas");
    eng::Vec2 right = centre("PlayCanvas/CarCanvas/CarControlsPanel/Arrows/Right");
    struct Row {
        Uint32 type;  ///< 0: no event this frame
        SDL_FingerID id;
        eng::Vec2 at;
        float vertical, horizontal;  ///< what the car reads after the frame
    } rows[] = {
        {SDL_FINGERDOWN, 100, gas, 1, 0},
        {0, 0, {}, 1, 0},
        {SDL_FINGERDOWN, 200, right, 1, 1},
        {0, 0, {}, 1, 1},
        {SDL_FINGERMOTION, 100, {gas.x + 0.01f, gas.y}, 1, 1},  // a thumb rolls on the pedal
        {SDL_FINGERUP, 100, gas, 0, 1},
        {0, 0, {}, 0, 1},
        {SDL_FINGERUP, 200, right, 0, 0},
        {0, 0, {}, 0, 0},
    };
    int n = 0;
    for (const Row& r : rows) {
        if (r.type) finger(r.type, r.id, r.at);
        frame();
        EXPECT_FLOAT_EQ(e().input().axis("Vertical"), r.vertical) << "frame " << n;
        EXPECT_FLOAT_EQ(e().input().axis("Horizontal"), r.horizontal) << "frame " << n;
        ++n;
    }
}

}  // namespace
