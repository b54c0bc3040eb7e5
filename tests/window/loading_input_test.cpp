// A tap made while the menu loads the play scene is not lost: the system queues it during the long
// frame of the load and the next frame hands it to the garage that has just come up.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/settings/settings.h"
#include "game/keys.h"
#include "game/menu/zire_hci.h"
#include "game_window.h"

namespace {

struct LoadingInput : ::testing::Test {
    skytest::GameWindow game{"sky_loading_input"};

    void SetUp() override {
        std::string error;
        if (!game.open({}, &error)) GTEST_SKIP() << "no window: " << error;
    }
    eng::Engine& e() { return game.ctx->engine; }
    void frame(double dt = 1.0 / 60) { game.front->frame(dt); }
    eng::GameObject& panel() { return *e().find("PlayCanvas/CarSelectionPanel"); }
    eng::Vec2 selectCentre() {
        auto w = static_cast<float>(game.front->window().width()),
             h = static_cast<float>(game.front->window().height());
        eng::ScreenRect r =
            e().find("PlayCanvas/CarSelectionPanel/Select")->getComponent<eng::UiRect>()->screenRect(w, h);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    static void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); }
    void tap(bool finger, eng::Vec2 at) {
        auto w = static_cast<float>(game.front->window().width()),
             h = static_cast<float>(game.front->window().height());
        for (bool down : {true, false}) {
            SDL_Event ev{};
            if (finger) {
                ev.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
                ev.tfinger.touchId = 1;
                ev.tfinger.fingerId = 3;
                ev.tfinger.x = at.x / w;
                ev.tfinger.y = at.y / h;
                ev.tfinger.pressure = 1;
            } else {
                ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                ev.button.clicks = 1;
                ev.button.x = static_cast<int>(at.x);
                ev.button.y = static_cast<int>(at.y);
                ev.button.windowID = SDL_GetWindowID(SDL_GetMouseFocus());
            }
            push(ev);
        }
    }
};

TEST_F(LoadingInput, ATapQueuedDuringTheLoadReachesSelect) {
    for (bool finger : {true, false}) {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        e().settings().setInt(keys::First, 1);
        e().settings().setInt(keys::mode, 0);
        e().loadSceneNow("User");
        frame();
        ZireHCI::inst->LevelSelection(0);
        // The bar runs on the frames' scaled time; the load comes at the end of the frame that ends it.
        for (int i = 0; i < 200 && !e().find("PlayCanvas/CarSelectionPanel"); ++i) frame(0.25);
        ASSERT_TRUE(e().find("PlayCanvas/CarSelectionPanel"));
        ASSERT_TRUE(panel().activeSelf());
        // Press and release both happened while the load held the frame: one poll brings them.
        tap(finger, selectCentre());
        frame();
        frame();
        EXPECT_FALSE(panel().activeSelf()) << "the tap on Select was lost";
        EXPECT_EQ(e().settings().getInt(keys::MNum), 0);
    }
}

}  // namespace
