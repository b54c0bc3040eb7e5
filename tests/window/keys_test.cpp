// The keys the window passes on to the game.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/window.h"

namespace {

// Walks a table of SDL key codes through keyFromSdl(). Key::Count is the answer for a key the game
// does not use, such as Q, so a caller must not take it for a real key. Two codes may give one
// key: Return and keypad Enter both give Key::Return.
TEST(Keys, EveryGameKeyHasItsSdlKeyAndOthersAreIgnored) {
    using eng::Key;
    struct Row {
        int sdl;
        Key key;
    } rows[] = {
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_w, Key::W},
        {SDLK_a, Key::A},
        {SDLK_s, Key::S},
        {SDLK_d, Key::D},
        {SDLK_SPACE, Key::Space},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_TAB, Key::Tab},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_p, Key::P},
        {SDLK_r, Key::R},
        {SDLK_c, Key::C},
        {SDLK_n, Key::N},
        {SDLK_F1, Key::F1},
        {SDLK_F2, Key::F2},
        {SDLK_F3, Key::F3},
        {SDLK_F12, Key::F12},
        {SDLK_q, Key::Count},
        {SDLK_F5, Key::Count},
    };
    // The key's name in the message tells which row failed.
    for (auto& r : rows) EXPECT_EQ(eng::platform::keyFromSdl(r.sdl), r.key) << SDL_GetKeyName(r.sdl);
}

}  // namespace
