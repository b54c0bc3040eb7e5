#pragma once
// The named pictures of Image::icon and Sprite::picture, drawn as simple vector shapes with ImGui.
#include <imgui.h>

#include <string_view>

#include "engine/core/math.h"

namespace eng::render {

/// Draws the icon `name` inside [min, max], tinted by `tint`; false (and nothing drawn) for a name
/// it does not know. Known: lock, coin, star, avatar0..avatar9, sound_on, sound_off, nitro, back,
/// car, play, pause, home, restart, next, settings, cart.
bool drawIcon(ImDrawList* dl, std::string_view name, ImVec2 min, ImVec2 max, Color tint, float turn = 0);

/// The colour of avatar `i` (0..9): ten hues far apart.
Color avatarColor(int i);

ImU32 toU32(const Color& c);
Color scaled(const Color& c, float k, float alpha = 1);  ///< rgb times k, alpha times alpha

}  // namespace eng::render
