#include "app/lib/window_ads.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/icons.h"
#include "engine/render/ui_painter.h"

namespace app {

namespace {
// The close button sits at the top right, as in the ads the game used to show.
eng::ScreenRect closeButton(float w, float h) {
    float s = eng::Canvas::scaleFor(w, h), side = 64 * s;
    return {w - side - 24 * s, 24 * s, side, side};
}
bool wasHeld = false;
}  // namespace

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
    dl->AddRectFilled({0, 0}, {w, h}, IM_COL32(8, 10, 18, 250));
    double left = ads.secondsLeft(), total = ads.videoSeconds();
    // The "video": a ring running down with the seconds left in the middle.
    ImVec2 c{w / 2, h / 2};
    float rad = 120 * s;
    dl->AddCircle(c, rad, IM_COL32(255, 255, 255, 40), 64, 14 * s);
    if (std::isfinite(left) && total > 0) {
        float done = static_cast<float>(1 - left / total);
        dl->PathArcTo(c, rad, -1.5707963f, -1.5707963f + done * 6.2831853f, 64);
        dl->PathStroke(IM_COL32(255, 158, 13, 255), 0, 14 * s);
    }
    std::string secs = std::isfinite(left) ? std::to_string(static_cast<int>(std::ceil(left))) : "...";
    eng::render::drawText(dl, secs, {c.x - rad, c.y - rad, rad * 2, rad * 2}, 96 * s,
                          IM_COL32(255, 255, 255, 255), 1);
    eng::render::drawText(dl, "Rewarded video  -  placement " + std::to_string(ads.videoPlacement()),
                          {0, c.y + rad + 20 * s, w, 60 * s}, 32 * s, IM_COL32(220, 220, 230, 255), 1);
    eng::render::drawText(dl, "Watch to the end for your reward", {0, c.y + rad + 80 * s, w, 40 * s}, 24 * s,
                          IM_COL32(160, 160, 175, 255), 1);
    auto b = closeButton(w, h);
    dl->AddCircleFilled({b.x + b.w / 2, b.y + b.h / 2}, b.w / 2, IM_COL32(255, 255, 255, 50), 32);
    float k = b.w * 0.25f;
    ImVec2 bc{b.x + b.w / 2, b.y + b.h / 2};
    dl->AddLine({bc.x - k, bc.y - k}, {bc.x + k, bc.y + k}, IM_COL32(255, 255, 255, 255), 5 * s);
    dl->AddLine({bc.x - k, bc.y + k}, {bc.x + k, bc.y - k}, IM_COL32(255, 255, 255, 255), 5 * s);
}

bool adsPointer(services::LocalAdvertising& ads, eng::Vec2 pos, bool held, float w, float h) {
    bool down = held && !wasHeld;
    wasHeld = held;
    if (!ads.videoShowing()) return false;
    if (down && closeButton(w, h).contains(pos)) ads.close();
    return true;
}

}  // namespace app
