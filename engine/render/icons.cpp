/*
 * Draws small vector icons into an ImGui draw list, chosen by name. drawIcon() fits a square Box
 * into the given rectangle and passes it to a helper or draws directly; shapes are written in
 * -1..1 units with y pointing down, and Box::at() turns them into pixels, so they scale with the
 * rectangle. Later shapes cover earlier ones, which makes the order of calls part of each picture.
 */
#include "engine/render/icons.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng::render {

namespace {
constexpr float kPi = 3.14159265f;

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Maps unit coordinates to pixels: with centre (20, 10) and r 10, at(0.5, -1) is (25, 0). Radii
// and line widths are multiplied by r by the callers.
struct Box {
    ImVec2 c;                                                                 ///< centre
    float r;                                                                  ///< half of the shorter side
    ImVec2 at(float x, float y) const { return {c.x + x * r, c.y + y * r}; }  ///< x, y in -1..1
};

// Takes a convex outline of at most 16 corners, the size of `pts`, in either direction.
void polygon(ImDrawList* dl, const Box& b, std::initializer_list<ImVec2> unitPts, ImU32 col) {
    ImVec2 pts[16];
    int n = 0;
    for (auto p : unitPts) pts[n++] = b.at(p.x, p.y);
    // Anti-aliased fills want the corners clockwise on screen; turn the list round if it is not.
    float area = 0;
    // Twice the signed area. With y pointing down, a positive sum means clockwise on screen, so
    // only a negative one needs reversing.
    for (int i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    if (area < 0) std::reverse(pts, pts + n);
    dl->AddConvexPolyFilled(pts, n, col);
}

// A star is not convex, so it is built from triangles that meet at the centre, two per tip. Tips
// are 72 degrees apart starting straight up, with inner corners 36 degrees to either side at
// radius 0.4; one tip's right corner is the next tip's left one.
void star(ImDrawList* dl, const Box& b, ImU32 col) {
    for (int i = 0; i < 5; ++i) {
        float a0 = -kPi / 2 + i * 2 * kPi / 5, a1 = a0 + kPi / 5, am = a0 - kPi / 5;
        ImVec2 tip = b.at(std::cos(a0) * 0.95f, std::sin(a0) * 0.95f);
        ImVec2 l = b.at(std::cos(am) * 0.4f, std::sin(am) * 0.4f),
               r = b.at(std::cos(a1) * 0.4f, std::sin(a1) * 0.4f);
        dl->AddTriangleFilled(tip, r, b.c, col);
        dl->AddTriangleFilled(tip, b.c, l, col);
    }
}

void lock(ImDrawList* dl, const Box& b, ImU32 col) {
    dl->AddRectFilled(b.at(-0.6f, -0.05f), b.at(0.6f, 0.85f), col, b.r * 0.15f);
    // With y down, the angles from pi to 2 pi run over the top. The arc ends at y -0.1, and the
    // two short lines carry the shackle down to 0, past the body's top edge at -0.05.
    dl->PathArcTo(b.at(0, -0.1f), b.r * 0.38f, kPi, 2 * kPi, 12);
    dl->PathStroke(col, 0, b.r * 0.18f);
    dl->AddLine(b.at(-0.38f, -0.1f), b.at(-0.38f, 0.0f), col, b.r * 0.18f);
    dl->AddLine(b.at(0.38f, -0.1f), b.at(0.38f, 0.0f), col, b.r * 0.18f);
    dl->AddCircleFilled(b.at(0, 0.35f), b.r * 0.12f, IM_COL32(0, 0, 0, 140));
}

// Takes the tint rather than a packed colour because the golds are its own; a white tint leaves
// them unchanged.
void coin(ImDrawList* dl, const Box& b, const Color& tint) {
    dl->AddCircleFilled(b.c, b.r * 0.95f, toU32(mul({0.85f, 0.6f, 0.05f, 1}, tint)), 32);
    dl->AddCircleFilled(b.c, b.r * 0.75f, toU32(mul({1.0f, 0.84f, 0.2f, 1}, tint)), 32);
    dl->AddRectFilled(b.at(-0.12f, -0.45f), b.at(0.12f, 0.45f), toU32(mul({0.85f, 0.6f, 0.05f, 1}, tint)),
                      b.r * 0.1f);
}

// A steering wheel: rim, hub and three spokes, turned by `turn` radians clockwise; the mark at the
// top of the rim shows how far it is turned.
void wheel(ImDrawList* dl, const Box& b, ImU32 col, float turn) {
    dl->AddCircle(b.c, b.r * 0.82f, col, 40, b.r * 0.2f);
    dl->AddCircleFilled(b.c, b.r * 0.22f, col, 20);
    // Angle 0 is the top of the rim and angles grow clockwise, so an unturned wheel has spokes to
    // the right, down and left, and none under the mark.
    auto at = [&](float a, float d) { return b.at(std::sin(a + turn) * d, -std::cos(a + turn) * d); };
    for (float a : {kPi / 2, kPi, 3 * kPi / 2}) dl->AddLine(at(a, 0.2f), at(a, 0.75f), col, b.r * 0.14f);
    dl->AddCircleFilled(at(0, 0.82f), b.r * 0.13f, IM_COL32(255, 158, 13, 255), 12);
}

void speaker(ImDrawList* dl, const Box& b, ImU32 col) {
    dl->AddRectFilled(b.at(-0.85f, -0.3f), b.at(-0.45f, 0.3f), col);
    polygon(dl, b, {{-0.5f, -0.3f}, {0.05f, -0.75f}, {0.05f, 0.75f}, {-0.5f, 0.3f}}, col);
}

// Avatar 7 has 7 % 3 = 1, a rounded square, and row 7 / 3 = 2, eyes of 0.10. The figure stays
// white whatever the tint; only backdrop and eyes follow it.
void avatar(ImDrawList* dl, const Box& b, int i, const Color& tint) {
    Color c = mul(avatarColor(i), tint);
    ImU32 bg = toU32(c), fg = toU32(scaled(c, 0.35f)), light = IM_COL32(255, 255, 255, 230);
    // Three backdrop shapes so neighbours differ by more than colour.
    switch (i % 3) {
        case 0:
            dl->AddCircleFilled(b.c, b.r * 0.95f, bg, 32);
            break;
        case 1:
            dl->AddRectFilled(b.at(-0.9f, -0.9f), b.at(0.9f, 0.9f), bg, b.r * 0.3f);
            break;
        default:
            dl->AddNgonFilled(b.c, b.r * 0.98f, bg, 6);
            break;
    }
    dl->AddCircleFilled(b.at(0, -0.2f), b.r * 0.3f, light, 24);
    dl->PathArcTo(b.at(0, 0.75f), b.r * 0.5f, kPi, 2 * kPi, 16);
    dl->PathFillConvex(light);
    // A face mark per avatar: eyes differ with the number.
    int row = i / 3;  // 0..3: bigger eyes further down the list
    float eye = 0.06f + 0.02f * static_cast<float>(row);
    dl->AddCircleFilled(b.at(-0.11f, -0.22f), b.r * eye, fg);
    dl->AddCircleFilled(b.at(0.11f, -0.22f), b.r * eye, fg);
}

void car(ImDrawList* dl, const Box& b, ImU32 col) {
    // The cabin reaches down to -0.1 and the body starts at -0.12, so no gap shows between them.
    polygon(dl, b, {{-0.45f, -0.1f}, {-0.25f, -0.5f}, {0.3f, -0.5f}, {0.5f, -0.1f}}, col);
    dl->AddRectFilled(b.at(-0.9f, -0.12f), b.at(0.9f, 0.35f), col, b.r * 0.15f);
    dl->AddCircleFilled(b.at(-0.5f, 0.38f), b.r * 0.22f, IM_COL32(20, 20, 25, 255));
    dl->AddCircleFilled(b.at(0.5f, 0.38f), b.r * 0.22f, IM_COL32(20, 20, 25, 255));
}

// Points left (`left`) or right. ImGui fills anti-aliased shapes right only when they run
// clockwise on screen, so the mirrored one lists its corners the other way round.
void arrow(ImDrawList* dl, const Box& b, ImU32 col, bool left) {
    if (left) {
        dl->AddTriangleFilled(b.at(-0.8f, 0), b.at(-0.1f, -0.65f), b.at(-0.1f, 0.65f), col);
        // The shaft starts 0.05 inside the head, which hides the seam.
        dl->AddRectFilled(b.at(-0.15f, -0.22f), b.at(0.75f, 0.22f), col);
    } else {
        dl->AddTriangleFilled(b.at(0.8f, 0), b.at(0.1f, 0.65f), b.at(0.1f, -0.65f), col);
        dl->AddRectFilled(b.at(-0.75f, -0.22f), b.at(0.15f, 0.22f), col);
    }
}
}  // namespace

ImU32 toU32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// `k` changes only the colour channels; opacity has its own factor.
Color scaled(const Color& c, float k, float alpha) { return {c.r * k, c.g * k, c.b * k, c.a * alpha}; }

Color avatarColor(int i) {
    static const Color kHues[10] = {
        {0.93f, 0.26f, 0.21f, 1}, {0.12f, 0.59f, 0.95f, 1}, {0.30f, 0.69f, 0.31f, 1},
        {1.00f, 0.76f, 0.03f, 1}, {0.61f, 0.15f, 0.69f, 1}, {1.00f, 0.44f, 0.00f, 1},
        {0.00f, 0.74f, 0.83f, 1}, {0.91f, 0.12f, 0.55f, 1}, {0.47f, 0.33f, 0.28f, 1},
        {0.38f, 0.49f, 0.55f, 1},
    };
    // The second % brings negative numbers into range: -3 gives 7, and 12 gives 2.
    return kHues[((i % 10) + 10) % 10];
}

bool drawIcon(ImDrawList* dl, std::string_view name, ImVec2 min, ImVec2 max, Color tint, float turn) {
    // The shorter side sets the scale: a 40 by 20 rectangle gives r 10, with the icon centred and
    // 10 pixels free on the left and right.
    Box b{{(min.x + max.x) / 2, (min.y + max.y) / 2}, std::min(max.x - min.x, max.y - min.y) / 2};
    ImU32 col = toU32(tint);
    if (name == "lock") {
        lock(dl, b, col);
    } else if (name == "coin") {
        coin(dl, b, tint);
    } else if (name == "star") {
        star(dl, b, toU32(mul({1.0f, 0.82f, 0.15f, 1}, tint)));
    } else if (name.size() == 7 && name.substr(0, 6) == "avatar" && name[6] >= '0' && name[6] <= '9') {
        avatar(dl, b, name[6] - '0', tint);
    } else if (name == "sound_on") {
        speaker(dl, b, col);
        // Two sound waves at radii 0.58 and 0.86, each spanning 45 degrees above and below the
        // horizontal.
        for (int k = 1; k <= 2; ++k) {
            dl->PathArcTo(b.at(0.05f, 0), b.r * (0.3f + 0.28f * k), -kPi / 4, kPi / 4, 10);
            dl->PathStroke(col, 0, b.r * 0.12f);
        }
    } else if (name == "sound_off") {
        speaker(dl, b, col);
        dl->AddLine(b.at(0.3f, -0.35f), b.at(0.9f, 0.35f), col, b.r * 0.14f);
        dl->AddLine(b.at(0.3f, 0.35f), b.at(0.9f, -0.35f), col, b.r * 0.14f);
    } else if (name == "nitro") {
        // A lightning bolt.
        ImU32 c = toU32(mul({0.3f, 0.85f, 1.0f, 1}, tint));
        // The whole bolt is not convex, so it is two convex halves sharing the edge from (-0.05,
        // 0.1) to (0.05, -0.1).
        polygon(dl, b, {{0.2f, -0.95f}, {-0.5f, 0.1f}, {-0.05f, 0.1f}, {0.05f, -0.1f}}, c);
        polygon(dl, b, {{-0.05f, 0.1f}, {-0.1f, 0.95f}, {0.5f, -0.1f}, {0.05f, -0.1f}}, c);
    } else if (name == "back") {
        arrow(dl, b, col, true);
    } else if (name == "next") {
        arrow(dl, b, col, false);
    } else if (name == "car") {
        car(dl, b, col);
    } else if (name == "play") {
        dl->AddTriangleFilled(b.at(-0.5f, -0.7f), b.at(0.75f, 0), b.at(-0.5f, 0.7f), col);
    } else if (name == "pause") {
        dl->AddRectFilled(b.at(-0.55f, -0.7f), b.at(-0.15f, 0.7f), col, b.r * 0.08f);
        dl->AddRectFilled(b.at(0.15f, -0.7f), b.at(0.55f, 0.7f), col, b.r * 0.08f);
    } else if (name == "home") {
        dl->AddTriangleFilled(b.at(-0.85f, -0.05f), b.at(0, -0.85f), b.at(0.85f, -0.05f), col);
        dl->AddRectFilled(b.at(-0.55f, -0.1f), b.at(0.55f, 0.75f), col);
    } else if (name == "restart") {
        // The arc covers 306 degrees, from -54 to 252, leaving a gap at the top; the arrowhead
        // sits on its starting end.
        dl->PathArcTo(b.c, b.r * 0.6f, -kPi * 0.3f, kPi * 1.4f, 20);
        dl->PathStroke(col, 0, b.r * 0.18f);
        dl->AddTriangleFilled(b.at(0.25f, -0.9f), b.at(0.75f, -0.45f), b.at(0.15f, -0.3f), col);
    } else if (name == "settings") {
        // Eight segments make the ring an octagon.
        dl->AddCircle(b.c, b.r * 0.55f, col, 8, b.r * 0.35f);
        dl->AddCircleFilled(b.c, b.r * 0.2f, col);
    } else if (name == "wheel") {
        // Callers give `turn` in degrees: 90 puts the mark at the right. No other icon uses it.
        wheel(dl, b, col, turn * kPi / 180);
    } else if (name == "cart") {
        polygon(dl, b, {{-0.75f, -0.5f}, {0.8f, -0.5f}, {0.55f, 0.25f}, {-0.5f, 0.25f}}, col);
        dl->AddCircleFilled(b.at(-0.35f, 0.6f), b.r * 0.15f, col);
        dl->AddCircleFilled(b.at(0.4f, 0.6f), b.r * 0.15f, col);
    } else {
        // An unknown name draws nothing, and the caller learns it from the result.
        return false;
    }
    return true;
}

}  // namespace eng::render
