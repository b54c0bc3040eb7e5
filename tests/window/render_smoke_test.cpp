// Opens a real window (Xvfb under tools/test.sh), draws a small lit scene with widgets and checks
// the saved picture. Skips when no display can be opened.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/front_end.h"
#include "picture.h"
#include "scene_fixture.h"

namespace {

void drawsALitSceneWithWidgetsAndSavesIt(int samples) {
    eng::Engine e;
    auto settings = eng::Settings::open(":memory:", e.log());
    e.setSettings(settings.get());
    std::string error;
    auto front = eng::platform::FrontEnd::open(e, skytest::windowConfig(samples), &error);
    if (!front) GTEST_SKIP() << "no window: " << error;

    e.registerScene("T", skytest::buildTestScene);
    e.loadSceneNow("T");
    // Switched off, this red wall right in front of the camera must not show.
    auto& glassWall =
        skytest::mesh(e, "Hidden", eng::MeshKind::Box, {0, 3.3f, -9}, {3, 3, 0.2f}, {1, 0, 0, 1});
    glassWall.setEnabled(false);

    auto snapshot = [&] { return skytest::snapshot(*front); };

    for (int i = 0; i < 60; ++i) ASSERT_TRUE(front->frame(1.0 / 60, i < 59));
    EXPECT_GE(front->renderer().lastFrame().meshCount(), 9u);
    skytest::Picture pic = snapshot();
    ASSERT_FALSE(pic.px.empty());
    EXPECT_EQ(pic.w, front->window().drawableWidth());
    EXPECT_GT(pic.lumaVariance(), 0.004) << "the picture is (nearly) one colour";
    eng::Vec3 sky = pic.at(0.5f, 0.03f), button = pic.at(0.5f, 0.9f), centre = pic.at(0.5f, 0.4f);
    EXPECT_GT(sky.b, sky.r) << "sky at the top";
    // The clear colour is the horizon's (r 0.72): the sky's gradient must be drawn over it.
    EXPECT_LT(sky.r, 0.65f) << "the sky was left out";
    EXPECT_GT(button.r, 0.8f) << "the orange PLAY button";
    EXPECT_LT(button.b, 0.4f);
    EXPECT_FALSE(centre.r > 0.8f && centre.g < 0.2f && centre.b < 0.2f) << "a switched-off mesh was drawn";

    // The widget layer is kept while it stands still, and drawn again as soon as a widget changes.
    long kept = front->window().uiRedraws();
    EXPECT_LE(kept, 3);
    front->present();
    e.find("Canvas/Panel/Play")->getComponent<eng::Button>()->style = eng::WidgetStyle::Danger;
    ASSERT_TRUE(front->frame(1.0 / 60, false));
    EXPECT_EQ(front->window().uiRedraws(), kept + 1);
    eng::Vec3 red = snapshot().at(0.5f, 0.9f);
    EXPECT_GT(red.r, 0.7f);
    EXPECT_LT(red.g, 0.4f) << "the button kept its old colour";

    // Meshes that stand still keep their vertices between frames; one that moves must be redrawn
    // where it now is.
    auto wallAtCentre = [&] {
        eng::Vec3 c = snapshot().at(0.5f, 0.4f);
        return c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
    };
    front->present();
    glassWall.setEnabled(true);
    ASSERT_TRUE(front->frame(1.0 / 60, false));
    EXPECT_TRUE(wallAtCentre());
    front->present();
    glassWall.transform().setPosition({40, 3.3f, -9});
    ASSERT_TRUE(front->frame(1.0 / 60, false));
    EXPECT_FALSE(wallAtCentre()) << "the wall was drawn where it stood before";
}

TEST(RenderSmoke, DrawsALitSceneWithWidgetsAndSavesIt) { drawsALitSceneWithWidgetsAndSavesIt(0); }
TEST(RenderSmoke, MultisampledEdgesShowTheSamePicture) { drawsALitSceneWithWidgetsAndSavesIt(4); }

// The sun's map keeps the casters that stood still and draws only the movers over a copy of them.
// After each of these, the picture must be the one a fresh renderer draws of the same scene: no
// shadow left behind where a caster was, none lost.
TEST(RenderSmoke, ShadowsOfMovedCastersMatchAFreshRenderer) {
    struct Scene {
        eng::Engine& e;
        void frames(int n, const char* mover = "Ball", eng::Vec3 by = {-0.3f, 0, 0.2f}) {
            for (int i = 0; i < n; ++i) {
                auto& t = e.find(mover)->transform();
                t.setPosition(t.position() + by);
                ASSERT_TRUE(front->frame(1.0 / 60));
            }
        }
        std::unique_ptr<eng::platform::FrontEnd>& front;
    };
    const struct {
        const char* what;
        void (*steps)(Scene&);
    } cases[] = {
        {"the ball moves, the rest stands still", [](Scene& s) { s.frames(6); }},
        {"a settled caster moves while the ball moves",
         [](Scene& s) {
             s.frames(3);
             s.frames(1, "Ring", {2, 0, 0});
             s.frames(2);
         }},
        {"a caster that moved settles again",
         [](Scene& s) {
             s.frames(1, "Ring", {2, 0, 0});
             s.frames(40);
         }},
        {"the camera moves and with it the sun's box (its steps are ~8 m)",
         [](Scene& s) {
             s.frames(3);
             s.frames(4, "Camera", {3, 0, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        skytest::Windowed w;
        if (!w.front) GTEST_SKIP() << "no window: " << w.error;
        w.e.registerScene("T", skytest::buildTestScene);
        w.e.loadSceneNow("T");
        Scene scene{w.e, w.front};
        scene.frames(40, "Ball", {0, 0, 0});  // everything settles
        c.steps(scene);
        ASSERT_TRUE(w.front->frame(1.0 / 60, false));
        std::vector<unsigned char> kept = skytest::snapshot(*w.front).px;

        w.front.reset();
        w.front = eng::platform::FrontEnd::open(w.e, skytest::windowConfig(0), &w.error);
        ASSERT_TRUE(w.front) << w.error;
        ASSERT_TRUE(w.front->frame(1.0 / 60, false));
        std::vector<unsigned char> fresh = skytest::snapshot(*w.front).px;
        ASSERT_EQ(kept.size(), fresh.size());
        ASSERT_FALSE(kept.empty());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) differ += kept[i] != fresh[i];
        EXPECT_EQ(differ, 0u);
    }
}

}  // namespace

namespace {

void push(SDL_Event ev) { SDL_PushEvent(&ev); }

TEST(WindowEvents, KeysGamepadFocusAndQuitReachTheGame) {
    eng::Engine e;
    eng::platform::WindowConfig cfg;
    cfg.hidden = true;
    std::string error;
    auto w = eng::platform::Window::open(cfg, &error);
    if (!w) GTEST_SKIP() << "no window: " << error;
    std::vector<bool> focus;
    w->onFocusChanged = [&](bool on) { focus.push_back(on); };
    auto pump = [&](bool typing = false) {
        EXPECT_FALSE(w->pollEvents(e.input(), typing).quit);
        e.input().beginFrame();
    };
    pump();  // whatever the window manager sent at opening

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_w;
    push(key);
    pump();
    EXPECT_TRUE(e.input().keyDown(eng::Key::W));
    key.type = SDL_KEYUP;
    push(key);
    pump();
    EXPECT_FALSE(e.input().key(eng::Key::W));
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    push(key);
    pump(true);  // typing a name: letters stay out of the game
    EXPECT_FALSE(e.input().key(eng::Key::A));
    key.key.keysym.sym = SDLK_d;
    push(key);
    pump();
    key.type = SDL_KEYUP;
    push(key);
    pump(true);  // ... but a key held before typing began is still let go
    EXPECT_FALSE(e.input().key(eng::Key::D));

    // A stick pushed up and left, then the right trigger: axes follow.
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = -32767;
    push(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767;
    push(axis);
    pump();
    EXPECT_FLOAT_EQ(e.input().axis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(e.input().axis("Vertical"), 1);
    axis.caxis.value = 3000;  // inside the dead zone
    push(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    axis.caxis.value = 16384;
    push(axis);
    pump();
    EXPECT_NEAR(e.input().axis("Vertical"), 0.5f, 0.01f);
    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    push(a);
    pump();
    EXPECT_TRUE(e.input().keyDown(eng::Key::Space));

    SDL_Event win{};
    win.type = SDL_WINDOWEVENT;
    win.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(win);
    win.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    push(win);
    pump();
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(w->pollEvents(e.input(), false).quit);
}

}  // namespace
