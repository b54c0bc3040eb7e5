/*
 * Puts the ad service's state on screen and feeds presses back to it. drawAds reads the service,
 * has videoCard turn placement and times into text and a fraction, and paints the result;
 * adsPointer tests presses against the same closeButton rectangle that drawAds paints, so the
 * picture and the hit area move together. Sizes are reference pixels times the canvas scale. The
 * one thing kept between calls is whether the pointer was held.
 */
#include "app/lib/window_ads.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/icons.h"
#include "engine/render/ui_painter.h"
#include "game/hooks/rewarded_call_back.h"

namespace app {

namespace {
// The close button sits at the top right, as in the ads the game used to show.
eng::ScreenRect closeButton(float w, float h) {
    float s = eng::Canvas::scaleFor(w, h), side = 64 * s;
    return {w - side - 24 * s, 24 * s, side, side};
}
// The held state from the previous adsPointer call, from which a new press is told apart from a
// continued hold.
bool wasHeld = false;
}  // namespace

VideoCard videoCard(int placement, double secondsLeft, double totalSeconds) {
    VideoCard c;
    c.title = "SHORT BREAK";
    c.reward = placement == hooks::kDoubleCoinsPlacement ? "Watch to the end to double your coins"
               : placement == hooks::kRevivePlacement    ? "Watch to the end to drive on"
                                                         : "Watch to the end for your reward";
    // Written as a negation so that a NaN total lands here too, along with zero and negative ones.
    // The division below therefore has a positive divisor, and progress stays 0, which leaves the
    // bar unfilled.
    if (!std::isfinite(secondsLeft) || !(totalSeconds > 0)) {
        c.seconds = "...";
        c.footnote = "Your reward comes at the end";
        return c;
    }
    // The clamp keeps progress within 0..1 and the count from going negative. With 7.5 of 30
    // seconds left the card shows 8 and the bar stands at 0.75.
    const double left = std::clamp(secondsLeft, 0.0, totalSeconds);
    const int whole = static_cast<int>(std::ceil(left));
    c.seconds = std::to_string(whole);
    c.progress = static_cast<float>(1 - left / totalSeconds);
    c.footnote = "Reward in " + std::to_string(whole) + " s";
    return c;
}

eng::ScreenRect bannerRect(float w, float h) {
    // 500 reference px fit between the steering controls and the pedals on every screen (the
    // canvas is at least 1280 wide), so a banner never covers a driving control.
    float s = eng::Canvas::scaleFor(w, h), bh = 64 * s, bw = std::min(w, 500 * s);
    return {(w - bw) / 2, h - bh, bw, bh};
}

void drawAds(const services::LocalAdvertising& ads, float w, float h) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    float s = eng::Canvas::scaleFor(w, h);
    if (ads.bannerShowing() && !ads.videoShowing()) {
        auto r = bannerRect(w, h);
        dl->AddRectFilled({r.x, r.y}, {r.x + r.w, r.y + r.h}, IM_COL32(245, 245, 250, 235), 8 * s,
                          ImDrawFlags_RoundCornersTop);
        eng::render::drawText(dl, "Ad banner  -  placement " + std::to_string(ads.bannerPlacement()), r,
                              26 * s, IM_COL32(40, 40, 60, 255), 1);
    }
    if (!ads.videoShowing()) return;
    const VideoCard card = videoCard(ads.videoPlacement(), ads.secondsLeft(), ads.videoSeconds());
    // The game dimmed behind a card in its own panel colours.
    dl->AddRectFilled({0, 0}, {w, h}, IM_COL32(3, 5, 12, 215));
    const float cw = std::min(w - 40 * s, 680 * s), ch = std::min(h - 40 * s, 420 * s);
    const ImVec2 a{(w - cw) / 2, (h - ch) / 2}, z{a.x + cw, a.y + ch};
    dl->AddRectFilled(a, z, IM_COL32(13, 20, 41, 250), 24 * s);
    dl->AddRect(a, z, IM_COL32(255, 158, 13, 255), 24 * s, 0, 4 * s);
    auto row = [&](float top, float height) { return eng::ScreenRect{a.x, a.y + top * s, cw, height * s}; };
    eng::render::drawText(dl, card.title, row(30, 60), 48 * s, IM_COL32(255, 217, 51, 255), 1);
    eng::render::drawText(dl, card.reward, row(95, 40), 28 * s, IM_COL32(255, 255, 255, 255), 1);
    eng::render::drawText(dl, card.seconds, row(150, 130), 110 * s, IM_COL32(255, 255, 255, 255), 1);
    // The bar only shows how far the video is: it has no handle and skips nothing.
    const float bx = a.x + 60 * s, bw = cw - 120 * s, by = a.y + 300 * s, bh = 22 * s;
    dl->AddRectFilled({bx, by}, {bx + bw, by + bh}, IM_COL32(255, 255, 255, 38), bh / 2);
    // The fill is at least as wide as it is high, so its rounded ends keep their shape: at scale 1
    // on a 560 px bar, progress 0.01 gives 5.6 px, drawn as 22.
    if (card.progress > 0)
        dl->AddRectFilled({bx, by}, {bx + std::max(bh, bw * card.progress), by + bh},
                          IM_COL32(255, 158, 13, 255), bh / 2);
    eng::render::drawText(dl, card.footnote, row(340, 40), 24 * s, IM_COL32(200, 205, 220, 255), 1);
    auto b = closeButton(w, h);
    dl->AddCircleFilled({b.x + b.w / 2, b.y + b.h / 2}, b.w / 2, IM_COL32(255, 255, 255, 50), 32);
    float k = b.w * 0.25f;
    ImVec2 bc{b.x + b.w / 2, b.y + b.h / 2};
    dl->AddLine({bc.x - k, bc.y - k}, {bc.x + k, bc.y + k}, IM_COL32(255, 255, 255, 255), 5 * s);
    dl->AddLine({bc.x - k, bc.y + k}, {bc.x + k, bc.y - k}, IM_COL32(255, 255, 255, 255), 5 * s);
}

bool adsPointer(services::LocalAdvertising& ads, eng::Vec2 pos, bool held, float w, float h) {
    bool down = held && !wasHeld;
    // Stored before the early return, so a button already down when a video appears is not taken
    // for a press on the close button.
    wasHeld = held;
    if (!ads.videoShowing()) return false;
    if (down && closeButton(w, h).contains(pos)) ads.close();
    // Still true for the press that closes the video, so that press does not also reach the game
    // underneath.
    return true;
}

}  // namespace app
