#pragma once
// The local advertising service on screen: the rewarded "video" as a full-screen countdown with a
// close button, and the banner strip at the bottom.
#include "engine/core/math.h"
#include "engine/ui/widgets.h"
#include "services/advertising/local_advertising.h"

namespace app {

/// Draws the video overlay and the banner over everything (ImGui foreground list).
void drawAds(const services::LocalAdvertising& ads, float w, float h);
/// While a video shows it takes the pointer: a press on its close button closes it. True when the
/// pointer belongs to the overlay.
bool adsPointer(services::LocalAdvertising& ads, eng::Vec2 pos, bool held, float w, float h);
/// Where a banner shows on a w x h screen: the bottom centre, clear of the driving controls.
eng::ScreenRect bannerRect(float w, float h);

}  // namespace app
