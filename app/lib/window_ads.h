#pragma once
// The local advertising service on screen: the rewarded "video" as a break card in the game's
// look (what it pays, the seconds left, a bar that fills; a close button forfeits the reward), and
// the banner strip at the bottom.
#include <string>

#include "engine/core/math.h"
#include "engine/ui/widgets.h"
#include "services/advertising/local_advertising.h"

namespace app {

/// What the break card says at a moment of the video.
struct VideoCard {
    std::string title;     ///< "SHORT BREAK"
    std::string reward;    ///< what watching to the end pays, by placement
    std::string seconds;   ///< whole seconds left, rounded up; "..." for a video with no end
    float progress = 0;    ///< 0..1 of the video played
    std::string footnote;  ///< "Reward in 4 s"
};
VideoCard videoCard(int placement, double secondsLeft, double totalSeconds);

/// Draws the video overlay and the banner over everything (ImGui foreground list).
void drawAds(const services::LocalAdvertising& ads, float w, float h);
/// While a video shows it takes the pointer: a press on its close button closes it. True when the
/// pointer belongs to the overlay.
bool adsPointer(services::LocalAdvertising& ads, eng::Vec2 pos, bool held, float w, float h);
/// Where a banner shows on a w x h screen: the bottom centre, clear of the driving controls.
eng::ScreenRect bannerRect(float w, float h);

}  // namespace app
