#pragma once
// What the browser page does for the game beside drawing it (app/web/phone.js): a real text element
// laid over the game's name field, so that a phone's keyboard opens on a tap there; fullscreen and
// a landscape lock asked for on Play; the screen kept awake while driving.
#ifdef __EMSCRIPTEN__
#include "app/lib/context.h"

namespace app::web {

/// After each frame of a w x h window: tells the page where the name field is and whether the
/// player drives, when either changed; hooks Play up once per loaded menu.
void pageFrame(Context& c, float w, float h);

}  // namespace app::web
#endif
